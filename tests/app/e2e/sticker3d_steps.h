#pragma once

// Steps shared by the 3D-sticker road tests.

#include <filesystem>
#include <string>

#include "app/e2e/e2e_support.h"

namespace e2e {

// Signed in through the sign-in that the camera screen's upload button asks for: the 3D-sticker
// scene opens on its onboarding.
inline std::string SignInToSticker3D() {
    return "wait-frames 3\ntap ComplexRecordingPanel/UploadButton\n" + EmailSignIn("secret") +
           "wait-for Sticker3DCanvas/OnboardingPanel 60\n";
}

// Past the onboarding, the robot of testing_support::WriteRobotPick picked with its files: the
// transform step shows.
inline std::string PickRobot(const std::filesystem::path& pick) {
    return "tap Sticker3DCanvas/OnboardingPanel/NextButton\n"
           "pick-documents " +
           (pick / "Robot.gltf.bin").string() + " " + (pick / "robot.bin").string() + " " +
           (pick / "skin.png").string() + "\nwait-for Sticker3DCanvas/TransformPanel 60\n";
}

}  // namespace e2e
