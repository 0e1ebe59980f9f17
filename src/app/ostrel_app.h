#pragma once
// The `ostrel` executable's job: the application on a simulated device.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/device/device_profile.h"
#include "app/scenario/scenario.h"

namespace app {

struct RunOptions {
    DeviceProfile profile;
    bool realtime = false;        // frame loop paced to the target frame rate in real time
    double fixedStep = 1.0 / 60;  // seconds per frame when not in real time
    double seconds = 60;          // longest run when the scenario does not end it earlier
    std::optional<Scenario> scenario;
    std::string server;  // the web service's base URL for every server choice; empty: the settings file
};

// Parses the command line; false with an error (or the usage text for --help).
bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& options, std::string* error);
std::string Usage();

// The main road on the bundled defaults.
Scenario DefaultScenario(const DeviceProfile& profile);

// Runs the application; returns the process exit code.
int Run(const RunOptions& options);

}  // namespace app
