/*
 * Turns the argument list into RunOptions, from left to right, stopping at the first argument it
 * refuses. Flags are handled first; other known options take the following argument as their
 * value. Device settings are written straight into options.profile, so a later option replaces
 * what an earlier one set, and the finished profile is checked once at the end. On failure,
 * options keeps whatever was set before the refused argument.
 */
#include "app/run_options.h"

#include <algorithm>
#include <iterator>

#include "app/numbers.h"
#include "backend/endpoint/backend_selector.h"
#include "engine/data/files.h"

namespace app {

// The limits and defaults in this text are typed out, not built from the constants, so a change to
// kMostScreenSide or RunOptions::seconds, for example, has to be repeated here.
std::string Usage() {
    return "usage: ostrel [options]\n"
           "  --profile FILE      device profile (JSON) read over the defaults\n"
           "  --run-dir DIR       folder for the device's data, cache, gallery and ostrel.log (default: run)\n"
           "  --ar STATE          AR availability: supported, unsupported, needs-install, checking\n"
           "  --screen WxH        screen size in pixels, 64 to 4096 a side\n"
           "  --dpi N             screen density, 50 to 1000\n"
           "  --seconds S         longest run in application seconds, up to 86400 (default 60)\n"
           "  --realtime          pace frames in real time instead of a fixed step as fast as possible\n"
           "  --step S            seconds per frame of the fixed step, 0.001 to 1 (default 1/60)\n"
           "  --scenario FILE     scenario script to play (default: the main road, below)\n"
           "  --camera SOURCE     what the cameras see: pattern, or an image or video file\n"
           "  --tracker-config N  the face tracker's configuration file\n"
           "  --server URL        the web service's base URL (default: backend_settings.json)\n"
           "  --storage URL       the avatar storage's base URL (default: backend_settings.json)\n"
           "  --verbose           print the whole log, not only warnings and errors\n"
           "  --debug-panels      the developer panels on the camera screen\n"
           "\n"
           "Without a scenario, ostrel opens the front camera, puts the first mask on the faces, saves a\n"
           "screenshot to <run-dir>/screenshots/camera.png, takes a photo and a two-second video with\n"
           "the shutter, saves each from the editor into the gallery album \"Velmorant\" and prints the\n"
           "paths of the files it wrote. The whole log goes to <run-dir>/ostrel.log.\n";
}

bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& options, std::string* error) {
    // Returns false so that a refusal is a single return statement; a null error drops the
    // message.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Leaves at once, so the arguments after it are not read and the profile is not checked; a
        // bad argument before it is still refused.
        if (a == "--help" || a == "-h") {
            options.help = true;
            return true;
        }
        if (a == "--debug-panels") {
            options.debugPanels = true;
            continue;
        }
        if (a == "--realtime" || a == "--verbose") {
            (a == "--realtime" ? options.realtime : options.verbose) = true;
            continue;
        }
        // An option with a value needs both an entry here and a branch below: without the entry it
        // is refused as unknown, without the branch its value is swallowed with no effect.
        static const char* const valued[] = {"--profile", "--run-dir", "--ar",     "--screen",         "--dpi",
                                              "--seconds", "--step",    "--camera", "--tracker-config", "--server", "--storage",
                                              "--scenario"};
        // Tested before the value is fetched, so a misspelt last option is called unknown instead
        // of lacking a value.
        if (std::find(std::begin(valued), std::end(valued), a) == std::end(valued))
            return fail("unknown option '" + a + "' (ostrel --help lists them)");
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        // Advancing i steps over the value, which would otherwise be read as the next option.
        const std::string& v = args[++i];
        if (a == "--profile") {
            std::string reason;
            // Put --profile before the options meant to override it: a --dpi given earlier is lost
            // if the file sets screenDpi too.
            if (!LoadDeviceProfile(v, options.profile, &reason)) return fail("--profile: " + reason);
        } else if (a == "--run-dir") {
            if (v.empty()) return fail("--run-dir needs a folder");
            options.profile.runFolder = v;
        } else if (a == "--ar") {
            options.profile.arAvailability = v;
        } else if (a == "--screen") {
            size_t x = v.find('x');
            auto width = ParseWhole(std::string_view(v).substr(0, x));
            // Without an 'x', npos + 1 would wrap to 0 and "1080" would serve as both width and
            // height; this way the height is missing and the text is refused. "1080x1920" splits
            // at 4 into 1080 and 1920.
            auto height = x == std::string::npos ? std::nullopt : ParseWhole(std::string_view(v).substr(x + 1));
            // Compared as long long, so the casts to int below cannot lose digits.
            auto side = [](std::optional<long long> n) { return n && *n >= kLeastScreenSide && *n <= kMostScreenSide; };
            if (!side(width) || !side(height))
                return fail("--screen needs WIDTHxHEIGHT, each " + std::to_string(kLeastScreenSide) + " to " +
                            std::to_string(kMostScreenSide) + " pixels, not '" + v + "'");
            options.profile.screenWidth = static_cast<int>(*width);
            options.profile.screenHeight = static_cast<int>(*height);
        } else if (a == "--dpi") {
            auto dpi = ParseFinite(v);
            if (!dpi || *dpi < kLeastScreenDpi || *dpi > kMostScreenDpi)
                return fail("--dpi needs a density from 50 to 1000, not '" + v + "'");
            options.profile.screenDpi = static_cast<float>(*dpi);
        } else if (a == "--seconds") {
            auto seconds = ParseFinite(v);
            if (!seconds || *seconds <= 0 || *seconds > kMostRunSeconds)
                return fail("--seconds needs more than 0 and at most 86400 seconds, not '" + v + "'");
            options.seconds = *seconds;
        } else if (a == "--step") {
            auto step = ParseFinite(v);
            if (!step || *step < kLeastFixedStep || *step > kMostFixedStep)
                return fail("--step needs 0.001 to 1 seconds per frame, not '" + v + "'");
            options.fixedStep = *step;
        } else if (a == "--camera") {
            options.profile.cameraSource = v;
        } else if (a == "--server") {
            std::string reason;
            // Only tests the address; the text is kept as typed, and Run hands it to
            // SetServerOverride.
            if (!Backend::BackendSelector::NormalizeBaseUrl(v, &reason)) return fail("--server: " + reason);
            options.server = v;
        } else if (a == "--storage") {
            std::string reason;
            if (!Backend::BackendSelector::NormalizeBaseUrl(v, &reason)) return fail("--storage: " + reason);
            options.storage = v;
        } else if (a == "--tracker-config") {
            options.profile.trackerConfig = v;
        } else if (a == "--scenario") {
            std::string reason;
            auto text = engine::files::ReadTextFile(v, &reason);
            if (!text) return fail("--scenario: " + reason);
            // Parsed into a local first, so options.scenario is set only by a script that parsed
            // whole; while it is unset, Run plays DefaultScenario.
            Scenario scenario;
            if (!ParseScenario(*text, scenario, &reason)) return fail("--scenario " + v + ": " + reason);
            options.scenario = std::move(scenario);
        }
    }
    // Runs after the last option, so it sees the profile file and its overrides combined. The
    // values of --ar, --camera and --tracker-config are stored above without a test and rely on
    // this call.
    return CheckDeviceProfile(options.profile, error);
}

}  // namespace app
