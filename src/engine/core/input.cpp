/*
 * Holds one process-wide input state with two sides: the setters for touches, mouse and keys fill
 * next-frame fields, while the queries read current ones. BeginFrame carries the first over to the
 * second, so those answers stay the same until it runs again. Acceleration, orientation and
 * gyroscope values bypass this step and show at once. Nothing here locks, so concurrent calls need
 * outside synchronization.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/application.h"
#include "engine/core/time.h"

namespace engine {
namespace {
struct InputState {
    std::vector<Touch> touches, nextTouches;
    bool nextTouchesSet = false;
    Vector2 mouse, nextMouse;
    bool mouseDown = false, mouseWasDown = false, nextMouseDown = false;
    std::set<KeyCode> keysDown, keysHeld, keysUp, nextKeys, heldKeys;
    Vector3 acceleration{0, -1, 0};
    DeviceOrientation orientation = DeviceOrientation::Portrait;
    bool gyroSupported = false, gyroEnabled = false;
    Quaternion gyroAttitude = Quaternion::identity;
    // The engine's tap count: per finger for the touch's life, and the last tap that ended.
    std::map<int, int> fingerTaps;
    // Far enough back that the first touch cannot continue a series.
    double lastTapEnd = -1e9;
    Vector2 lastTapPosition;
    int lastTapCount = 0;
};

// With a tap of count 1 ended at 10.0 s, a nearby touch beginning at 10.2 s gets 2, while one at
// 10.5 s starts over at 1.
void CountTaps(InputState& s) {
    const double now = Time::unscaledTime();
    for (Touch& t : s.touches) {
        if (t.tapCount != 0) continue;  // given by the host
        if (t.phase == TouchPhase::Began) {
            float inches = (t.position - s.lastTapPosition).magnitude() / Screen::dpi();
            bool series = now - s.lastTapEnd <= Input::MultiTapSeconds && inches <= Input::MultiTapInches;
            s.fingerTaps[t.fingerId] = series ? s.lastTapCount + 1 : 1;
        }
        auto it = s.fingerTaps.find(t.fingerId);
        // A finger whose Began was not counted here has no entry and is given 1.
        t.tapCount = it == s.fingerTaps.end() ? 1 : it->second;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            s.lastTapEnd = now;
            s.lastTapPosition = t.position;
            s.lastTapCount = t.tapCount;
            s.fingerTaps.erase(t.fingerId);
        }
    }
}
InputState& I() {
    static InputState s;
    return s;
}
}  // namespace

int Input::touchCount() { return static_cast<int>(I().touches.size()); }
Touch Input::GetTouch(int index) {
    const auto& t = I().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : Touch{};
}
// The reference stays valid, but BeginFrame and Reset replace the contents.
const std::vector<Touch>& Input::touches() { return I().touches; }
Vector2 Input::mousePosition() { return I().mouse; }
bool Input::GetMouseButton(int button) { return button == 0 && I().mouseDown; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && I().mouseDown && !I().mouseWasDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && !I().mouseDown && I().mouseWasDown; }
bool Input::GetKeyDown(KeyCode key) { return I().keysDown.count(key) > 0; }
bool Input::GetKey(KeyCode key) { return I().keysHeld.count(key) > 0; }
bool Input::GetKeyUp(KeyCode key) { return I().keysUp.count(key) > 0; }
Vector3 Input::acceleration() { return I().acceleration; }
DeviceOrientation Input::deviceOrientation() { return I().orientation; }
void Input::SetDeviceOrientation(DeviceOrientation orientation) { I().orientation = orientation; }

Gyroscope Input::gyro() {
    const auto& s = I();
    return s.gyroEnabled ? Gyroscope{true, s.gyroAttitude} : Gyroscope{};
}
bool Input::gyroSupported() { return I().gyroSupported; }
void Input::SetGyroEnabled(bool enabled) { I().gyroEnabled = enabled && I().gyroSupported; }
void Input::SetGyroSupported(bool supported) {
    I().gyroSupported = supported;
    if (!supported) I().gyroEnabled = false;
}
// Stored even while the gyroscope is off, so enabling it shows the latest reading.
void Input::SetGyroAttitude(const Quaternion& attitude) { I().gyroAttitude = attitude; }

void Input::SetTouches(std::vector<Touch> touches) {
    I().nextTouches = std::move(touches);
    I().nextTouchesSet = true;
}
void Input::SetMouse(Vector2 position, bool leftButton) {
    I().nextMouse = position;
    I().nextMouseDown = leftButton;
}
void Input::PressKey(KeyCode key) { I().nextKeys.insert(key); }
void Input::SetKeyHeld(KeyCode key, bool held) {
    if (held)
        I().heldKeys.insert(key);
    else
        I().heldKeys.erase(key);
}
void Input::SetAcceleration(Vector3 value) { I().acceleration = value; }

void Input::BeginFrame() {
    auto& s = I();
    // Without a SetTouches call since the last frame the list becomes empty, whereas the mouse
    // keeps its last injected state.
    s.touches = s.nextTouchesSet ? std::move(s.nextTouches) : std::vector<Touch>{};
    s.nextTouches.clear();
    s.nextTouchesSet = false;
    CountTaps(s);
    // Must precede the update of mouseDown, or the down and up edges would never show.
    s.mouseWasDown = s.mouseDown;
    s.mouse = s.nextMouse;
    s.mouseDown = s.nextMouseDown;
    // Starts as the previous frame's held keys; the loop below relies on that to tell newly held
    // keys, so the ones still held are removed only afterwards. A key pressed once is down and
    // held in one frame and up in the next.
    s.keysUp = s.keysHeld;
    s.keysDown = s.nextKeys;
    for (KeyCode k : s.heldKeys)
        if (!s.keysUp.count(k)) s.keysDown.insert(k);  // held keys are down on their first frame only
    s.keysHeld = s.nextKeys;
    s.keysHeld.insert(s.heldKeys.begin(), s.heldKeys.end());
    for (KeyCode k : s.keysHeld) s.keysUp.erase(k);
    s.nextKeys.clear();
}

void Input::Reset() { I() = InputState{}; }

}  // namespace engine
