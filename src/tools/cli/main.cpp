// ostrel-tools: the authoring tools, one command a run.

#include <iostream>

#include "tools/cli/tool_commands.h"

// Exits with 0 for help, 2 for arguments the parser refuses, and otherwise the tool run's own
// code. Help is recognised only as the sole argument; "hmdiff --help" is refused as an unknown
// option.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << tools::cli::Usage();
        return 0;
    }
    tools::cli::ToolCommand command;
    std::string error;
    if (!tools::cli::ParseToolCommand(args, command, &error)) {
        std::cerr << "ostrel-tools: " << error << "\n";
        return 2;
    }
    return tools::cli::RunToolCommand(command, std::cout, std::cerr);
}
