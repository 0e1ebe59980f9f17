#pragma once
// The scene of each `ostrel-tools` command, built in code: the command's tool and what it works on.

#include <string>

#include "tools/authoring/authoring_tool.h"
#include "tools/cli/tool_commands.h"

namespace tools::cli {

// Builds the command's scene; returns the component whose report ends the run, or none (with
// `error`) when the scene cannot be built.
AuthoringTool* BuildToolScene(const ToolCommand& command, std::string* error);

}  // namespace tools::cli
