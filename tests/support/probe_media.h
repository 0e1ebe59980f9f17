#pragma once
// ffprobe's description of a media file for tests: {"streams": [...], "format": {...}}, or null when
// ffprobe is missing or cannot read the file. `scratch` is a folder for ffprobe's output.

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/run_program.h"

namespace testing_support {

inline nlohmann::json ProbeMedia(const std::filesystem::path& file, const std::filesystem::path& scratch) {
    auto ffprobe = FindOnPath("ffprobe");
    if (!ffprobe) return nullptr;
    std::filesystem::path out = scratch / (file.filename().string() + ".probe.json");
    if (RunProgram(*ffprobe, {"-v", "error", "-show_streams", "-show_format", "-of", "json", "-o", out.string(),
                              file.string()}) != 0)
        return nullptr;
    std::ifstream in(out);
    return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace testing_support
