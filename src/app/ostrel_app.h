#pragma once
// The `ostrel` executable's job: the application on a simulated device.

#include "app/run_options.h"

namespace app {

// The main road on the bundled defaults.
Scenario DefaultScenario(const DeviceProfile& profile);

// Runs the application with its log in <run-dir>/ostrel.log; returns the process exit code: 0, 1
// when the scenario failed or did not finish, 2 when the device cannot be set up.
int Run(const RunOptions& options);

}  // namespace app
