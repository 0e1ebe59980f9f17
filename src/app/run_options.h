#pragma once
// The `ostrel` command line.

#include <optional>
#include <string>
#include <vector>

#include "app/device/device_profile.h"
#include "app/scenario/scenario.h"

namespace app {

inline constexpr double kLeastFixedStep = 0.001;  // seconds per frame
inline constexpr double kMostFixedStep = 1;
inline constexpr double kMostRunSeconds = 86400;  // a day

struct RunOptions {
    DeviceProfile profile;
    bool help = false;            // print Usage() and stop
    bool verbose = false;         // every log line on the console, not only warnings and errors
    bool realtime = false;        // frame loop paced to the target frame rate in real time
    bool debugPanels = false;     // the developer panels in the camera scene
    double fixedStep = 1.0 / 60;  // seconds per frame when not in real time
    double seconds = 60;          // longest run when the scenario does not end it earlier
    std::optional<Scenario> scenario;
    std::string server;  // the web service's base URL for every server choice; empty: the settings file
    std::string storage;  // the avatar storage's base URL; empty: the settings file
};

// Parses the command line and checks what it names (the profile's files open and decode, numbers
// are in range); false with a one-line error.
bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& options, std::string* error);
std::string Usage();

}  // namespace app
