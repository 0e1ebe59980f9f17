// ostrel: the camera application on a simulated device.

#include <iostream>

#include "app/ostrel_app.h"

// Turns the command line into an exit code: 2 when an argument is refused, 0 after printing the
// help, otherwise what Run returns.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::RunOptions options;
    std::string error;
    if (!app::ParseRunOptions(args, options, &error)) {
        std::cerr << "ostrel: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << app::Usage();
        return 0;
    }
    return app::Run(options);
}
