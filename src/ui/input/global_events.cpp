/*
 * Turns touches, or the mouse with a modifier key, into gesture events, polled once per frame in
 * Update. One touch goes to OneFinger, two go to TwoFingers, and a recognised swipe silences both
 * and the mouse for a cooldown. Touch distances are divided by the screen's dpi, so the thresholds
 * are inches on any display. The touch and mouse paths share previousPos, isSwipe and doubleSwipe,
 * but the mouse path keeps previousPos in pixels, not inches.
 */
#include "ui/input/global_events.h"

#include <cmath>
#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;

namespace {
constexpr float kTapInches = 0.5f;            // a touch that ends closer than this to where it began taps
constexpr float kSwipeInches = 0.75f;         // a swipe travels farther than this ...
constexpr float kSwipeSeconds = 0.4f;         // ... in less than this
constexpr float kStillSeconds = 0.1f;         // standing still longer than this rules out a swipe
constexpr float kTwoFingerMoveInches = 0.7f;  // a pair closer than this moves; farther apart it rotates

const Touch* WithId(const Touch& a, const Touch& b, int id) {
    if (a.fingerId == id) return &a;
    if (b.fingerId == id) return &b;
    return nullptr;
}
}  // namespace

void GlobalEvents::Start() {
    topFingerId = bottomFingedId = -1;
    FreeRotation.Clear();  // a fresh event: listeners attached before the start step are dropped
    // Half an inch expressed in pixels, because TwoFingers compares it with raw pixel distances:
    // 160 at 320 dpi.
    pinchTreshhold = engine::Screen::dpi() * 0.5f;
    if (!Instance()) engine::Log::Info("Global Events self null");
}

void GlobalEvents::Update() {
    const auto& touches = engine::Input::touches();
    const float dpi = engine::Screen::dpi();

    // Tested before the flag is cleared below, so the last finger of a separated pair raises
    // neither a tap nor a swipe as it lifts.
    if (touches.size() == 1 && !isOnCooldown && !twoFingersGesture) OneFinger(touches[0], dpi);

    if (touches.size() == 2 && !isOnCooldown) TwoFingers(touches[0], touches[1], dpi);

    // The last finger of a separated pair lifted (or both at once, or none is left): one-finger
    // gestures resume with the next touch.
    if (touches.size() == 1 && touches[0].phase == TouchPhase::Ended && twoFingersGesture)
        twoFingersGesture = false;
    if (touches.size() == 2 && touches[0].phase == TouchPhase::Ended && touches[1].phase == TouchPhase::Ended)
        twoFingersGesture = false;
    // These resets run during the cooldown too; otherwise a pair lifted meanwhile would leave
    // one-finger gestures blocked.
    if (touches.empty()) twoFingersGesture = false;

    if (!isOnCooldown) EmulateWithMouse(dpi);
}

void GlobalEvents::EmulateWithMouse(float dpi) {
    using engine::Input;
    using engine::KeyCode;
    constexpr float kMouseDragScale = 1000;  // mouse pixels per reported unit of a drag
    const Vector2 mouse = Input::mousePosition();
    if (Input::GetKey(KeyCode::LeftControl)) {
        if (Input::GetMouseButtonDown(0)) {
            fakePinch = true;
            fakePinchStartPos = engine::Vector3{mouse.x, mouse.y, 0};
            OnStartPinch.Raise();
        }
        if (Input::GetMouseButton(0) && fakePinch) {
            // The start position moves along every frame, so this is the step since the last
            // frame: 20 pixels to the right at 100 dpi give 0.2.
            const float change = (mouse.x - fakePinchStartPos.x) / dpi;
            Pinching.Raise(change);
            engine::Log::Info("Pinching " + std::to_string(change));
            fakePinchStartPos = engine::Vector3{mouse.x, mouse.y, 0};
        }
    }
    if (Input::GetKey(KeyCode::LeftAlt)) {
        if (Input::GetMouseButtonDown(0)) FingerMoveStarted.Raise(mouse);
        if (Input::GetMouseButton(0)) {
            // The first frame of a drag only records the position; without that, the first step
            // would be measured from wherever previousPos was left.
            if (isSwipe) {
                MoveFinger.Raise((mouse - previousPos) / kMouseDragScale);
                MoveFingerPos.Raise(mouse);
            }
            previousPos = mouse;
            isSwipe = true;
        }
    }
    if (Input::GetKey(KeyCode::LeftShift) && Input::GetMouseButton(0)) {
        if (doubleSwipe) {
            DoubleSwipe.Raise((mouse - previousPos) / kMouseDragScale);
            previousPos = mouse;
        } else {
            doubleSwipe = true;
            previousPos = mouse;
            DoubleSwipeStarted.Raise();
        }
    }
    // Checked outside the modifier branches, so a pinch or drag still ends when its key was
    // released before the button.
    if (Input::GetMouseButtonUp(0)) {
        if (fakePinch) {
            fakePinch = false;
            OnEndPinch.Raise();
        }
        if (isSwipe) {
            isSwipe = false;
            FingerMoveEnded.Raise();
        }
    }
    // The emulated two-finger drag ends with the Shift key, not with the mouse button.
    if (Input::GetKeyUp(KeyCode::LeftShift) && doubleSwipe) {
        DoubleSwipeEnded.Raise();
        doubleSwipe = false;
    }
}

