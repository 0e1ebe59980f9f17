#include "app/ostrel_app.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

#include "app/run_log.h"
#include "app/scenario/scenario_runner.h"
#include "app/scenes/scene_settings.h"
#include "app/scenes/scenes.h"
#include "backend/endpoint/backend_selector.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/media/realtime_clock.h"
#include "facetracking/tracker/visage_native.h"
#include "platform/gallery/gallery.h"

namespace app {
namespace {
std::set<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    auto files = engine::files::ListFiles(folder);
    return {files.begin(), files.end()};
}

// The files of the folder that were not there before, in name order.
std::vector<std::filesystem::path> NewFiles(const std::filesystem::path& folder,
                                            const std::set<std::filesystem::path>& before) {
    std::vector<std::filesystem::path> added;
    for (const auto& file : FilesIn(folder))
        if (!before.count(file)) added.push_back(file);
    return added;
}
}  // namespace

Scenario DefaultScenario(const DeviceProfile& profile) {
    std::string shot = (std::filesystem::path(profile.runFolder) / "screenshots" / "camera.png").string();
    const std::string shutter = "ComplexRecordingPanel/Shutter/Track/RecordingButton";
    const std::string ui = "PostprocessCanvas/PostprocessUI";
    const std::string editor = ui + "/ControlPanel";
    const std::string save = editor + "/Save/SaveButton";
    // A text laid over the capture, so that the save encodes it through ffmpeg.
    const std::string addText = "tap " + ui + "/Tools/AddText\ntap " + ui + "/Deselect\n";
    std::string text =
        "wait-frames 2\nopen-camera front\nwait-frames 2\nchoose 1001\nwait-seconds 2\n"
        "screenshot ObjectsCamera " + shot + "\n"
        // A photo: a short tap on the shutter; saving a still picture with a text needs no choice.
        "tap " + shutter + "\nwait-for " + editor + " 60\n" + addText + "tap " + save + "\nwait-shared 120\n"
        "tap SharingCanvas/SharingPage/Saved/Close\n"
        // A two-second video: the shutter held past its one-second delay; the save asks video or GIF.
        // The camera comes back after the export; the mask is chosen again once it is up.
        "open-camera front\nwait-seconds 2.5\nchoose 1001\nwait-seconds 2\n"
        "press " + shutter + "\nwait-seconds 3\nrelease\nwait-for " + editor + " 60\n" + addText +
        "tap " + save + "\ntap " + save + "\nwait-shared 120\n"
        "quit\n";
    Scenario scenario;
    std::string error;
    if (!ParseScenario(text, scenario, &error)) engine::Log::Error("default scenario: " + error);
    return scenario;
}

int Run(const RunOptions& options) {
    RunLog log(options.verbose);
    std::string error;
    const std::filesystem::path logFile = std::filesystem::path(options.profile.runFolder) / "ostrel.log";
    if (!engine::files::CreateFolders(options.profile.runFolder, &error) || !log.OpenFile(logFile, &error)) {
        engine::Log::Error(error);
        return 2;
    }
    // The face tracker's library takes long to load and link: it loads beside the scenes' bring-up,
    // and the tracker waits for it only if it gets there first. Joined before the log closes.
    std::thread trackerLibrary([] { FaceTracker::VisageNative::Library(); });
    struct Joined {
        std::thread& thread;
        ~Joined() { thread.join(); }
    } joined{trackerLibrary};
    engine::Engine engine;
    // Recordings are stamped with the application's clock, so a fixed-step run records what it shows.
    engine::RealtimeClock::SetDefaultSource(engine::ClockSource::EngineTime);
    if (!ApplyDeviceProfile(options.profile, &error)) {
        engine::Log::Error(error);
        return 2;
    }
    if (!options.server.empty() && !Backend::BackendSelector::SetServerOverride(options.server, &error)) {
        engine::Log::Error("--server: " + error);
        return 2;
    }
    if (!options.storage.empty() && !Backend::BackendSelector::SetStorageOverride(options.storage, &error)) {
        engine::Log::Error("--storage: " + error);
        return 2;
    }
    // The settings file is read now, so an address it cannot use is named at start-up.
    if (options.server.empty()) Backend::BackendSelector::GetProductionURL();
    const std::filesystem::path album = platform::Gallery::root() / "Velmorant";
    const auto albumBefore = FilesIn(album);
    SceneSettings::Current().debugPanels = options.debugPanels;
    scenes::RegisterBuildScenes();
    engine::SceneManager::LoadScene(0);

    auto& go = engine::GameObject::Create("ScenarioRunner");
    go.DontDestroyOnLoad();
    engine::Ref<ScenarioRunner> runner = &go.AddComponent<ScenarioRunner>();
    runner->scenario = options.scenario ? *options.scenario : DefaultScenario(options.profile);
    runner->startScene = "main";
    runner->runFolder = options.profile.runFolder;

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!engine::Application::quitRequested() && engine::Time::unscaledTime() < options.seconds) {
        if (runner && runner->finished()) break;
        double delta = options.fixedStep;
        if (!options.realtime && runner && runner->waitingInRealTime()) {
            // Frames keep their fixed step but are paced, so the application's clock does not
            // run ahead while the scenario waits for work that takes real time.
            std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(options.fixedStep)));
            last = Clock::now();
        } else if (options.realtime) {
            int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 60;
            auto frameEnd = last + std::chrono::duration<double>(1.0 / fps);
            std::this_thread::sleep_until(frameEnd);
            auto now = Clock::now();
            delta = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        engine.Step(delta);
    }
    bool scenarioFailed = runner && runner->failed();
    if (runner && !runner->finished() && !engine::Application::quitRequested()) {
        engine::Log::Error("the scenario did not finish within " + std::to_string(options.seconds) + " s");
        scenarioFailed = true;
    }
    if (runner)
        for (const auto& shot : runner->screenshots()) std::printf("%s\n", shot.string().c_str());
    for (const auto& file : NewFiles(album, albumBefore)) std::printf("%s\n", file.string().c_str());
    engine.Quit();
    std::printf("%s\n", logFile.string().c_str());
    return scenarioFailed ? 1 : 0;
}

}  // namespace app
