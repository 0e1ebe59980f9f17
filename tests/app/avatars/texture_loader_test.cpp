/*
 * Runs the avatar pack loader, the preset set download, the preset material and the face builder
 * against a loopback storage service, then checks the events raised, the requests made, the files
 * left on disk and the stored prefs. The fixture publishes a version file and two zips, and its
 * loader reports each outcome as a word in one shared list. Checking packages clears that list,
 * starts the loader and steps until a word arrives. Request counts keep growing through a test, so
 * later expectations include earlier fetches. Faults on the service stall or fail its answers,
 * which lets a test decide the order of completions.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "app/backend/backend_fixture.h"
#include "avatars/builder/face_builder_controller.h"
#include "avatars/builder/face_preset_material.h"
#include "avatars/builder/texture_loader.h"
#include "engine/gfx/material.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/selectable.h"
#include "engine/gui/slider.h"
#include "platform/download/background_download.h"
#include "support/fake_face.h"
#include "support/head_builder_samples.h"
#include "ui/popups/download_panel.h"

namespace {
namespace fs = std::filesystem;
using backend_testing::Tree;
using backend_testing::WriteText;
using Velmorant::Avatars::TextureLoader;

// The avatar storage on the loopback service: the version file, both packs and the sets.
class TextureLoaderTest : public backend_testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // The storage address is overridden before a loader exists, so its requests reach the
        // loopback service, where they can be counted. The blobs published below stay valid until
        // a test replaces or removes them.
        service.ServeBlobs("/storage");
        std::string error;
        ASSERT_TRUE(Backend::BackendSelector::SetStorageOverride(service.Url("/storage/"), &error)) << error;
        PutVersions(4);
        PutPack("previewTextures.zip", {{"Presets/mira rose.png", "p"}, {"Makeup/MakeupSettings.json", "{}"}});
        PutPack("Avatars.zip", {{"Bodies/901/object/BodyData.json", "{\"body\": 1}"}});

        auto& panelObject = engine::GameObject::Create("DownloadPanel");
        panel = &panelObject.AddComponent<Velmorant::UI::DownloadPanel>();
        panel->progresSlider = &panelObject.AddComponent<engine::Slider>();
        panel->cancelButton = &engine::GameObject::Create("Cancel").AddComponent<engine::Button>();
        // Recording each change of the slider lets a test check the final value and also that no
        // value on the way went past 1.
        panel->progresSlider->onValueChanged.Add([this](float v) { shownProgress.push_back(v); });
        loader = &engine::GameObject::Create("TextureLoader").AddComponent<TextureLoader>();
        loader->downloadPanel = panel;
        // The three outcomes write different words into the same list, so comparing the whole list
        // shows which one was raised and that no second one came with it.
        loader->onPackagesReady = [this] { events.push_back("ready"); };
        loader->onConnectionError = [this] { events.push_back("connection error"); };
        loader->onCancelled = [this] { events.push_back("cancelled"); };
    }

    // Only the previews number varies. The other two stay at 1, so raising it makes the preview
    // pack due and nothing else.
    void PutVersions(int previews) {
        service.PutBlob("avatars/versions.json", "{\"PreviewsVersion\": " + std::to_string(previews) +
                                                     ", \"PresetTexturesVersion\": 1, \"MorphTexturesVersion\": 1}");
    }
    // Writes the files under a folder of the pack's name, zips it and publishes the zip, replacing
    // a blob of the same name. The folder is not emptied first: packing a name again keeps earlier
    // files that the new list does not mention. A failing ASSERT leaves this helper only, not the
    // test that called it.
    void PutPack(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
        const fs::path folder = root() / ("pack-" + name);
        for (const auto& [file, text] : files) WriteText(folder / file, text);
        const fs::path zip = root() / name;
        ASSERT_TRUE(engine::ZipArchive::PackFolder(folder, zip));
        service.PutBlob("avatars/" + name, backend_testing::ReadBytes(zip));
    }
    // Counts requests rather than successful downloads, so failed tries and retries are included.
    size_t Fetches(const std::string& name) const { return RequestsTo("/storage/avatars/" + name).size(); }
    // The list is emptied before the loader starts, since a word left from an earlier check would
    // end the wait at once. The result must be asserted: false means that no outcome arrived.
    bool Check() {
        events.clear();
        loader->CheckPackages();
        return StepUntil([&] { return !events.empty(); });
    }

    // A loader of a new run would start with full retry budgets.
    bool CheckWithAFreshLoader() {
        // This loader has neither a panel nor a cancel callback, and it writes into the same list
        // as the fixture's loader. Prefs and files are kept, so only the state held in the
        // component starts anew.
        auto& fresh = engine::GameObject::Create("TextureLoader2").AddComponent<TextureLoader>();
        fresh.onPackagesReady = [this] { events.push_back("ready"); };
        fresh.onConnectionError = [this] { events.push_back("connection error"); };
        events.clear();
        fresh.CheckPackages();
        return StepUntil([&] { return !events.empty(); });
    }

    // Both components belong to their game objects; these are plain pointers that the fixture does
    // not delete.
    Velmorant::UI::DownloadPanel* panel = nullptr;
    TextureLoader* loader = nullptr;
    std::vector<std::string> events;
    std::vector<float> shownProgress;
};

TEST_F(TextureLoaderTest, FirstOpeningFetchesBothPacksAndMergesTheAvatars) {
    // A stored head and an old preview are planted to tell merging from replacing: the head must
    // survive the avatar pack, while the old preview must be gone once the preview pack is in.
    WriteText(persistent() / "Avatars/Heads/7/object/head.vlhcfg", "stored head");
    WriteText(persistent() / "AvatarsTextures/old.png", "old preview");
    ASSERT_TRUE(Check());
    EXPECT_EQ(events, (std::vector<std::string>{"ready"}));
    EXPECT_EQ(loader->pendingPacks, 0);
    // The total stays at 2 after the pending count has dropped to 0, because it is the divisor of
    // the shown progress. With one pack complete and the other half done, the slider would stand
    // at (1 + 0.5) / 2 = 0.75.
    EXPECT_EQ(loader->totalLoadingPacks, 2);
    ASSERT_FALSE(shownProgress.empty());
    EXPECT_FLOAT_EQ(shownProgress.back(), 1.0f) << "both packs' progress over 2";
    EXPECT_LE(*std::max_element(shownProgress.begin(), shownProgress.end()), 1.0f);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_EQ(Tree(persistent() / "AvatarsTextures"),
              (std::map<std::string, std::string>{{"Makeup", "<dir>"}, {"Makeup/MakeupSettings.json", "{}"},
                                                  {"Presets", "<dir>"}, {"Presets/mira rose.png", "p"}}))
        << "the previews replace their folder";
    EXPECT_EQ(backend_testing::ReadBytes(persistent() / "Avatars/Heads/7/object/head.vlhcfg"), "stored head");
    EXPECT_TRUE(fs::exists(persistent() / "Avatars/Bodies/901/object/BodyData.json"));
    // The downloaded archives are working files and must not outlive the unpacking.
    EXPECT_FALSE(fs::exists(persistent() / "previewsDL"));
    EXPECT_FALSE(fs::exists(persistent() / "avatarsDL"));
    // The previews store the number read from the version file, so a different number makes them
    // due again. The avatars store a plain 1.
    EXPECT_EQ(engine::Prefs::GetInt(TextureLoader::previewPPkey), 4);
    EXPECT_EQ(engine::Prefs::GetInt(TextureLoader::PPAvatarsLoaded), 1);

    // The same version again: nothing is fetched but the version file. A new one: the previews only.
    ASSERT_TRUE(Check());
    EXPECT_EQ(Fetches("previewTextures.zip"), 1u);
    PutVersions(5);
    ASSERT_TRUE(Check());
    EXPECT_EQ(events, (std::vector<std::string>{"ready"}));
    // Three checks have run by now: versions 4, 4 and 5. The version file was read each time, the
    // previews were fetched for the first 4 and for the 5, and the avatars once.
    EXPECT_EQ(Fetches("previewTextures.zip"), 2u);
    EXPECT_EQ(Fetches("Avatars.zip"), 1u);
    EXPECT_EQ(Fetches("versions.json"), 3u);
}

TEST_F(TextureLoaderTest, AFailedUnpackStoresNoKeyAndIsFetchedAgain) {
    // The download itself succeeds here and only the unpacking fails. Each retry downloads the
    // pack anew, which gives 1 + 3 = 4 fetches.
    service.PutBlob("avatars/Avatars.zip", "not a zip");
    ASSERT_TRUE(Check());
    EXPECT_EQ(events, (std::vector<std::string>{"connection error"})) << "three retries, then the builder closes";
    EXPECT_EQ(Fetches("Avatars.zip"), 4u);
    // The key is what marks the pack as present, so it may be written only after a good unpack;
    // otherwise the next run would skip the missing avatars.
    EXPECT_FALSE(engine::Prefs::HasKey(TextureLoader::PPAvatarsLoaded));
    EXPECT_FALSE(fs::exists(persistent() / "avatarsDL"));

    // The first loader has spent its retries, so the repaired pack is asked for through a fresh
    // one.
    PutPack("Avatars.zip", {{"Bodies/901/object/BodyData.json", "{}"}});
    ASSERT_TRUE(CheckWithAFreshLoader());
    EXPECT_EQ(events, (std::vector<std::string>{"ready"}));
    EXPECT_EQ(engine::Prefs::GetInt(TextureLoader::PPAvatarsLoaded), 1);
}

// The foreground way: a plain request into the same file, unpacked alike; a pack the storage lacks
// is retried from the same budget, then closes the builder, leaving no file behind.
TEST_F(TextureLoaderTest, ForegroundPacksArriveAndFailAsBackgroundOnes) {
    loader->foregroundPacks = true;
    ASSERT_TRUE(Check());
    EXPECT_EQ(events, (std::vector<std::string>{"ready"}));
    EXPECT_TRUE(fs::exists(persistent() / "AvatarsTextures/Presets/mira rose.png"));
    EXPECT_TRUE(fs::exists(persistent() / "Avatars/Bodies/901/object/BodyData.json"));
    EXPECT_EQ(engine::Prefs::GetInt(TextureLoader::PPAvatarsLoaded), 1);
    ASSERT_FALSE(shownProgress.empty());
    EXPECT_FLOAT_EQ(shownProgress.back(), 1.0f);
    EXPECT_FALSE(fs::exists(persistent() / "previewsDL"));
    EXPECT_FALSE(fs::exists(persistent() / "avatarsDL"));

    // Version 5 makes the previews due while their blob is gone. The avatars are already marked as
    // loaded and play no part in this failure.
    PutVersions(5);
    service.RemoveBlob("avatars/previewTextures.zip");
    ASSERT_TRUE(Check());
    EXPECT_EQ(events, (std::vector<std::string>{"connection error"}));
    EXPECT_EQ(Fetches("previewTextures.zip"), 1u + 1u + 3u) << "the first opening's, then 1 + 3 tries";
    // The key keeps the last version that was really unpacked, so 5 still counts as new at the
    // next check.
    EXPECT_EQ(engine::Prefs::GetInt(TextureLoader::previewPPkey), 4);
    // Names are matched by prefix, so a partial file that adds a suffix to the download's name is
    // caught as well.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(persistent()))
        if (e.path().filename().string().rfind("previewsDL", 0) == 0) left.push_back(e.path().filename().string());
    // The message is evaluated only when the expectation fails, that is, when the list has an
    // entry, so front() is never called on an empty list.
    EXPECT_TRUE(left.empty()) << left.front();
}

TEST_F(TextureLoaderTest, VersionFailures) {
    // The pattern covers every name under the storage, so the version file fails before a pack is
    // asked for.
    service.SetFault("GET", "/storage/{name*}", devservice::Fault::StatusCode(503));
    ASSERT_TRUE(Check());
    EXPECT_EQ(events, (std::vector<std::string>{"connection error"}));
    EXPECT_EQ(Fetches("versions.json"), 4u) << "one try and three retries";

    // With both packs in, a failed version file is passed over, while the budget lasts.
    engine::Prefs::SetInt(TextureLoader::previewPPkey, 4);
    engine::Prefs::SetInt(TextureLoader::PPAvatarsLoaded, 1);
    // The fault is still set, so ready can only come from the two stored keys: the loader goes on
    // with the packs it has.
    ASSERT_TRUE(CheckWithAFreshLoader());
    EXPECT_EQ(events, (std::vector<std::string>{"ready"}));
}

TEST_F(TextureLoaderTest, CancelClosesAndEndsTheDownloads) {
    // Stalled answers keep the check open, so the click falls in the middle of a request.
    service.SetFault("GET", "/storage/{name*}", devservice::Fault::Stall());
    loader->CheckPackages();
    loader->CheckPackages();
    panel->cancelButton->onClick.Raise();
    // No frame is stepped between the click and this line: cancelling reports and hides the panel
    // within the click itself.
    EXPECT_EQ(events, (std::vector<std::string>{"cancelled"})) << "one cancel listener, however many checks";
    EXPECT_FALSE(panel->gameObject().activeSelf());
    service.ReleaseStalls();
    panel->cancelButton->onClick.Raise();
    EXPECT_EQ(events.size(), 1u) << "unbound when the check ended";
}

TEST_F(TextureLoaderTest, PresetSetsAreFetchedByNameAndFillTheirSlots) {
    const std::string png = backend_testing::PngBytes(4, 4);
    // The archive name has a plus where the set name has a space, while the folder inside keeps
    // the space. Pictures are matched to slots by a part of their file name, whatever its letter
    // case: base colour goes to 0, normal to 1 and AO to 3. Nothing here fits slot 2, which stays
    // null, and the text file is ignored.
    PutPack("mira+rose.zip", {{"mira rose/Face_BaseColor.png", png}, {"mira rose/face_normal.png", png},
                              {"mira rose/face_AO_map.png", png}, {"mira rose/notes.txt", "x"}});
    // This archive has a folder besides the one named after the set. It is refused whole, so
    // neither folder may appear in the store.
    PutPack("two+tops.zip", {{"two tops/a_basecolor.png", png}, {"other/b.png", png}});
    WriteText(persistent() / "PresetTextures/kept/basecolor.png", png);

    std::optional<Velmorant::Avatars::PresetTextures> got;
    bool done = false;
    // The captures live in the lambda object and not in the coroutine's frame, so the lambda must
    // outlive each routine it starts. The name is taken by value, which copies it into the frame.
    auto run = [&](std::string name) -> engine::Routine {
        got = co_await TextureLoader::GetFacePresetTextures(name, false);
        done = true;
    };
    loader->StartRoutine(run("mira rose"));
    ASSERT_TRUE(StepUntil([&] { return done; }));
    ASSERT_TRUE(got);
    EXPECT_NE((*got)[0], nullptr);
    ASSERT_NE((*got)[1], nullptr);
    EXPECT_EQ((*got)[1]->format(), engine::TextureFormat::RGB24);
    EXPECT_EQ((*got)[2], nullptr);
    EXPECT_NE((*got)[3], nullptr);
    EXPECT_EQ(Fetches("mira+rose.zip"), 1u);
    EXPECT_TRUE(fs::exists(persistent() / "PresetTextures/kept/basecolor.png")) << "other sets kept";

    // Three ways to get no set: an archive with a foreign folder, a name the storage lacks, and a
    // name that climbs out of the store's folder. Each must still finish, with an empty optional,
    // so that the caller is not left waiting.
    for (const char* bad : {"two tops", "missing", "../escape"}) {
        SCOPED_TRACE(bad);
        done = false;
        loader->StartRoutine(run(bad));
        ASSERT_TRUE(StepUntil([&] { return done; }));
        EXPECT_FALSE(got);
    }
    EXPECT_FALSE(fs::exists(persistent() / "PresetTextures/other"));
    EXPECT_FALSE(fs::exists(persistent() / "PresetTextures/two tops"));

    // Stored sets are never fetched again.
    done = false;
    loader->StartRoutine(run("mira rose"));
    ASSERT_TRUE(StepUntil([&] { return done; }));
    EXPECT_TRUE(got);
    EXPECT_EQ(Fetches("mira+rose.zip"), 1u);
}

TEST_F(TextureLoaderTest, AFailedOrStaleSetKeepsTheMaterial) {
    const std::string png = backend_testing::PngBytes(2, 2);
    PutPack("sol.zip", {{"sol/basecolor.png", png}, {"sol/specular.png", png}});
    PutPack("oren.zip", {{"oren/basecolor.png", png}});
    auto& preset = engine::AssetStore::Create<engine::Material>("Unlit/Texture");
    preset.SetName("FacePreset");
    Velmorant::Avatars::FacePresetMaterial look;
    std::vector<engine::Material*> applied;
    bool result = false, done = false;
    auto run = [&](std::string name, bool wanted) -> engine::Routine {
        // The fourth argument is asked whether the result is still wanted, and the fifth puts the
        // material on. A test can thus make a finished set stale by answering false, and count
        // what was applied.
        result = co_await look.GenereateMaterial(name, false, &preset, [wanted] { return wanted; },
                                                 [&](engine::Material* m) { applied.push_back(m); });
        done = true;
    };
    auto generate = [&](const char* name, bool wanted) {
        done = false;
        loader->StartRoutine(run(name, wanted));
        EXPECT_TRUE(StepUntil([&] { return done; }));
        return result;
    };
    ASSERT_TRUE(generate("sol", true));
    // These references turn false once their object is destroyed, which is how the checks below
    // observe a release without owning the object.
    engine::Ref<engine::Material> first = look.currentFaceMat();
    ASSERT_TRUE(first);
    EXPECT_EQ(applied, (std::vector<engine::Material*>{first.get()}));
    EXPECT_NE(first->GetTexture("_Diffuse"), nullptr);
    EXPECT_NE(first->GetTexture("_Specular"), nullptr);
    engine::Ref<engine::Texture2D> diffuse = look.currentPresetTextures()[0];

    EXPECT_FALSE(generate("missing", true));
    EXPECT_FALSE(generate("oren", false)) << "a stale completion puts nothing on";
    // A frame is run before looking, so that a destruction put off until the end of the frame
    // would show.
    Frames(1);
    EXPECT_EQ(look.currentFaceMat(), first.get());
    EXPECT_TRUE(first && diffuse) << "the look stays, nothing of it released";
    EXPECT_EQ(applied.size(), 1u);

    // This is the same set that was stale above; now that it is wanted, it replaces the look and
    // frees the old material with its textures.
    ASSERT_TRUE(generate("oren", true));
    Frames(1);
    EXPECT_FALSE(first) << "the old material is released once the new one is on";
    EXPECT_FALSE(diffuse);
}

// Presets whose sets arrive after a newer choice, or after the head went, put nothing on the face.
TEST_F(TextureLoaderTest, LateCompletionsDressNothing) {
    using Velmorant::Avatars::FaceBuilderController;
    using Velmorant::Avatars::PresetResult;
    Velmorant::Avatars::ConfigLoader::SetCurrentConfig(testing_support::SampleFaceOptions());
    const std::string png = backend_testing::PngBytes(2, 2);
    PutPack("oren.zip", {{"oren/basecolor.png", png}});
    PutPack("mira+rose.zip", {{"mira rose/basecolor.png", png}});
    WriteText(persistent() / "PresetTextures/sol/basecolor.png", png);  // stored: no download

    auto& controller = engine::GameObject::Create("FaceBuilder").AddComponent<FaceBuilderController>();
    controller.materialPreset = &engine::AssetStore::Create<engine::Material>("Unlit/Texture");
    std::vector<engine::Material*> worn;
    std::vector<std::unique_ptr<testing_support::FakeFace>> faces;
    // The controller gets a raw pointer to the fake face. Holding the fakes by unique_ptr keeps
    // their addresses stable when the vector grows, and keeps them readable after the controller
    // has dropped the head.
    controller.makeHead = [&] {
        faces.push_back(std::make_unique<testing_support::FakeFace>(std::vector<std::string>{"face_jaw_wide", "nose_wide"}));
        return FaceBuilderController::Head{&engine::GameObject::Create("Head"), faces.back().get(),
                                           [&](engine::Material* m) { worn.push_back(m); }};
    };
    std::vector<PresetResult> results;
    auto choose = [&](int64_t id) -> engine::Routine { results.push_back(co_await controller.SetPreset(id)); };

    service.SetFault("GET", "/storage/{name*}", devservice::Fault::Stall());
    controller.StartRoutine(choose(0));  // Oren, stalled
    // Waiting for the request to arrive fixes the order: the first choice is held at the service
    // before the second is made.
    ASSERT_TRUE(StepUntil([&] { return Fetches("oren.zip") == 1; }));
    controller.StartRoutine(choose(2));  // Sol, stored: applied at once
    // Checked without stepping a frame, since a stored set is applied before StartRoutine returns.
    ASSERT_EQ(results, (std::vector<PresetResult>{PresetResult::Applied}));
    // Only now can the older choice finish. It becomes the second result although it was made
    // first.
    service.ReleaseStalls();
    ASSERT_TRUE(StepUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results.back(), PresetResult::Stale);
    ASSERT_EQ(worn.size(), 1u) << "the older preset is not put over the newer";
    EXPECT_EQ(controller.GetFaceMaterial(), worn[0]);
    EXPECT_EQ(FaceBuilderController::currentConfig().preset, 2);
    EXPECT_EQ(faces[0]->GetBSValue("face_jaw_wide"), 0) << "Oren's weights cleared by Sol";

    // The builder closes while a set downloads: the completion dresses no destroyed head.
    service.SetFault("GET", "/storage/{name*}", devservice::Fault::Stall());
    controller.StartRoutine(choose(1));
    ASSERT_TRUE(StepUntil([&] { return Fetches("mira+rose.zip") == 1; }));
    // The head goes while the request is still held, so the completion below finds no head to
    // dress.
    controller.DestroyFace();
    service.ReleaseStalls();
    ASSERT_TRUE(StepUntil([&] { return results.size() == 3; }));
    EXPECT_EQ(results.back(), PresetResult::Stale);
    EXPECT_EQ(worn.size(), 1u);
    EXPECT_EQ(controller.GetFaceMaterial(), nullptr);

    // A set that cannot be had is a failure.
    service.SetFault("GET", "/storage/{name*}", devservice::Fault::StatusCode(404));
    std::error_code ec;
    // Oren's set may be on disk from the released download, and a stored set would never meet the
    // 404. Removing it forces a new request.
    fs::remove_all(persistent() / "PresetTextures" / "oren", ec);
    controller.StartRoutine(choose(0));
    ASSERT_TRUE(StepUntil([&] { return results.size() == 4; }));
    EXPECT_EQ(results.back(), PresetResult::Failed);
    EXPECT_EQ(FaceBuilderController::currentConfig().preset, 0) << "weights and choice change as written";
}

}  // namespace