void GlobalEvents::OneFinger(const Touch& touch, float dpi) {
    const Vector2 position = touch.position / dpi;
    const float now = static_cast<float>(engine::Time::time());
    switch (touch.phase) {
        case TouchPhase::Began:
            isSwipe = true;
            startPos = previousPos = position;
            startTime = now;
            nonMovingTime = 0;
            FingerMoveStarted.Raise(touch.position);
            break;
        case TouchPhase::Moved:
            MoveFinger.Raise(position - previousPos);
            MoveFingerPos.Raise(touch.position);
            previousPos = position;
            break;
        case TouchPhase::Stationary:
            nonMovingTime += static_cast<float>(engine::Time::deltaTime());
            // Still time adds up over the whole touch and moving again does not reset it: two
            // rests of 0.06 s make 0.12 s and rule the swipe out.
            if (nonMovingTime > kStillSeconds) isSwipe = false;
            break;
        case TouchPhase::Ended: {
            const float elapsed = now - startTime;
            const Vector2 d = position - startPos;
            const float length = d.magnitude();
            if (length < kTapInches) {
                // A newer tap replaces the one still waiting, so a quick second tap raises
                // DoubleTap without a Tap before it.
                if (tapCor) StopRoutine(tapCor);
                tapCor = StartRoutine(TapRoutine(touch));
            }
            if (length > kSwipeInches && elapsed < kSwipeSeconds && isSwipe) {
                Swipe.Raise(d);
                // The longer axis picks the direction and a tie counts as horizontal: a travel of
                // (1.0, 0.4) inches in 0.3 s raises Swipe, then SwipeRight.
                if (std::abs(d.x) >= std::abs(d.y)) {
                    if (d.x > 0)
                        SwipeRight.Raise();
                    else
                        SwipeLeft.Raise();
                } else {
                    if (d.y > 0)
                        SwipeUp.Raise();
                    else
                        SwipeDown.Raise();
                }
                StartRoutine(Cooldown());
            }
            // In the touch path only Began sets this again, so a touch that began unseen during
            // the cooldown cannot end as a swipe.
            isSwipe = false;
            startPos = Vector2();
            startTime = now;
            FingerMoveEnded.Raise();
            break;
        }
        default:
            break;
    }
}

