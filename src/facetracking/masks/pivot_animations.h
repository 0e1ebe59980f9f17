#pragma once
// What the mask builder and the face-mask engine share about user masks' objects: the built-in
// pivot animations (made once, legacy clips on the default-animation pivot), the head-space
// points of the extra anchors, in table order, and the head occluder that shifts them.

#include <array>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "facetracking/document/mask_document.h"

namespace FaceTracker {

inline constexpr const char* kStaticPivotAnimation = "None (Static Model)";

// "None (Static Model)" (still, not loopable), "Spin" (one turn about y in 2 s), "Bounce" and
// "Pulse" (loopable). The clips touch rotation and scale only: the pivot's position is the layer's
// offset.
const std::vector<maskLayerObjectAnimation>& BuiltInPivotAnimations();

// Extra anchors in head space: 0 top of head, 1 left ear, 2 right ear, 3 under the chin; the index
// of each one's mirror (-1 none).
struct ExtraAnchorPlace {
    engine::Vector3 position;
    int mirror = -1;
};
const std::array<ExtraAnchorPlace, 4>& ExtraAnchorPlaces();

// What an extra anchor's local position loses against its head point: the head occluder's local
// position plus (0, 0, -0.003); nothing without an occluder.
engine::Vector3 ExtraAnchorShift(const engine::Transform* occluder);

// Semi-axes of an ellipsoid about the head's origin that every face vertex lies outside of.
engine::Vector3 HeadOccluderSemiAxes(const std::vector<engine::Vector3>& face);

// Re-adds the named clip with the wanted wrap (loop or once) and plays it as the component's clip;
// false when the component has no such clip.
bool PlayClipNamed(engine::Animation& animation, const std::string& name, bool loop);

}  // namespace FaceTracker
