#include "app/ostrel_app.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

#include "app/scenario/scenario_runner.h"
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

std::string Usage() {
    return "usage: ostrel [options]\n"
           "  --profile FILE      device profile (JSON) read over the defaults\n"
           "  --run-dir DIR       folder for the device's data, cache and gallery (default: run)\n"
           "  --ar STATE          AR availability: supported, unsupported, needs-install, checking\n"
           "  --screen WxH        screen size in pixels\n"
           "  --dpi N             screen density\n"
           "  --seconds S         longest run in application seconds (default 60)\n"
           "  --realtime          pace frames in real time instead of a fixed step as fast as possible\n"
           "  --step S            seconds per frame of the fixed step (default 1/60)\n"
           "  --scenario FILE     scenario script to play (default: the main road, below)\n"
           "  --camera SOURCE     what the cameras see: pattern, or an image or video file\n"
           "  --tracker-config N  the face tracker's configuration file\n"
           "  --server URL        the web service's base URL (default: backend_settings.json)\n"
           "\n"
           "Without a scenario, ostrel opens the front camera, puts the first mask on the faces, saves a\n"
           "screenshot to <run-dir>/screenshots/camera.png, takes a photo and a two-second video with\n"
           "the shutter, saves each from the editor into the gallery album \"Velmorant\" and prints the\n"
           "paths of the files it wrote.\n";
}

bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& options, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
        try {
            if (a == "--help" || a == "-h") return fail(Usage());
            if (a == "--realtime") {
                options.realtime = true;
                continue;
            }
            const std::string* v = value();
            if (!v) return fail("missing value after " + a + "\n" + Usage());
            if (a == "--profile") {
                if (!LoadDeviceProfile(*v, options.profile, error)) return false;
            } else if (a == "--run-dir") {
                options.profile.runFolder = *v;
            } else if (a == "--ar") {
                options.profile.arAvailability = *v;
            } else if (a == "--screen") {
                size_t x = v->find('x');
                if (x == std::string::npos) return fail("--screen needs WIDTHxHEIGHT");
                options.profile.screenWidth = std::stoi(v->substr(0, x));
                options.profile.screenHeight = std::stoi(v->substr(x + 1));
            } else if (a == "--dpi") {
                options.profile.screenDpi = std::stof(*v);
            } else if (a == "--seconds") {
                options.seconds = std::stod(*v);
            } else if (a == "--step") {
                options.fixedStep = std::stod(*v);
                if (options.fixedStep <= 0) return fail("--step must be positive");
            } else if (a == "--camera") {
                options.profile.cameraSource = *v;
            } else if (a == "--server") {
                options.server = *v;
            } else if (a == "--tracker-config") {
                options.profile.trackerConfig = *v;
            } else if (a == "--scenario") {
                auto text = engine::files::ReadTextFile(*v, error);
                if (!text) return false;
                Scenario scenario;
                if (!ParseScenario(*text, scenario, error)) return false;
                options.scenario = std::move(scenario);
            } else {
                return fail("unknown option " + a + "\n" + Usage());
            }
        } catch (const std::exception&) {
            return fail("bad value for " + a);
        }
    }
    return true;
}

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
        "tap PostprocessCanvas/SharingPage/Saved/Close\n"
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
    engine::Engine engine;
    // Recordings are stamped with the application's clock, so a fixed-step run records what it shows.
    engine::RealtimeClock::SetDefaultSource(engine::ClockSource::EngineTime);
    std::string error;
    if (!ApplyDeviceProfile(options.profile, &error)) {
        engine::Log::Error(error);
        return 2;
    }
    if (!options.server.empty() && !Backend::BackendSelector::SetServerOverride(options.server, &error)) {
        engine::Log::Error("--server: " + error);
        return 2;
    }
    const std::filesystem::path album = platform::Gallery::root() / "Velmorant";
    const auto albumBefore = FilesIn(album);
    scenes::RegisterBuildScenes();
    engine::SceneManager::LoadScene(0);

    auto& go = engine::GameObject::Create("ScenarioRunner");
    go.DontDestroyOnLoad();
    engine::Ref<ScenarioRunner> runner = &go.AddComponent<ScenarioRunner>();
    runner->scenario = options.scenario ? *options.scenario : DefaultScenario(options.profile);
    runner->startScene = "main";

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
    return scenarioFailed ? 1 : 0;
}

}  // namespace app
