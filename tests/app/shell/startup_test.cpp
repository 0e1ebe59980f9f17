/*
 * Tests the way from launch to the camera scene, and the services that run on that way: AR
 * availability, layer names, cache cleaning and camera switching. The boot tests register the real
 * build scenes, load the first one and step frames until it has stored its prefs and given way to
 * "main". The cleaner tests instead fill the cache and persistent folders by hand, add the
 * component and look at what is left after one frame. Some tests replace the engine between passes
 * to imitate a new launch.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "app/scenes/scene_settings.h"
#include "app/scenes/scenes.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/paths.h"
#include "engine/data/prefs.h"
#include "engine/physics/layer_mask.h"
#include "platform/ar/ar_availability.h"
#include "hub/complex_recording_controller.h"
#include "shell/modes/mode_controller.h"
#include "shell/onboarding/onbording_videos.h"
#include "shell/sharing/sharing_page_controller.h"
#include "shell/startup/cache_cleaner.h"
#include "shell/startup/cameras_controller.h"
#include "shell/state/state_loader.h"
#include "support/engine_fixture.h"

using namespace engine;
using platform::ar::ARAvailability;
using platform::ar::ARSessionState;

namespace {
class StartupTest : public testing_support::EngineTest {
protected:
    // The device's AR state is set before the start scene is loaded, because that scene acts on
    // it. Nothing has come up when this returns: the caller has to step frames.
    void Boot(ARSessionState availability) {
        ARAvailability::ConfigureDevice(availability, 3);
        ARAvailability::Reset();
        app::scenes::RegisterBuildScenes();
        SceneManager::LoadScene(0);
    }
    // Gives the position of the first object with that name in the active scene, or -1 if there is
    // none. Comparing two positions compares the order in which the objects were added.
    int IndexOf(const char* objectName) {
        const auto& objects = SceneManager::GetActiveScene()->objects();
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i]->name() == objectName) return static_cast<int>(i);
        return -1;
    }
};
}  // namespace

TEST_F(StartupTest, StartSceneStoresTheKeysAndReplacesItselfWithTheCameraScene) {
    LogCapture capture;
    Boot(ARSessionState::Ready);
    Frames(10);
    EXPECT_TRUE(capture.Contains("loading scene ar supported"));
    EXPECT_EQ(Prefs::GetInt("ARSupported"), 1);
    EXPECT_EQ(Prefs::GetInt("ARKitFaceSupported"), 0);
    EXPECT_EQ(Prefs::GetInt("ShowLoadingPanel"), 1);
    // A count of one shows that the camera scene replaced the start scene and was not loaded
    // beside it.
    ASSERT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "main");
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);

    ASSERT_TRUE(ModeController::Instance);
    EXPECT_TRUE(ModeController::Instance->ARSupported);
    EXPECT_TRUE(ModeController::ExternalOpenRecordingPanel.exists());
    EXPECT_EQ(Screen::sleepTimeout(), Screen::NeverSleep);
    // Hubs come up before the onboarding, whose enable step raises the mode hub's events.
    EXPECT_LT(IndexOf("ModeController"), IndexOf("OnbordingVideos"));
    EXPECT_LT(IndexOf("ComplexRecordingController"), IndexOf("OnbordingVideos"));
    EXPECT_TRUE(ComplexRecordingController::PlaceAvatar.exists());
}

TEST_F(StartupTest, RegisteringTheScenesNamesTheApplicationsLayers) {
    LogCapture capture;
    app::scenes::RegisterBuildScenes();
    app::scenes::RegisterBuildScenes();  // a second registration in the same run changes nothing
    EXPECT_FALSE(capture.Contains("LayerMask"));
    EXPECT_EQ(LayerMask::NameToLayer("UI"), app::kEditorLayer);
    EXPECT_EQ(LayerMask::LayerToName(app::kVideoLayer), "Video");
    // One bit for each layer already met: layer 8 sets the bit worth 256, and a second name on
    // layer 8 would find it set. The check for at least 8 comes before the shift, so a negative
    // layer cannot reach it.
    int seen = 0;
    for (const char* name : {"arPlanesBlue", "arPlanesRed", "ARObject", "lift", "axis", "UIdontCapturing",
                             "MaskBuilder", "AvatarFaceBuilder", "Floor"}) {
        SCOPED_TRACE(name);
        int layer = LayerMask::NameToLayer(name);
        ASSERT_GE(layer, 8);
        EXPECT_EQ(seen & (1 << layer), 0);
        seen |= 1 << layer;
    }
}

TEST_F(StartupTest, EveryStateButUnsupportedCountsAsSupported) {
    struct Case {
        ARSessionState state;
        int stored;
        const char* line;
    };
    for (const Case& c : {Case{ARSessionState::Unsupported, 0, "loading scene ar unsupported"},
                          Case{ARSessionState::NeedsInstall, 1, "loading scene ar supported"},
                          Case{ARSessionState::CheckingAvailability, 1, "loading scene ar supported"}}) {
        // The old engine is destroyed before the new one is built. Assigning directly would
        // construct the second while the first was still alive.
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        LogCapture capture;
        Boot(c.state);
        Frames(10);
        EXPECT_EQ(Prefs::GetInt("ARSupported"), c.stored) << platform::ar::ToString(c.state);
        EXPECT_TRUE(capture.Contains(c.line)) << platform::ar::ToString(c.state);
        ASSERT_TRUE(ModeController::Instance);
        // The value kept in the prefs and the one held by the mode controller must agree, since
        // both come from the same availability answer.
        EXPECT_EQ(ModeController::Instance->ARSupported, c.stored == 1);
    }
}

TEST_F(StartupTest, ShowLoadingPanelIsWrittenAfreshOnEveryStart) {
    Prefs::SetInt("ShowLoadingPanel", 0);  // left by the 3D-sticker scene in an earlier run
    Boot(ARSessionState::Ready);
    Frames(2);  // the start scene comes up at the end of frame 1 and starts in frame 2
    EXPECT_EQ(Prefs::GetInt("ShowLoadingPanel"), 1);
}

TEST_F(StartupTest, CacheCleanerDeletesOnlyExactMp4FilesAtTheTop) {
    // The files hold a single character, so the cleaner can only go by name and place. The stream
    // is a temporary and closes at the end of its statement, so each file is complete before the
    // cleaner runs.
    auto make = [&](const std::filesystem::path& p) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    };
    make(persistent() / "clip.mp4");
    // Differs from the first file only in case, so the two are separate files only on a
    // case-sensitive file system.
    make(persistent() / "clip.MP4");
    make(persistent() / "sub" / "inner.mp4");
    make(persistent() / "notes.txt");
    GameObject::Create("cleaner").AddComponent<CacheCleaner>();
    Frames(1);
    EXPECT_FALSE(std::filesystem::exists(persistent() / "clip.mp4"));
    EXPECT_TRUE(std::filesystem::exists(persistent() / "clip.MP4"));
    EXPECT_TRUE(std::filesystem::exists(persistent() / "sub" / "inner.mp4"));
    EXPECT_TRUE(std::filesystem::exists(persistent() / "notes.txt"));
}

TEST_F(StartupTest, CacheCleanerRemovesWhatEarlierRunsLeftOnceARun) {
    auto make = [&](const std::filesystem::path& p) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    };
    const auto cache = root() / "cache";
    // Makes sure that the folder filled here is the one the application treats as its cache.
    // Otherwise the kept files would survive for the wrong reason.
    ASSERT_EQ(cache, Paths::temporaryCachePath());
    // Unfinished recordings carry a process id in their names. With id 1234 the kept one ends in
    // ".part-1234-0", while ".part-0-0" belongs to another process and counts as stale.
    const std::string me = std::to_string(::getpid());
    const std::vector<std::filesystem::path> stale{
        cache / "Recordings" / "recording_1_0.mp4",
        cache / "Recordings" / "recording_2_0.mp4.part-0-0",  // a killed run's unfinished recording
        cache / "tempdata" / "0a1b2c3d-0000-4000-8000-000000000000.jpg",
        cache / "Holiday clip.mp4",
        cache / "input.png",
        cache / "0a1b2c3d-0000-4000-8000-000000000001" / "input.png",
        cache / "photo.png.tmp-0-1",
        persistent() / "Recording" / "overlay.png",
        persistent() / "VelmorantOstrel_2020_01_01_00_00_00.png",
        persistent() / "VelmorantOstrel_2020_01_01_00_00_01.gif",
        persistent() / "prefs.json.tmp-0-3",
    };
    // Several of these are near misses of the stale names: "VelmorantOstrel_old.png" has the
    // prefix but no date and time, and "Other/clip.mp4" is a video but not at the top of the
    // cache.
    const std::vector<std::filesystem::path> kept{
        cache / "Recordings" / ("recording_3_0.mp4.part-" + me + "-0"),  // being written now
        cache / "Stickers" / "12" / "fullSize.gif",
        cache / "upload.zip",
        cache / "Other" / "clip.mp4",
        persistent() / "notes.txt",
        persistent() / "VelmorantOstrel_old.png",
        persistent() / "LocalMasks" / "1" / "preview.png",
    };
    for (const auto& p : stale) make(p);
    for (const auto& p : kept) make(p);
    GameObject::Create("cleaner").AddComponent<CacheCleaner>();
    Frames(1);
    for (const auto& p : stale) EXPECT_FALSE(std::filesystem::exists(p)) << p;
    for (const auto& p : kept) EXPECT_TRUE(std::filesystem::exists(p)) << p;
    // The folder itself has to go, not just the picture inside it.
    EXPECT_FALSE(std::filesystem::exists(cache / "0a1b2c3d-0000-4000-8000-000000000001"));

    // The camera scene starting again in the same run leaves this run's files alone.
    make(cache / "Recordings" / "recording_4_0.mp4");
    make(persistent() / "clip.mp4");
    GameObject::Create("cleaner again").AddComponent<CacheCleaner>();
    Frames(1);
    EXPECT_TRUE(std::filesystem::exists(cache / "Recordings" / "recording_4_0.mp4"));
    EXPECT_FALSE(std::filesystem::exists(persistent() / "clip.mp4")) << "videos at the top go every time";
}

// The result a stored "SaveToGallery" state names stays for the sharing page the resume opens,
// whether the cleaner runs before the resume (the state still stored) or after it (the page holds it).
TEST_F(StartupTest, CacheCleanerKeepsTheResultASavedStateResumes) {
    auto make = [&](const std::filesystem::path& p) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    };
    const auto tempdata = root() / "cache" / "tempdata";
    const auto photo = tempdata / "0a1b2c3d-0000-4000-8000-000000000002.jpg";
    // A video at the top of the persistent folder is otherwise deleted on every cleaning, so this
    // result survives only if the cleaner knows that it is still wanted.
    const auto video = persistent() / "VelmorantOstrel_2020_01_01_00_00_02.mp4";
    const std::vector<std::filesystem::path> others{tempdata / "0a1b2c3d-0000-4000-8000-000000000003.jpg",
                                                    persistent() / "VelmorantOstrel_2020_01_01_00_00_03.mp4"};
    for (const auto& result : {photo, video})
        for (const bool stored : {true, false}) {
            SCOPED_TRACE(result.string() + (stored ? ", state stored" : ", page showing"));
            // Each of the four passes starts as a new run, so that the once-a-run cleaning takes
            // place again.
            engine_.reset();
            engine_ = std::make_unique<engine::Engine>();
            make(result);
            for (const auto& other : others) make(other);
            // Drops the state stored by the pass before. Without this, the pass with the page
            // showing could keep its file because of the old state and prove nothing about the
            // page.
            StateLoader::ClearState();
            if (stored)
                StateLoader::SaveState("SaveToGallery", result.string(), "photo");
            else
                GameObject::Create("page").AddComponent<SharingPageController>().pathToResult = result.string();
            // Added after the state or the page is in place, so the cleaner can find the result's
            // path when it starts.
            GameObject::Create("cleaner").AddComponent<CacheCleaner>();
            Frames(1);
            EXPECT_TRUE(std::filesystem::exists(result));
            // These have the same kind of names in the same folders, so their removal shows that
            // only the named result is spared.
            for (const auto& other : others) EXPECT_FALSE(std::filesystem::exists(other)) << other;
        }
}

TEST_F(StartupTest, CameraSetsSwitchTheRightCameras) {
    Boot(ARSessionState::Ready);
    Frames(10);
    auto* cc = CamerasController::Instance();
    ASSERT_NE(cc, nullptr);
    // Gives one digit for each camera, in the order of the list: image and GIF, main, video,
    // objects, mask builder. "11000" means that the first two are on and the rest are off.
    auto active = [&] {
        std::string out;
        for (auto* cam : {&cc->imageGifCamera, &cc->mainCamera, &cc->videoCamera, &cc->objectsCamera, &cc->maskBuilderCam})
            out += (*cam)->gameObject().activeSelf() ? '1' : '0';
        return out;
    };
    cc->StartPostProcessingCameras();
    EXPECT_EQ(active(), "11000");
    // The sets follow each other with no stop in between, so each call must also switch off what
    // the previous set left on: going from "11000" to "00110" changes four cameras. The objects
    // camera belongs to both this set and the next and has to stay on.
    cc->StartFaceMasksCameras();
    EXPECT_EQ(active(), "00110");
    cc->StartMaskBuilderCameras();
    EXPECT_EQ(active(), "00011");
    cc->StopAllCameras();
    EXPECT_EQ(active(), "00000");
}
