// The start scene's avatar package loader: the first start merges the storage's avatars pack into
// the store and goes on to the camera; the next start asks for nothing. (A failed pack keeps the
// start scene, where no scenario runs: the loader's own tests cover it.)

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/e2e/e2e_support.h"
#include "devservice/dev_service.h"
#include "engine/archive/zip_archive.h"
#include "engine/data/files.h"
#include "support/temp_folder.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The ASSERT here ends only this helper, since a fatal gtest failure returns from the current
// function; the caller runs on with the failure recorded.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(engine::files::WriteFileAtomic(file, text));
}

// Each comparison adds 0 or 1, so only requests for exactly this path count: the "/storage" prefix
// from SetUp plus the blob name the test puts.
size_t PackFetches(const devservice::DevService& service) {
    size_t n = 0;
    for (const auto& r : service.requests()) n += r.path == "/storage/avatars/Avatars.zip";
    return n;
}

// One run folder serves every Start in a test, so what the first start stores is still there for
// the second. gtest builds a new fixture for each screen, which gives each its own folder and
// service.
class AvatarPackRoadTest : public e2e::ScreenRoadTest {
protected:
    void SetUp() override {
        service.ServeBlobs("/storage");
        std::string error;
        ASSERT_TRUE(service.Start(&error)) << error;
        // Head 7 is in the store before the first start, so the test can tell a merge from a
        // replacement.
        Write(avatars() / "Heads/7/HeadData.json", "head 7");
    }
    // The folder goes even after a failure, so the assertions on Start print the log themselves.
    void TearDown() override { fs::remove_all(run); }

    int Start(const std::string& script) {
        return e2e::RunScenario(run, "", script, screen(), [&](app::DeviceProfile& profile) {
            profile.avatarPackBase = service.Url("/storage/");
        });
    }
    fs::path avatars() const { return run / "persistent" / "Avatars"; }
    std::string Log() const { return e2e::Read(run / "ostrel.log"); }

    fs::path run = testing_support::MakeTempFolder("avatar-pack");
    devservice::DevService service;
};

TEST_P(AvatarPackRoadTest, TheFirstStartMergesThePackAndTheNextAsksForNothing) {
    // The pack's top level matches the inside of Avatars: Bodies/901 in the zip ends up as
    // Avatars/Bodies/901.
    Write(run / "pack" / "Bodies/901/BodyData.json", "{}");
    ASSERT_TRUE(engine::ZipArchive::PackFolder(run / "pack", run / "Avatars.zip"));
    service.PutBlob("avatars/Avatars.zip", *engine::files::ReadTextFile(run / "Avatars.zip"), "application/zip");
    const std::string script = "wait-for ComplexRecordingPanel 120\nquit\n";
    ASSERT_EQ(Start(script), 0) << Log();
    EXPECT_THAT(Log(), HasSubstr("avatar package: merged into"));
    EXPECT_EQ(e2e::Read(avatars() / "Bodies/901/BodyData.json"), "{}");
    EXPECT_EQ(e2e::Read(avatars() / "Heads/7/HeadData.json"), "head 7");
    EXPECT_FALSE(fs::exists(run / "persistent" / "avatarsDL"));
    EXPECT_THAT(e2e::Read(run / "persistent" / "prefs.json"), HasSubstr("AvatarsPackageLoaded"));
    EXPECT_EQ(PackFetches(service), 1u);

    ASSERT_EQ(Start(script), 0) << Log();
    // The service's request list runs on across both starts, so a total still at 1 means the
    // second start fetched nothing.
    EXPECT_EQ(PackFetches(service), 1u) << "the key is stored: no second download";
}

INSTANTIATE_TEST_SUITE_P(Screens, AvatarPackRoadTest, ::testing::ValuesIn(e2e::kPortraitScreens), e2e::ScreenName);

}  // namespace
