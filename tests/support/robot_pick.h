#pragma once

// The folder a 3D-sticker road test picks from: the robot sample as a user brings it, the model
// named "Robot.gltf.bin" beside robot.bin and skin.png. The robot itself is written to
// <run>/robot. Needs a live engine (the sample's texture).

#include <filesystem>
#include <string>
#include <system_error>

#include "support/gltf_samples.h"

namespace testing_support {

inline bool WriteRobotPick(const std::filesystem::path& run, const std::filesystem::path& pick,
                           std::string* error = nullptr) {
    namespace fs = std::filesystem;
    if (!gltf_samples::WriteRobot(run / "robot", error)) return false;
    std::error_code ec;
    fs::create_directories(pick, ec);
    for (const auto& [from, to] : {std::pair{"robot.gltf", "Robot.gltf.bin"}, std::pair{"robot.bin", "robot.bin"},
                                   std::pair{"textures/skin.png", "skin.png"}})
        if (!ec) fs::copy_file(run / "robot" / from, pick / to, fs::copy_options::overwrite_existing, ec);
    if (ec && error) *error = ec.message();
    return !ec;
}

}  // namespace testing_support
