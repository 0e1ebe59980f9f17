// ostrel: the camera application on a simulated device.

#include <iostream>

#include "app/ostrel_app.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::RunOptions options;
    std::string error;
    if (!app::ParseRunOptions(args, options, &error)) {
        std::cerr << error << "\n";
        return args.size() == 1 && (args[0] == "--help" || args[0] == "-h") ? 0 : 2;
    }
    return app::Run(options);
}
