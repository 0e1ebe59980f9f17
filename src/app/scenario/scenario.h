#pragma once
// Scenario scripts: one step per line, run in order over the frame loop.
//
//   wait-frames 30
//   wait-seconds 2.5
//   tap Canvas/Panel/Button
//   back
//   log some text
//   open-camera front          (or rear; the face tracker's camera, frames processed)
//   open-camera ar             (the rear camera with plane tracking)
//   choose-model 5001          (a 3D model chosen by id for placing, as the library does)
//   mask FacePaint             (a mask template put on every face slot)
//   choose 1001                (a mask chosen by id through the content hub, as the library does)
//   screenshot ObjectsCamera shot.png
//   press Canvas/Shutter/Button  (a finger put down on the widget and held)
//   release                      (the held finger lifted)
//   wait-for Canvas/Panel 10   (until the object is active, at most 10 s of real time)
//   wait-shared 30             (until the sharing page opens with a result, at most 30 s of real time)
//   type dev@example.org       (typed on the open on-screen keyboard)
//   submit                     (the keyboard's Done)
//   focus lost                 (or gained: the application loses or regains the focus)
//   quit
//
// Blank lines and lines starting with '#' are ignored. The executable starts the steps once the
// camera scene has come up. Waits are 0, or 0.001 to 86400 seconds (a day); wait-frames counts 0 to
// 10000000 frames.

#include <string>
#include <string_view>
#include <vector>

namespace app {

inline constexpr double kScenarioLeastSeconds = 0.001;
inline constexpr double kScenarioMostSeconds = 86400;
inline constexpr long long kScenarioMostFrames = 10'000'000;

struct ScenarioStep {
    std::string verb;
    std::string argument;
    int line = 0;
    // Read from the argument by the parser: wait-frames' count, the waits' seconds, the object path
    // of wait-for and the id of choose-model.
    long long frames = 0;
    double seconds = 0;
    std::string path;
    long long id = 0;  // choose-model's model id
};

struct Scenario {
    std::vector<ScenarioStep> steps;
};

// Parses a script; false with error naming the line for an unknown verb or a bad argument.
bool ParseScenario(std::string_view text, Scenario& out, std::string* error);

}  // namespace app
