#pragma once
// What the still and the animated sticker share: their gesture limits and handlers, and the two
// operations outside the gesture path.

#include "capture/editor/elements/element_gestures.h"
#include "capture/editor/postprocess_element.h"
#include "engine/math/quaternion.h"

class StickerGestures : public PostprocessElement {
public:
    float minScale = 0.1f;
    float maxScale = 13;
    int scaleSpeed = 1;
    int rotationSpeed = 1;

    void Select() override {
        PostprocessElement::Select();
        editor_gestures::Follow(this, true);
    }
    void Deselect() override {
        PostprocessElement::Deselect();
        editor_gestures::Follow(this, false);
    }
    void Move(engine::Vector2 delta) { editor_gestures::Move(transform(), delta); }
    void Pinching(float delta) { editor_gestures::Pinch(transform(), delta, limits()); }
    void Rotating(float angle) { editor_gestures::Twist(transform(), angle, limits()); }
    // A turn of 2 x angle degrees, and a width change of pinch x 128.
    void Rotate(float angle) {
        transform().SetLocalRotation(transform().localRotation() * engine::Quaternion::Euler(0, 0, 2 * angle));
    }
    void Pinch(float pinch) { editor_gestures::PinchWidth(transform(), pinch); }

private:
    editor_gestures::Limits limits() const { return {minScale, maxScale, scaleSpeed, rotationSpeed}; }
};
