#pragma once
// Touches, mouse and keys of the current frame, injected by the host or a test before the frame
// runs. Positions are screen pixels with the origin at the lower left corner.

#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    // Taps in quick succession at one place; 0 when injected lets the engine count them.
    int tapCount = 0;
    double deltaTime = 0;
};

enum class KeyCode { None, Escape, Return, KeypadEnter, Backspace, Space, Menu, LeftShift, LeftControl, LeftAlt };

enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

// The device gyroscope as the application sees it. `enabled` turns on only on a device that has
// one; the attitude is the host's reading while enabled, the identity otherwise.
struct Gyroscope {
    bool enabled = false;
    Quaternion attitude = Quaternion::identity;
};

class Input {
public:
    // Two taps count as one series when the next begins this soon after the last ended, this close.
    static constexpr double MultiTapSeconds = 0.3;
    static constexpr float MultiTapInches = 0.4f;

    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    static Vector2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // Device attitude and acceleration as far as the application reads them.
    static Vector3 acceleration();
    static DeviceOrientation deviceOrientation();
    static Gyroscope gyro();
    static bool gyroSupported();
    // Application side: switches the gyroscope on or off; without one it stays off.
    static void SetGyroEnabled(bool enabled);

    // Host and test side: the state for the next frame. Touches set here hold for one frame;
    // keys pressed are down for one frame.
    static void SetTouches(std::vector<Touch> touches);
    static void SetMouse(Vector2 position, bool leftButton);
    static void PressKey(KeyCode key);
    // A key held down (a modifier) from the next frame until released here.
    static void SetKeyHeld(KeyCode key, bool held);
    static void SetAcceleration(Vector3 value);
    // Holds until changed.
    static void SetDeviceOrientation(DeviceOrientation orientation);
    // Whether the device has a gyroscope; taking it away switches it off.
    static void SetGyroSupported(bool supported);
    // The gyroscope's reading; holds until changed.
    static void SetGyroAttitude(const Quaternion& attitude);

    // Frame loop: makes the injected state current (called at the input phase).
    static void BeginFrame();
    static void Reset();
};

}  // namespace engine
