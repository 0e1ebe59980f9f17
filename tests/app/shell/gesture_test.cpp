/*
 * Plays scripts of touches, mouse states and keys to the gesture recogniser frame by frame and
 * compares the events it raises with an expected log. Each script runs on a new engine at 100 dpi,
 * which keeps distances and delays easy to work out by hand. The helpers build the frames, Run
 * feeds them in through Input and steps the engine, and the watchers turn each event into a line
 * with its frame number. The lines are compared in order, so a missing, extra, late or swapped
 * event fails the case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "ui/input/global_events.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
// 100 dpi: one inch is 100 pixels. Frames last 0.1 s unless a frame says otherwise; taps wait
// 0.25 s (reported three frames after the lift) and a swipe blocks gestures for 0.45 s (the five
// frames after it).
constexpr float kDpi = 100;
// Both delays lie between two frame times, 0.25 s between two and three frames and 0.45 s between
// four and five, which keeps small rounding in the summed time from moving an event by a frame.
constexpr double kDt = 0.1;

// The tap count is part of the touch and is not worked out from the script's timing. A single lift
// with a count of 4 is therefore enough for the case of the fourth tap.
Touch At(TouchPhase phase, int id, float x, float y, int taps = 1) {
    Touch t;
    t.fingerId = id;
    t.position = {x, y};
    t.phase = phase;
    t.tapCount = taps;
    return t;
}
Touch Down(int id, float x, float y) { return At(TouchPhase::Began, id, x, y); }
Touch Move(int id, float x, float y) { return At(TouchPhase::Moved, id, x, y); }
// Stands for a finger at rest, and the length of the rest matters: 0.2 s of it before a one-inch
// flick makes the flick no swipe, while 0.1 s does not.
Touch Still(int id, float x, float y) { return At(TouchPhase::Stationary, id, x, y); }
Touch Up(int id, float x, float y, int taps = 1) { return At(TouchPhase::Ended, id, x, y, taps); }

// The scripts fill this in by position, so a new field belongs at the end, or the braces in the
// table would set the wrong ones.
struct Frame {
    std::vector<Touch> touches;
    // Shorter frames let a rest and a flick fit into a swipe's time: 0.1 s of rest and two frames
    // of 0.05 s make 0.2 s, while a drag of 0.5 s is too slow.
    double dt = kDt;
    // Feeds the same input in that many frames. The scripts use it for resting or empty frames, as
    // a repeated Began would report a new touch-down each time.
    int repeat = 1;
    // The desktop's mouse and the modifier keys held in this frame.
    Vector2 mouse;
    bool button = false;
    std::vector<KeyCode> keys;
};
Frame Idle(int frames) { return Frame{{}, kDt, frames}; }
Frame Mouse(std::vector<KeyCode> keys, float x, float y, bool button) { return Frame{{}, kDt, 1, {x, y}, button, keys}; }
// Control pinches, Alt drags one finger and Shift drags a close pair. The Shift drag hangs on the
// key and not on the button, so in its case it ends in frame 4, one frame after the button came
// up.
constexpr KeyCode kCtrl = KeyCode::LeftControl, kAlt = KeyCode::LeftAlt, kShift = KeyCode::LeftShift;

// For touches, FingerMoveStarted, MoveFingerPos and Tap give positions in pixels, while
// MoveFinger, Swipe and Pinching give inches. A finger that goes from x 100 to x 130 thus logs
// MoveFinger(0.3,0) and MoveFingerPos(130,100).
struct Case {
    const char* name;
    std::vector<Frame> script;
    // "<frame> <event>(<payload>)", frames counted from 1; inches and degrees to two decimals.
    std::vector<std::string> expected;
};

std::string Num(float v) {
    // Values that would print as zero are made a plain zero first, or a tiny negative one would
    // come out as "-0".
    if (std::fabs(v) < 0.005f) v = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    // The two printed decimals guarantee a point at which the loop above stops: "0.30" becomes
    // "0.3", and "100.00" becomes "100." and loses the point here, so the zeros of 100 survive.
    if (s.back() == '.') s.pop_back();
    return s;
}

// One text with a line per event lets a failed comparison show which lines differ, instead of
// printing two long lists.
std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

class GestureTest : public testing_support::EngineTest {
protected:
    // The screen settings are static and Run changes them, so the values found at the start are
    // kept and put back for other tests.
    GestureTest() : width_(Screen::width()), height_(Screen::height()), dpi_(Screen::dpi()) {}
    ~GestureTest() override { Screen::Configure(width_, height_, dpi_); }

    // Runs the script on a fresh engine and returns the events raised, frame by frame.
    std::vector<std::string> Run(const std::vector<Frame>& script) {
        // The old engine goes before the new one is made; assigning the new one directly would
        // have both alive for a moment.
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        Screen::Configure(1080, 1920, kDpi);
        log_.clear();
        frame_ = 0;
        // Fetched once the new engine is up, so that the watchers hang on its instance and not on
        // one from the previous script.
        GlobalEvents* ge = GlobalEvents::Instance();
        ge->DelayBetweenTaps = 0.25f;
        // With this value a swipe in frame 4 silences frames 5 to 9, and a touch in frame 10
        // counts again.
        ge->Delay = 0.45f;
// #e turns the member's name into the logged name, so the two cannot drift apart.
#define WATCH(e) Watch(ge->e, #e)
        WATCH(Tap), WATCH(DoubleTap), WATCH(TripleTap), WATCH(FingerMoveStarted), WATCH(FingerMoveEnded);
        WATCH(MoveFinger), WATCH(MoveFingerPos), WATCH(Swipe), WATCH(DoubleSwipe), WATCH(DoubleSwipeStarted);
        WATCH(DoubleSwipeEnded), WATCH(SwipeUp), WATCH(SwipeDown), WATCH(SwipeLeft), WATCH(SwipeRight);
        WATCH(OnStartPinch), WATCH(Pinching), WATCH(OnEndPinch), WATCH(OnStartRotating), WATCH(Rotating);
        WATCH(OnEndRotating), WATCH(TwoFingersMove), WATCH(FreeRotation);
#undef WATCH
        // The counter is still 0 here, so an event raised in this step would be logged under frame
        // 0, which no case expects.
        Frames(1);  // the recogniser's start step
        for (const Frame& f : script) {
            for (int i = 0; i < f.repeat; ++i) {
                ++frame_;
                Input::SetTouches(f.touches);
                Input::SetMouse(f.mouse, f.button);
                // Each of the three keys is set in every frame, held or not, so a key that a frame
                // does not list is released.
                for (KeyCode key : {kCtrl, kAlt, kShift})
                    Input::SetKeyHeld(key, std::find(f.keys.begin(), f.keys.end(), key) != f.keys.end());
                Frames(1, f.dt);
            }
        }
        return log_;
    }

private:
    // Takes the argument types from the event itself, and the call to Record picks the overload
    // that formats them. An event with another kind of payload needs a matching Record.
    template <class... A>
    void Watch(Event<A...>& e, std::string name) {
        e.Add(std::function<void(A...)>([this, name](A... args) { Record(name, args...); }));
    }
    void Record(const std::string& name, const std::string& payload = "") {
        log_.push_back(std::to_string(frame_) + " " + name + payload);
    }
    // The typed overloads only format the value and pass a string to the first one, so the frame
    // number is added in a single place.
    void Record(const std::string& name, Vector2 v) { Record(name, "(" + Num(v.x) + "," + Num(v.y) + ")"); }
    void Record(const std::string& name, float v) { Record(name, "(" + Num(v) + ")"); }
    void Record(const std::string& name, Vector3 v) {
        Record(name, "(" + Num(v.x) + "," + Num(v.y) + "," + Num(v.z) + ")");
    }

    int width_, height_;
    float dpi_;
    int frame_ = 0;
    std::vector<std::string> log_;
};

// The finger that circles the other one at a distance of one inch, 45 degrees per step.
constexpr float kDiag = 70.710678f;

// The payloads can be checked by hand. Fingers going from 200 to 250 pixels apart log
// Pinching(0.5). A direction going from 56.31 to 57.99 degrees turns counterclockwise and logs
// Rotating(-1.68). kDiag is 100 divided by the square root of 2, so the circling finger stays one
// inch away and Pinching stays 0 while it turns by 45 degrees. Some scripts begin with a gesture
// whose only use is the state it leaves behind, so shortening them would take away what they test.
const std::vector<Case> kCases = {
    {"a tap that moved 0.3 inch is reported after the tap delay",
     {{{Down(0, 100, 100)}}, {{Move(0, 130, 100)}}, {{Up(0, 130, 100)}}, Idle(4)},
     {"1 FingerMoveStarted(100,100)", "2 MoveFinger(0.3,0)", "2 MoveFingerPos(130,100)", "3 FingerMoveEnded",
      "6 Tap(130,100)"}},
    {"two quick taps report only DoubleTap",
     {{{Down(0, 100, 100)}}, {{Up(0, 100, 100)}}, {{Down(0, 102, 100)}}, {{Up(0, 102, 100, 2)}}, Idle(4)},
     {"1 FingerMoveStarted(100,100)", "2 FingerMoveEnded", "3 FingerMoveStarted(102,100)",
      "4 FingerMoveEnded", "7 DoubleTap"}},
    {"three quick taps report only TripleTap",
     {{{Down(0, 100, 100)}},
      {{Up(0, 100, 100)}},
      {{Down(0, 100, 100)}},
      {{Up(0, 100, 100, 2)}},
      {{Down(0, 100, 100)}},
      {{Up(0, 100, 100, 3)}},
      Idle(4)},
     {"1 FingerMoveStarted(100,100)", "2 FingerMoveEnded", "3 FingerMoveStarted(100,100)",
      "4 FingerMoveEnded", "5 FingerMoveStarted(100,100)", "6 FingerMoveEnded", "9 TripleTap"}},
    {"a fourth quick tap reports no tap",
     {{{Down(0, 100, 100)}}, {{Up(0, 100, 100, 4)}}, Idle(4)},
     {"1 FingerMoveStarted(100,100)", "2 FingerMoveEnded"}},
    {"a 0.6-inch touch is neither a tap nor a swipe",
     {{{Down(0, 100, 100)}}, {{Up(0, 160, 100)}}, Idle(4)},
     {"1 FingerMoveStarted(100,100)", "2 FingerMoveEnded"}},
    {"a 1-inch flick in 0.3 s swipes right, and no gesture follows during the cool-down",
     {{{Down(0, 100, 100)}},
      {{Move(0, 150, 100)}},
      {{Move(0, 200, 100)}},
      {{Up(0, 200, 100)}},
      {{Down(1, 100, 100)}},
      {{Up(1, 100, 100)}},
      {{Down(1, 100, 100), Down(2, 100, 300)}},
      {{Move(1, 100, 100), Move(2, 100, 400)}},
      {{Up(1, 100, 100), Up(2, 100, 400)}},
      {{Down(3, 100, 100)}},
      {{Up(3, 100, 100)}},
      Idle(4)},
     {"1 FingerMoveStarted(100,100)", "2 MoveFinger(0.5,0)", "2 MoveFingerPos(150,100)",
      "3 MoveFinger(0.5,0)", "3 MoveFingerPos(200,100)", "4 Swipe(1,0)", "4 SwipeRight", "4 FingerMoveEnded",
      "10 FingerMoveStarted(100,100)", "11 FingerMoveEnded", "14 Tap(100,100)"}},
    {"a flick to the left",
     {{{Down(0, 200, 200)}}, {{Up(0, 100, 200)}}},
     {"1 FingerMoveStarted(200,200)", "2 Swipe(-1,0)", "2 SwipeLeft", "2 FingerMoveEnded"}},
    {"a flick up",
     {{{Down(0, 200, 200)}}, {{Up(0, 200, 300)}}},
     {"1 FingerMoveStarted(200,200)", "2 Swipe(0,1)", "2 SwipeUp", "2 FingerMoveEnded"}},
    {"a flick down",
     {{{Down(0, 200, 200)}}, {{Up(0, 200, 100)}}},
     {"1 FingerMoveStarted(200,200)", "2 Swipe(0,-1)", "2 SwipeDown", "2 FingerMoveEnded"}},
    {"a diagonal flick with |dx| = |dy| counts as right",
     {{{Down(0, 200, 200)}}, {{Up(0, 300, 300)}}},
     {"1 FingerMoveStarted(200,200)", "2 Swipe(1,1)", "2 SwipeRight", "2 FingerMoveEnded"}},
    {"a diagonal flick with |dx| = |dy| counts as left",
     {{{Down(0, 200, 200)}}, {{Up(0, 100, 300)}}},
     {"1 FingerMoveStarted(200,200)", "2 Swipe(-1,1)", "2 SwipeLeft", "2 FingerMoveEnded"}},
    {"a 1-inch flick after a 0.2 s rest is no swipe",
     {{{Down(0, 100, 100)}},
      {{Still(0, 100, 100)}, 0.1, 2},
      {{Move(0, 150, 100)}, 0.05},
      {{Up(0, 200, 100)}, 0.05},
      Idle(6)},
     {"1 FingerMoveStarted(100,100)", "4 MoveFinger(0.5,0)", "4 MoveFingerPos(150,100)",
      "5 FingerMoveEnded"}},
    {"a rest of 0.1 s keeps the flick a swipe",
     {{{Down(0, 100, 100)}},
      {{Still(0, 100, 100)}, 0.1},
      {{Move(0, 150, 100)}, 0.05},
      {{Up(0, 200, 100)}, 0.05}},
     {"1 FingerMoveStarted(100,100)", "3 MoveFinger(0.5,0)", "3 MoveFingerPos(150,100)", "4 Swipe(1,0)",
      "4 SwipeRight", "4 FingerMoveEnded"}},
    {"a 1-inch drag over 0.5 s is no swipe",
     {{{Down(0, 100, 100)}},
      {{Move(0, 125, 100)}},
      {{Move(0, 150, 100)}},
      {{Move(0, 175, 100)}},
      {{Move(0, 200, 100)}},
      {{Up(0, 200, 100)}},
      Idle(6)},
     {"1 FingerMoveStarted(100,100)", "2 MoveFinger(0.25,0)", "2 MoveFingerPos(125,100)",
      "3 MoveFinger(0.25,0)", "3 MoveFingerPos(150,100)", "4 MoveFinger(0.25,0)", "4 MoveFingerPos(175,100)",
      "5 MoveFinger(0.25,0)", "5 MoveFingerPos(200,100)", "6 FingerMoveEnded"}},
    {"a pinch reports the change of the finger distance in inches",
     {{{Down(0, 100, 100), Down(1, 100, 300)}},
      {{Still(0, 100, 100), Move(1, 100, 350)}},
      {{Still(0, 100, 100), Move(1, 100, 250)}},
      {{Up(0, 100, 100), Still(1, 100, 250)}},
      {{Up(1, 100, 250)}},
      Idle(4)},
     {"1 OnStartPinch", "1 OnStartRotating", "2 Pinching(0.5)", "2 Rotating(0)", "3 Pinching(-1)",
      "3 Rotating(0)", "4 OnEndPinch", "4 OnEndRotating"}},
    // The upper finger circles clockwise past the lower one: the pair keeps its top and bottom
    // fingers, so the turn goes on smoothly below the horizontal.
    {"two fingers more than 0.7 inch apart that turn report Rotating, clockwise positive",
     {{{Down(0, 100, 100), Down(1, 100, 200)}},
      {{Still(0, 100, 100), Move(1, 100 + kDiag, 100 + kDiag)}},
      {{Still(0, 100, 100), Move(1, 200, 100)}},
      {{Still(0, 100, 100), Move(1, 100 + kDiag, 100 - kDiag)}},
      {{Still(0, 100, 100), Move(1, 200, 100)}},
      {{Still(0, 100, 100), Up(1, 200, 100)}}},
     {"1 OnStartPinch", "1 OnStartRotating", "2 Pinching(0)", "2 Rotating(45)", "3 Pinching(0)",
      "3 Rotating(45)", "4 Pinching(0)", "4 Rotating(45)", "5 Pinching(0)", "5 Rotating(-45)", "6 OnEndPinch",
      "6 OnEndRotating"}},
    {"two fingers 0.6 inch apart that move together report TwoFingersMove",
     {{{Down(0, 100, 100), Down(1, 100, 160)}},
      {{Move(0, 110, 100), Move(1, 110, 160)}},
      {{Move(0, 120, 110), Move(1, 120, 170)}}},
     {"1 OnStartPinch", "1 OnStartRotating", "2 Pinching(0)", "2 TwoFingersMove(0.1,0)", "3 Pinching(0)",
      "3 TwoFingersMove(0.1,0.1)"}},
    {"after one finger of a pair lifts, the other makes no gesture until it lifts too",
     {{{Down(0, 100, 100)}},
      {{Still(0, 100, 100), Down(1, 100, 300)}},
      {{Still(0, 100, 100), Up(1, 100, 300)}},
      {{Move(0, 150, 100)}},
      {{Up(0, 150, 100)}},
      Idle(4),
      {{Down(2, 300, 300)}},
      {{Up(2, 300, 300)}},
      Idle(4)},
     {"1 FingerMoveStarted(100,100)", "2 OnStartPinch", "2 OnStartRotating", "3 OnEndPinch",
      "3 OnEndRotating", "10 FingerMoveStarted(300,300)", "11 FingerMoveEnded", "14 Tap(300,300)"}},
    {"three touches make no gesture",
     {{{Down(0, 100, 100), Down(1, 100, 300), Down(2, 300, 300)}},
      {{Move(0, 150, 100), Move(1, 150, 300), Move(2, 350, 300)}},
      {{Up(0, 150, 100), Up(1, 150, 300), Up(2, 350, 300)}},
      {{Down(3, 100, 100)}},
      {{Up(3, 100, 100)}},
      Idle(4)},
     {"4 FingerMoveStarted(100,100)", "5 FingerMoveEnded", "8 Tap(100,100)"}},
    // A pinch leaves its last distance (2 inches) behind; the close drag that follows turns into a
    // pinch that starts from its own distance instead of jumping by the difference.
    {"a close two-finger drag turns into a pinch when the fingers spread beyond half an inch",
     {{{Down(0, 100, 100), Down(1, 100, 300)}},
      {{Still(0, 100, 100), Up(1, 100, 300)}},
      {{Up(0, 100, 100)}},
      {{Down(2, 100, 100), Down(3, 100, 130)}},
      {{Move(2, 120, 100), Move(3, 120, 130)}},
      {{Still(2, 120, 100), Move(3, 120, 165)}},
      {{Still(2, 120, 100), Move(3, 120, 180)}}},
     {"1 OnStartPinch", "1 OnStartRotating", "2 OnEndPinch", "2 OnEndRotating", "4 DoubleSwipeStarted",
      "5 DoubleSwipe(0.2,0)", "6 DoubleSwipeEnded", "6 OnStartPinch", "6 Pinching(0)",
      "6 TwoFingersMove(0,0)", "7 Pinching(0.15)", "7 Rotating(0)"}},
    {"a close drag that ends hands its finger over in inches",
     {{{Down(0, 100, 100), Down(1, 100, 130)}},
      {{Move(0, 120, 100), Move(1, 120, 130)}},
      {{Still(0, 120, 100), Up(1, 120, 130)}},
      {{Move(0, 140, 100)}}},
     {"1 DoubleSwipeStarted", "2 DoubleSwipe(0.2,0)", "3 DoubleSwipeEnded", "3 OnEndPinch", "3 OnEndRotating",
      "4 MoveFinger(0.2,0)", "4 MoveFingerPos(140,100)"}},
    {"a close drag ends when one finger lifts while the other moves",
     {{{Down(0, 100, 100), Down(1, 100, 130)}},
      {{Move(0, 120, 100), Up(1, 100, 130)}},
      {{Move(0, 150, 100)}},
      {{Up(0, 150, 100)}}},
     {"1 DoubleSwipeStarted", "2 DoubleSwipe(0.2,0)", "2 DoubleSwipeEnded", "2 OnEndPinch",
      "2 TwoFingersMove(0,0)", "2 OnEndRotating", "3 MoveFinger(0.3,0)", "3 MoveFingerPos(150,100)",
      "4 FingerMoveEnded"}},
    // A finger touches down beside one that lifts in the same frame; the next pair is no close drag.
    {"a close pair whose other finger lifts as it touches down ends at once",
     {{{Down(0, 100, 100), Up(1, 100, 130)}},
      {{Move(0, 100, 120)}},
      {{Still(0, 100, 120), Down(2, 100, 300)}},
      {{Still(0, 100, 120), Move(2, 100, 350)}}},
     {"1 DoubleSwipeStarted", "1 DoubleSwipeEnded", "1 OnEndPinch", "2 MoveFinger(0,0.2)",
      "2 MoveFingerPos(100,120)", "3 OnStartPinch", "3 OnStartRotating", "4 Pinching(0.5)", "4 Rotating(0)"}},
    {"both fingers of a pair lifting in one frame leave the next touch to one-finger gestures",
     {{{Down(0, 100, 100), Down(1, 100, 300)}},
      {{Up(0, 100, 100), Up(1, 100, 300)}},
      {{Down(2, 200, 200)}},
      {{Up(2, 200, 200)}},
      Idle(4)},
     {"1 OnStartPinch", "1 OnStartRotating", "2 OnEndPinch", "2 OnEndRotating", "3 FingerMoveStarted(200,200)",
      "4 FingerMoveEnded", "7 Tap(200,200)"}},
    // A rotation leaves its last direction behind; a close pair that turns into a pinch measures its
    // first rotation from its own direction at that moment, not from the stale one.
    {"the rotation after a close drag turns into a pinch starts from the fingers' present direction",
     {{{Down(0, 100, 100), Down(1, 300, 400)}},
      {{Still(0, 100, 100), Move(1, 300, 420)}},
      {{Up(0, 100, 100), Up(1, 300, 420)}},
      {{Down(2, 100, 100), Down(3, 100, 130)}},
      {{Still(2, 100, 100), Move(3, 100, 200)}}},
     {"1 OnStartPinch", "1 OnStartRotating", "2 Pinching(0.17)", "2 Rotating(-1.68)", "3 OnEndPinch",
      "3 OnEndRotating", "4 DoubleSwipeStarted", "5 DoubleSwipeEnded", "5 OnStartPinch", "5 Pinching(0)",
      "5 Rotating(0)"}},
    // Desktop emulation: movements of the mouse in pixels; pinches in inches, drags in thousandths.
    {"Left Control with the mouse pinches by its horizontal movement",
     {Mouse({kCtrl}, 100, 100, true), Mouse({kCtrl}, 150, 100, true), Mouse({kCtrl}, 130, 120, true),
      Mouse({kCtrl}, 130, 120, false)},
     {"1 OnStartPinch", "1 Pinching(0)", "2 Pinching(0.5)", "3 Pinching(-0.2)", "4 OnEndPinch"}},
    {"Left Alt with the mouse drags a finger",
     {Mouse({kAlt}, 100, 100, true), Mouse({kAlt}, 200, 150, true), Mouse({kAlt}, 210, 150, true),
      Mouse({kAlt}, 210, 150, false)},
     {"1 FingerMoveStarted(100,100)", "2 MoveFinger(0.1,0.05)", "2 MoveFingerPos(200,150)",
      "3 MoveFinger(0.01,0)", "3 MoveFingerPos(210,150)", "4 FingerMoveEnded"}},
    {"Left Shift with the mouse drags two close fingers until Shift is released",
     {Mouse({kShift}, 100, 100, true), Mouse({kShift}, 300, 100, true), Mouse({kShift}, 300, 100, false),
      Mouse({}, 300, 100, false), Mouse({}, 300, 100, false)},
     {"1 DoubleSwipeStarted", "2 DoubleSwipe(0.2,0)", "4 DoubleSwipeEnded"}},
    {"the mouse without a modifier, or during the swipe cool-down, makes no gesture",
     {Mouse({}, 100, 100, true), Mouse({}, 300, 100, true), Mouse({}, 300, 100, false),
      {{Down(0, 100, 100)}}, {{Up(0, 200, 100)}},
      Mouse({kCtrl}, 100, 100, true), Mouse({kCtrl}, 200, 100, true), Mouse({kCtrl}, 200, 100, false)},
     {"4 FingerMoveStarted(100,100)", "5 Swipe(1,0)", "5 SwipeRight", "5 FingerMoveEnded"}},
};

TEST_F(GestureTest, TouchScriptsRaiseTheExpectedGestures) {
    // A new engine per run keeps the cases apart. EXPECT lets the remaining cases run after a
    // failure, and the name tells which one failed.
    for (const Case& c : kCases) EXPECT_EQ(Join(Run(c.script)), Join(c.expected)) << c.name;
}

}  // namespace
