#pragma once
// The touch-gesture recogniser: each frame's touches become taps, drags, swipes, pinches and
// rotations, published as events of the single instance. Movements and distances are in inches
// (pixels / screen dpi), positions in screen pixels with the origin at the lower left, rotations in
// degrees, positive for a clockwise turn.

#include "engine/core/event.h"
#include "engine/core/input.h"
#include "engine/core/routine.h"
#include "engine/math/vector.h"
#include "ui/core/singleton.h"

class GlobalEvents : public UniUtils::Singleton<GlobalEvents> {
public:
    // Scene settings.
    float Delay = 0.45f;             // seconds during which gestures are ignored after a swipe
    float DelayBetweenTaps = 0.25f;  // seconds a tap waits, so that the tap count can reach 2 or 3

    bool isOnCooldown = false;  // true during the swipe cool-down

    engine::Event<engine::Vector2> Tap;  // position, pixels; a single tap
    engine::Event<> DoubleTap;
    engine::Event<> TripleTap;
    engine::Event<engine::Vector2> FingerMoveStarted;  // touch-down position, pixels
    engine::Event<> FingerMoveEnded;
    engine::Event<engine::Vector2> MoveFinger;     // movement since the previous frame, inches
    engine::Event<engine::Vector2> MoveFingerPos;  // current position, pixels
    engine::Event<engine::Vector2> Swipe;          // whole displacement, inches
    engine::Event<engine::Vector2> DoubleSwipe;    // first finger's movement since the previous frame, inches
    engine::Event<> DoubleSwipeStarted;            // two close fingers went down
    engine::Event<> DoubleSwipeEnded;
    engine::Event<> SwipeUp;
    engine::Event<> SwipeDown;
    engine::Event<> SwipeLeft;
    engine::Event<> SwipeRight;
    engine::Event<> OnStartPinch;
    engine::Event<float> Pinching;  // change of the finger distance since the previous report, inches
    engine::Event<> OnEndPinch;
    engine::Event<> OnStartRotating;
    engine::Event<float> Rotating;  // signed turn since the previous report, degrees, clockwise positive
    engine::Event<> OnEndRotating;
    engine::Event<engine::Vector2> TwoFingersMove;  // first finger's movement since the last frame, inches
    // Not raised by the recogniser; other screens raise the mode events.
    engine::Event<engine::Vector3> FreeRotation;
    engine::Event<> enterRotationMode;
    engine::Event<> enterMoveMode;
    engine::Event<> enterAnimationMode;

    // The events exist from construction; this replaces the base's creation step.
    void Awake() override {}
    void Start() override;
    void Update() override;

private:
    void OneFinger(const engine::Touch& touch, float dpi);
    // A close pair's touch-down frame and a close drag's movement end the frame's processing.
    void TwoFingers(const engine::Touch& a, const engine::Touch& b, float dpi);
    // The desktop's stand-in for touches: the mouse with Left Control pinches, with Left Alt drags
    // one finger, with Left Shift drags two close fingers.
    void EmulateWithMouse(float dpi);
    engine::Routine TapRoutine(engine::Touch touch);
    engine::Routine Cooldown();

    bool isSwipe = false;                  // the current one-finger touch may still become a swipe
    engine::Vector2 startPos;              // inches
    engine::Vector2 previousPos;           // inches for one finger, pixels for a close pair and the mouse
    float startTime = 0;                   // engine time of touch-down
    float nonMovingTime = 0;               // seconds the finger has stayed still
    float pinchStartDistance = 0;          // inches
    engine::Vector2 startRotateDirection;  // top minus bottom finger, pixels
    bool rotationStartsHere = false;  // a close drag just turned into a pinch
    int topFingerId = -1;
    int bottomFingedId = -1;
    bool twoFingersGesture = false;  // a separated pair: pinch and rotation until the last finger lifts
    bool doubleSwipe = false;        // a close two-finger drag
    bool fakePinch = false;          // a pinch made with the mouse
    engine::Vector3 fakePinchStartPos;  // mouse position at the last pinch report, pixels
    float pinchTreshhold = 0;        // pixels
    engine::RoutineHandle tapCor;    // the pending tap
};
