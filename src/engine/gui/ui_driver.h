#pragma once
// Drives the interface the way a user would, for tests and scenario scripts.
//
// Paths name objects from a root object down: "Canvas/Panel/OK", over the loaded scenes (the
// first match in hierarchy order). Tap touches the centre of the widget's screen rectangle
// through engine::Input: down in the next frame, up in the frame after, so the event system
// decides what is hit, exactly as with a finger (an occluded or non-interactable widget is not
// clicked). Click sends the click straight to the widget's click handler, without hit testing.
// Failures return false and say why in the log.

#include <string_view>

#include "engine/math/vector.h"

namespace engine {

class Engine;
class GameObject;

class UiDriver {
public:
    static GameObject* Find(std::string_view path);

    // Queues the touch (finger kFingerId); the caller steps two frames for it to complete. One
    // tap at a time: a second one before the first has completed is refused.
    static bool Tap(std::string_view path);
    // Taps and steps the two frames.
    static bool Tap(Engine& engine, std::string_view path);
    static bool Click(std::string_view path);
    // Sets the slider at path to the value (clamped to its range), notifying its listeners; false
    // when there is no active, interactable slider there or the value is not finite.
    static bool SetSlider(std::string_view path, float value);

    // A finger put down on the widget's centre in the next frame and held there (stationary) until
    // Release, which lifts it in the next frame. One held finger at a time; no tap meanwhile.
    static bool Press(std::string_view path);
    static bool Release();
    static bool isPressing();

    // Gestures on the widget's centre, over `frames` moving frames (1..600): the fingers go down
    // in the next frame, move evenly (each touch carrying its movement since the previous frame)
    // and are lifted in the frame after the last move; the caller steps frames + 2 frames, or
    // passes the engine. One gesture or tap at a time.
    // One finger moved by `delta` screen pixels.
    static bool Drag(std::string_view path, Vector2 delta, int frames = 10);
    // Two fingers side by side (at least 2 inches apart) moved apart by `pixels` in all (negative:
    // together).
    static bool Pinch(std::string_view path, float pixels, int frames = 10);
    // Two fingers one above the other, 2 inches apart, turned about the centre by `degrees`
    // (positive: clockwise on the screen).
    static bool Twist(std::string_view path, float degrees, int frames = 10);
    static bool Drag(Engine& engine, std::string_view path, Vector2 delta, int frames = 10);
    static bool Pinch(Engine& engine, std::string_view path, float pixels, int frames = 10);
    static bool Twist(Engine& engine, std::string_view path, float degrees, int frames = 10);
    // The same gestures at screen positions (pixels from the lower left), hitting whatever is
    // there: interface or scene. Positions must lie on the screen.
    // A tap at `pos`: down in the next frame, up in the frame after.
    static bool TouchAt(Vector2 pos);
    // One finger from `from` to `to`.
    static bool Drag(Vector2 from, Vector2 to, int frames = 10);
    // Two fingers side by side about `center`, `d0` pixels apart at first and `d1` at the end.
    static bool Pinch(Vector2 center, float d0, float d1, int frames = 10);
    // Two fingers one above the other, `r` pixels from `center`, turned by `degrees` (clockwise).
    static bool Twist(Vector2 center, float r, float degrees, int frames = 10);
    static bool TouchAt(Engine& engine, Vector2 pos);
    static bool Drag(Engine& engine, Vector2 from, Vector2 to, int frames = 10);
    static bool Pinch(Engine& engine, Vector2 center, float d0, float d1, int frames = 10);
    static bool Twist(Engine& engine, Vector2 center, float r, float degrees, int frames = 10);
    // Presses, holds for `seconds` of stepped time and releases.
    static bool LongPress(Engine& engine, std::string_view path, double seconds);

    // Finger id used for taps; a second finger is kFingerId + 1.
    static constexpr int kFingerId = 0;
};

}  // namespace engine
