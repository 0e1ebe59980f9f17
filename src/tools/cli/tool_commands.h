#pragma once
// The `ostrel-tools` executable's job: `ostrel-tools COMMAND [options]` runs one authoring tool in a
// scene of its own on a fresh engine, steps it at 1/60 s until it is done (at most 36,000 frames)
// and prints the paths it wrote.

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "backend/records/content_records.h"

namespace tools::cli {

inline constexpr int kMostFrames = 36'000;

struct ToolCommand {
    std::string name;                           // hmdiff, stamps, presets, vertex-map, ...
    std::map<std::string, std::string> values;  // option (without "--") to value

    std::string value(const std::string& option) const;
};

std::string Usage();

// The avatar component of its upload name ("head", "body", ...); none for another word.
std::optional<Backend::AvatarData::AvatarComponent> ComponentNamed(const std::string& name);

// False with a one-line `error` when the command or an option is unknown, a value is missing or
// not of its kind, or a required option or input file is absent.
bool ParseToolCommand(const std::vector<std::string>& args, ToolCommand& command, std::string* error);

// Runs a parsed command: each written path on `out` (0), or the tool's error on `err` (1).
int RunToolCommand(const ToolCommand& command, std::ostream& out, std::ostream& err);

}  // namespace tools::cli