void GlobalEvents::TwoFingers(const Touch& a, const Touch& b, float dpi) {
    const float distance = Vector2::Distance(a.position, b.position);
    const bool began = a.phase == TouchPhase::Began || b.phase == TouchPhase::Began;
    const bool moved = a.phase == TouchPhase::Moved || b.phase == TouchPhase::Moved;
    // A lifted finger is handled before any early return, so a close drag always ends.
    const bool ended = a.phase == TouchPhase::Ended || b.phase == TouchPhase::Ended;
    auto endPinch = [&] {
        if (doubleSwipe) {
            doubleSwipe = false;
            DoubleSwipeEnded.Raise();
        }
        // Raised after a close drag too, although such a drag begins without OnStartPinch.
        OnEndPinch.Raise();
    };

    if (began) {
        // At 200 dpi the limit is 100 pixels: fingers landing 80 apart start a close drag, while
        // 150 apart start a pinch from 0.75 inches.
        if (distance < pinchTreshhold) {
            doubleSwipe = true;
            DoubleSwipeStarted.Raise();
            previousPos = a.position / dpi;
            if (ended) endPinch();
            return;
        }
        twoFingersGesture = true;
        OnStartPinch.Raise();
        pinchStartDistance = distance / dpi;
    }

    if (moved) {
        // Only a pair that began close drags here. One that began apart goes on pinching even when
        // its fingers come nearer than the limit.
        if (doubleSwipe && distance < pinchTreshhold) {
            DoubleSwipe.Raise(a.position / dpi - previousPos);
            previousPos = a.position / dpi;
            if (!ended) return;  // a lifted finger ends the drag below
        } else {
            if (doubleSwipe) {
                // The close drag turns into a pinch (and a rotation), which start from the fingers'
                // present distance and direction.
                DoubleSwipeEnded.Raise();
                doubleSwipe = false;
                OnStartPinch.Raise();
                pinchStartDistance = distance / dpi;
                rotationStartsHere = true;
            }
            // Reports the change since the last step, not since the start: going from 1.5 to 1.7
            // inches gives 0.2. In the frame where a close drag turns into a pinch it is 0.
            Pinching.Raise(distance / dpi - pinchStartDistance);
            pinchStartDistance = distance / dpi;
        }
    }

    if (ended) endPinch();

    // Top and bottom keep their fingers for the whole gesture; on a tie in height both are B. An id
    // that neither touch carries any more is assigned afresh.
    const Touch* top = topFingerId == -1 ? nullptr : WithId(a, b, topFingerId);
    if (!top) {
        top = a.position.y > b.position.y ? &a : &b;
        topFingerId = top->fingerId;
    }
    const Touch* bottom = bottomFingedId == -1 ? nullptr : WithId(a, b, bottomFingedId);
    if (!bottom) {
        bottom = a.position.y < b.position.y ? &a : &b;
        bottomFingedId = bottom->fingerId;
    }

    // Without this the first angle would be measured against a direction left from before the
    // close drag opened up.
    if (rotationStartsHere) {
        startRotateDirection = top->position - bottom->position;
        rotationStartsHere = false;
    }

    if (top->phase == TouchPhase::Began || bottom->phase == TouchPhase::Began) {
        twoFingersGesture = true;
        startRotateDirection = top->position - bottom->position;
        OnStartRotating.Raise();
        previousPos = a.position / dpi;
    }

    if (top->phase == TouchPhase::Moved || bottom->phase == TouchPhase::Moved) {
        const Vector2 v = top->position - bottom->position;
        // This limit is wider than the pinch limit, so a pair 0.6 inches apart can pinch and move
        // at once, and one 0.9 apart can pinch and rotate.
        if (v.magnitude() / dpi < kTwoFingerMoveInches) {
            TwoFingersMove.Raise(a.position / dpi - previousPos);
            previousPos = a.position / dpi;
        } else {
            const Vector2 s = startRotateDirection;
            const float angle = Vector2::Angle(s, v);
            // Angle carries no sign, so the cross product supplies it, positive for clockwise:
            // from up (0, 1) to right (1, 0) it is 1. The direction is then updated, which makes
            // each event a step rather than a total.
            Rotating.Raise(v.x * s.y - s.x * v.y >= 0 ? angle : -angle);
            startRotateDirection = v;
        }
    }

    if (top->phase == TouchPhase::Ended || bottom->phase == TouchPhase::Ended) {
        // Forgetting both ids lets the next pair choose its top and bottom finger anew.
        topFingerId = bottomFingedId = -1;
        OnEndRotating.Raise();
    }
}

// Takes the touch by value because the routine resumes in a later frame, when the input's touch
// list has changed. The wait leaves time for a further tap to stop this routine; a count above
// three raises nothing.
engine::Routine GlobalEvents::TapRoutine(Touch touch) {
    co_await engine::WaitForSeconds(DelayBetweenTaps);
    switch (touch.tapCount) {
        case 1:
            Tap.Raise(touch.position);
            break;
        case 2:
            DoubleTap.Raise();
            break;
        case 3:
            TripleTap.Raise();
            break;
        default:
            break;
    }
    tapCor = engine::RoutineHandle();
}

engine::Routine GlobalEvents::Cooldown() {
    isOnCooldown = true;
    co_await engine::WaitForSeconds(Delay);
    isOnCooldown = false;
}
