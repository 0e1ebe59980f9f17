#pragma once
// ffprobe's description of a media file for tests: {"streams": [...], "format": {...}}, or null when
// ffprobe is missing or cannot read the file. `scratch` is a folder for ffprobe's output.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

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

// Expects an exported recording: H.264 of width x height followed by a sound stream, about
// `seconds` long.
inline void ExpectRecording(const std::filesystem::path& file, const std::filesystem::path& scratch, int width,
                            int height, double seconds) {
    auto probe = ProbeMedia(file, scratch);
    ASSERT_TRUE(probe.is_object()) << "ffprobe cannot read " << file;
    std::string kinds;
    for (const auto& stream : probe["streams"]) {
        kinds += stream.value("codec_type", "") + " ";
        if (stream.value("codec_type", "") == "video") {
            EXPECT_EQ(stream.value("codec_name", ""), "h264");
            EXPECT_EQ(stream.value("width", 0), width);
            EXPECT_EQ(stream.value("height", 0), height);
        }
    }
    EXPECT_EQ(kinds, "video audio ");
    EXPECT_NEAR(std::stod(probe["format"].value("duration", "0")), seconds, 0.25);
}

}  // namespace testing_support
