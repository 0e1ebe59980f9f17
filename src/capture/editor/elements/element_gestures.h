#pragma once
// What the editor's elements do with the gestures of MobileInputManager while selected: a move
// kept on the screen, a uniform pinch scale within limits, and a twist six times the fingers' turn.

#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "ui/input/mobile_input_manager.h"

namespace editor_gestures {

// The lowest scale a pinch leaves: a larger step may overshoot the lower limit, never reach zero.
inline constexpr float kLeastScale = 0.01f;

struct Limits {
    float minScale;
    float maxScale;
    int scaleSpeed = 1;
    int rotationSpeed = 1;
};

// Local position plus delta, held within half the screen from the layer's centre; z = 0.
void Move(engine::Transform& transform, engine::Vector2 delta);
// The pinch rule: a step applies in full inside the limits or toward them from outside; from
// beyond a limit a step away sets the limit.
void Pinch(engine::Transform& transform, float delta, const Limits& limits);
// Turns by -(360 / 60) * rotationSpeed * angle degrees about the viewing axis.
void Twist(engine::Transform& transform, float angle, const Limits& limits);
// The stickers' pinch outside the gesture path: width + pinch * 128 within [screen width / 8,
// screen width], aspect kept.
void PinchWidth(engine::Transform& transform, float pinch);

// Adds (or removes) the element's Move, Pinching and Rotating to the manager's events.
template <class E>
void Follow(E* element, bool follow) {
    using GameInput::MobileInputManager;
    if (follow) {
        if (auto* manager = MobileInputManager::Instance()) manager->OnMove.Add(element, &E::Move);
        MobileInputManager::Pinching.Create().Add(element, &E::Pinching);
        MobileInputManager::Rotating.Create().Add(element, &E::Rotating);
    } else {
        if (auto* manager = MobileInputManager::Instance()) manager->OnMove.Remove(element, &E::Move);
        if (auto* e = MobileInputManager::Pinching.get()) e->Remove(element, &E::Pinching);
        if (auto* e = MobileInputManager::Rotating.get()) e->Remove(element, &E::Rotating);
    }
}

}  // namespace editor_gestures
