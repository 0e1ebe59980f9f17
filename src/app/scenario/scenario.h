#pragma once
// Scenario scripts: one step per line, run in order over the frame loop.
//
//   wait-frames 30
//   wait-seconds 2.5
//   tap Canvas/Panel/Button    (a widget still coming onto the screen, such as a sliding row, is
//                               tapped once it is on the screen and at rest, within 10 s)
//   back
//   log some text
//   open-camera front          (or rear; the face tracker's camera, frames processed)
//   open-camera ar             (the rear camera with plane tracking)
//   choose-model 5001          (a 3D model chosen by id for placing, as the library does)
//   choose-avatar body 9101    (an avatar body, head or animation picked by id, as the library's Open
//                              does; the id is passed as text)
//   avatar-play 901 -1         (stored avatar body 901 composed, the idle animation played on it; the
//                              same body again keeps its stage; ends once it plays, at most 30 s)
//   mask FacePaint             (a mask template put on every face slot)
//   choose 1001                (a mask chosen by id through the content hub, as the library does)
//   filter Grayscale           (a camera filter chosen by name; the same name again removes it)
//   screenshot ObjectsCamera shot.png  (a camera that draws only on demand, such as
//                               PostprocessCamera, is drawn for the shot)
//   screenshot-ui ScreenCamera shot.png  (the camera's picture with the screen's interface drawn over it)
//   check-interface camera-front  (the shown interface checked: controls on the screen, labelled, not
//                               covered, texts large enough; each fault logged and the step failed; the
//                               screen saved with its interface as <run-dir>/interface/camera-front.png)
//   press Canvas/Shutter/Button  (a finger put down on the widget and held)
//   release                      (the held finger lifted)
//   slide Canvas/Panel/Slider 80  (the slider set to the value, clamped to its range, with notification)
//   scroll-to Canvas/List/Content/Item  (finger drags on the scroll view holding the item, measured
//                               from its layout after each one, until the item's centre is in the
//                               middle half of the view or the list goes no further; fails when the
//                               centre is still outside the view)
//   wait-for Canvas/Panel 10   (until the object is active, at most 10 s of real time)
//   wait-gone Canvas/Panel 10  (until the object is hidden or gone, at most 10 s of real time)
//   wait-still FaceMasks/Mask/Model 30  (until the object is shown and at rest: its world position,
//                               rotation and scale the same over kScenarioStillFrames frames; at most
//                               30 s of real time)
//   wait-file run/a.json 10    (until the file exists, at most 10 s of real time)
//   wait-idle 10               (until no web request is running, at most 10 s of real time)
//   wait-shared 30             (until the sharing page opens with a result, at most 30 s of real time)
//   wait-stored 5001 30        (until the content store holds that model or mask, at most 30 s of real time)
//   type dev@example.org       (typed on the open on-screen keyboard)
//   submit                     (the keyboard's Done; also keyboard-submit)
//   keyboard-cancel            (the keyboard dismissed)
//   drag Canvas/Item 200 0     (one finger from the widget's centre, moved by x y pixels)
//   pinch Canvas/Item 120      (two fingers on the widget moved apart by that many pixels; negative: together)
//   twist Canvas/Item 10       (two fingers on the widget turned by that many degrees, clockwise)
//   touch 180 300              (a tap at a screen position, pixels from the lower left)
//   drag 180 300 340 300 10    (one finger from x1 y1 to x2 y2 over that many frames)
//   pinch 180 320 200 360 10   (two fingers about cx cy going from d0 to d1 pixels apart)
//   twist 180 320 100 45 10    (two fingers r pixels from cx cy turned by that many degrees)
//                               The screen forms take five numbers (frames 1 to 600); the widget
//                               forms start with a path.
//   crop 0 0 300 300           (the open cropping screen's selection x y width height in the picture's
//                               pixels, from its lower left corner, confirmed)
//   crop-cancel                (the open cropping screen cancelled)
//   gif-sticker http://127.0.0.1:8080/files/a.gif  (an animated sticker whose GIF is at that address
//                               handed to the editor as the picker's GIF list does)
//   gif-record 3               (a GIF of the editor's GIF camera, sized and timed for that many seconds)
//   gif-save 60                (the GIF stopped and saved, at most 60 s of real time; status texts logged)
//   focus lost                 (or gained: the application loses or regains the focus)
//   orientation landscape-left (or portrait, landscape-right, portrait-upside-down: the device turned)
//   intent, deep-link, pick, pick-documents, pick-documents-error, permission  (the phone's other applications and its user; scenario_android.h)
//   side-panel models          (the side column of a carousel category: models, masks or avatars)
//   head-drag 0.3 0.55 0.7 0.55 20  (one finger along the mask builder's head from the surface point at
//                               texture coordinates u0 v0 to the one at u1 v1, over that many frames, as
//                               the builder's camera shows them; fails off the surface or the screen)
//   head-touch 0.778 0.45     (a tap at the builder head's surface point at those texture coordinates)
//   open-link https://example.org/item?image_id=5001  (an item link received, as a shared link opens)
//   quit
//
// Blank lines and lines starting with '#' are ignored. The executable starts the steps once the
// camera scene has come up. Waits are 0, or 0.001 to 86400 seconds (a day); wait-frames counts 0 to
// 10000000 frames. A bounded wait fails once its seconds have passed both in real time and on the
// application's clock, so frames slowed by the application's own work do not use it up. Gestures move up to 100000 pixels or degrees; crop sizes are 1 to 16384.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input.h"

namespace app {

inline constexpr double kScenarioLeastSeconds = 0.001;
inline constexpr double kScenarioMostSeconds = 86400;
inline constexpr long long kScenarioMostFrames = 10'000'000;
inline constexpr double kScenarioMostGesture = 100'000;
inline constexpr double kScenarioMostCropSide = 16'384;
// wait-still's frames without movement.
inline constexpr int kScenarioStillFrames = 10;

// The orientation verb's words: portrait, landscape-left, landscape-right, portrait-upside-down.
std::optional<engine::DeviceOrientation> ParseOrientation(std::string_view word);

struct ScenarioStep {
    std::string verb;
    std::string argument;
    int line = 0;
    // Read from the argument by the parser: wait-frames' count, the waits' seconds, the object path
    // of wait-for, the file of wait-file and the id of choose-model.
    long long frames = 0;
    double seconds = 0;
    std::string path;
    // drag's movement, pinch's pixels and twist's degrees (x), crop's selection.
    float x = 0, y = 0, width = 0, height = 0;
    // The screen forms of touch, drag, pinch and twist: the point (x, y), then drag's end point,
    // pinch's two distances or twist's radius and degrees (a, b), over `frames` frames.
    bool atScreen = false;
    float a = 0, b = 0;
    long long id = 0;  // choose-model's model id, wait-stored's item id, avatar-play's body id
    long long animationId = 0;  // avatar-play's animation id (-1: idle)
    std::string content;        // choose-avatar's content id, as the library hands it over
};

struct Scenario {
    std::vector<ScenarioStep> steps;
};

// Parses a script; false with error naming the line for an unknown verb or a bad argument.
bool ParseScenario(std::string_view text, Scenario& out, std::string* error);

}  // namespace app
