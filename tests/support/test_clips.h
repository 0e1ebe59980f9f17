#pragma once
// Short test-pattern clips made by ffmpeg, for the players and the media downloads.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/files.h"
#include "support/run_program.h"

namespace testing_support {

// Half a second of ffmpeg's test pattern written to folder/name: an MP4 or a GIF by the name's
// extension. Answers the file's bytes.
inline std::string TestClip(const std::filesystem::path& folder, const std::string& name,
                            const std::string& size = "32x24") {
    auto ffmpeg = FindOnPath("ffmpeg").value_or("/usr/bin/ffmpeg");
    const auto out = folder / name;
    std::vector<std::string> args = {"-y", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=10",
                                     "-t", "0.5"};
    if (out.extension() == ".mp4") args.insert(args.end(), {"-pix_fmt", "yuv420p"});
    args.push_back(out.string());
    EXPECT_EQ(RunProgram(ffmpeg, args), 0);
    return engine::files::ReadTextFile(out).value_or("");
}

}  // namespace testing_support
