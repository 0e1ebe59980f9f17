#pragma once
// What the lift handle and the near/far handle share: a quad at the top corner of the bounding
// box, a hint label, and a blink (label shown; blink colour 1 s in, normal 3 s later, blink again
// 1 s later, normal with the label hidden 3 s after that) on the first six showings counted under
// the handle's stored key. Hiding the handle stops the blink.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/gfx/renderer.h"
#include "engine/math/color.h"
#include "sticker3d/bound_cube_white_ctrl.h"

class PlacedObjectHandle : public engine::Component {
public:
    static constexpr int kBlinkShowings = 6;

    engine::Ref<engine::Renderer> plane;  // the visible quad
    engine::Ref<boundCubeWhiteCtrl> boundB;
    engine::Ref<engine::GameObject> textMesh;  // the hint label
    engine::Color normalC{0, 0, 0, 0.4f};
    engine::Color blinkC{1, 1, 1, 0.4f};

    void SetColor(bool normal);
    void Blink();
    // Stops the blink: normal colour, label hidden.
    void Clicked();

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The stored key of the showing counter.
    virtual const char* TipKey() const = 0;
    // Moves to the box's top corner (maxX, maxY, the box's z).
    void FollowBox();
    void RemapHandle(const engine::CloneMap& map);

private:
    engine::Routine BlinkSequence();
    engine::RoutineHandle blink_;
};
