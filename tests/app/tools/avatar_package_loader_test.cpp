/*
 * These tests run the avatar pack loader against a local HTTP service and a temporary persistent
 * folder. The fixture serves blobs, registers a start scene and seeds two avatar files, so each
 * test can tell merged, replaced and untouched data apart. A test puts a zip on the service or
 * leaves it out, creates a loader and steps frames, then checks the disk, the stored key, the
 * request log and whether the scene restarted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "devservice/dev_service.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/files.h"
#include "engine/data/prefs.h"
#include "support/engine_fixture.h"
#include "support/step_until.h"
#include "tools/debug/avatar_package_loader.h"

namespace {
namespace fs = std::filesystem;

// ASSERT_TRUE leaves only this helper on failure, not its caller. Being a void function also lets
// the fixture's constructor use it, where ASSERT macros do not compile directly.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(engine::files::WriteFileAtomic(file, std::vector<uint8_t>(text.begin(), text.end())));
}

// A missing file reads as a marker string, so a comparison fails with a readable value and no
// empty optional is dereferenced.
std::string Text(const fs::path& file) {
    const auto text = engine::files::ReadTextFile(file);
    return text ? *text : std::string("<missing>");
}

class AvatarPackageLoaderTest : public testing_support::EngineTest {
protected:
    AvatarPackageLoaderTest() {
        service_.ServeBlobs("/storage");
        std::string error;
        EXPECT_TRUE(service_.Start(&error)) << error;
        // Scene 0 counts its starts: a restart shows as a second "Restarted" object.
        engine::SceneManager::ClearBuild();
        engine::SceneManager::AddToBuild("start", [](engine::Scene&) { engine::GameObject::Create("Restarted"); });
        // An earlier head the pack must not remove, and a body file the pack replaces.
        Write(avatars() / "Heads/7/HeadData.json", "head 7");
        Write(avatars() / "Bodies/901/BodyData.json", "old body");
    }
    // The build list is static and outlives the fixture, so it is emptied here as well as before
    // it is filled.
    ~AvatarPackageLoaderTest() override { engine::SceneManager::ClearBuild(); }

    fs::path avatars() const { return persistent() / "Avatars"; }

    // Body 901 collides with the seeded file and hair 300 is new, while head 7 is left out, so one
    // pack covers replacing, adding and keeping.
    void PutPack() {
        const fs::path folder = root() / "pack";
        Write(folder / "Bodies/901/BodyData.json", "new body");
        Write(folder / "Hairs/300/HairData.json", "hair");
        ASSERT_TRUE(engine::ZipArchive::PackFolder(folder, root() / "Avatars.zip"));
        const auto bytes = engine::files::ReadFile(root() / "Avatars.zip");
        ASSERT_TRUE(bytes);
        service_.PutBlob("avatars/Avatars.zip", std::string(bytes->begin(), bytes->end()), "application/zip");
    }

    DEBUG_AvatarPackageLoader& StartLoader(const std::string& base) {
        auto& loader = engine::GameObject::Create("Loader").AddComponent<DEBUG_AvatarPackageLoader>();
        loader.packBase = base;
        return loader;
    }

    size_t PackFetches() const {
        size_t n = 0;
        // The comparison adds 1 or 0 per logged request. The path is the served prefix plus the
        // blob name from PutPack().
        for (const auto& r : service_.requests()) n += r.path == "/storage/avatars/Avatars.zip";
        return n;
    }

    devservice::DevService service_;
};

TEST_F(AvatarPackageLoaderTest, MergesThePackOnceStoresTheKeyAndRestarts) {
    PutPack();
    StartLoader(service_.Url("/storage"));
    ASSERT_TRUE(testing_support::StepUntil(eng(), [] { return engine::GameObject::Find("Restarted") != nullptr; }));
    EXPECT_EQ(engine::Prefs::GetInt(DEBUG_AvatarPackageLoader::PPAvatarsLoaded), 1);
    EXPECT_EQ(Text(avatars() / "Heads/7/HeadData.json"), "head 7") << "what the pack does not hold is kept";
    EXPECT_EQ(Text(avatars() / "Bodies/901/BodyData.json"), "new body");
    EXPECT_EQ(Text(avatars() / "Hairs/300/HairData.json"), "hair");
    EXPECT_FALSE(fs::exists(DEBUG_AvatarPackageLoader::DownloadPath()));
    EXPECT_EQ(PackFetches(), 1u);

    // The next start finds the key and asks for nothing.
    auto& again = StartLoader(service_.Url("/storage"));
    Frames(5);
    EXPECT_FALSE(again.loading());
    EXPECT_EQ(PackFetches(), 1u);
}

TEST_F(AvatarPackageLoaderTest, AFailedPackLeavesNoKeyNoDownloadAndTheAvatarsAsTheyWere) {
    struct Case {
        const char* what;
        std::string pack;  // empty: not on the service
    };
    // The corrupt text begins like a zip, so its first bytes alone do not give it away. It runs
    // first, so the missing case then removes a blob that was really there.
    for (const Case& c : {Case{"corrupt", "PK\x03\x04 not a zip at all"}, Case{"missing", ""}}) {
        SCOPED_TRACE(c.what);
        service_.ClearRequests();
        if (c.pack.empty()) service_.RemoveBlob("avatars/Avatars.zip");
        else service_.PutBlob("avatars/Avatars.zip", c.pack, "application/zip");
        auto& loader = StartLoader(service_.Url("/storage"));
        // Without this frame the wait below could end at once, on a loader that has not begun
        // loading.
        Frames(1);  // started
        ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return !loader.loading(); }));
        // Two more frames give a wrongly requested restart time to create its "Restarted" object.
        Frames(2);
        EXPECT_EQ(PackFetches(), 1u);
        EXPECT_FALSE(engine::Prefs::HasKey(DEBUG_AvatarPackageLoader::PPAvatarsLoaded));
        EXPECT_FALSE(fs::exists(DEBUG_AvatarPackageLoader::DownloadPath()));
        EXPECT_EQ(Text(avatars() / "Bodies/901/BodyData.json"), "old body");
        // The fixture never creates Hairs, so the folder could only come from a pack.
        EXPECT_FALSE(fs::exists(avatars() / "Hairs"));
        EXPECT_EQ(engine::GameObject::Find("Restarted"), nullptr);
    }
}

TEST_F(AvatarPackageLoaderTest, APlainHttpStorageOutsideTheLoopbackIsRefused) {
    auto& loader = StartLoader("http://storage.example/avatars-public/");
    Frames(3);
    EXPECT_EQ(loader.pLink(), "");
    // No frame is stepped after this loader is created, so the link has to follow from packBase
    // alone. A base without a trailing slash gets one before "avatars/Avatars.zip".
    EXPECT_EQ(StartLoader("https://storage.example/public").pLink(), "https://storage.example/public/avatars/Avatars.zip");
    EXPECT_FALSE(engine::Prefs::HasKey(DEBUG_AvatarPackageLoader::PPAvatarsLoaded));
}

}  // namespace
