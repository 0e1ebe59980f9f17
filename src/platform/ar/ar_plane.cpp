#include "platform/ar/ar_plane.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace platform::ar {

engine::Vector3 ARPlane::center() const {
    return transform().TransformPoint({centerInPlaneSpace_.x, 0, centerInPlaneSpace_.y});
}

engine::Vector3 ARPlane::normal() const { return transform().up(); }

Pose ARPlane::pose() const { return {transform().position(), transform().rotation()}; }

void ARPlane::OnDestroy() {
    if (mesh_) engine::Object::Destroy(mesh_.get());
}

std::unique_ptr<engine::Component> ARPlane::Clone() const {
    // A template's plane carries no trackable state; the manager fills in each copy.
    auto copy = std::make_unique<ARPlane>();
    return copy;
}

}  // namespace platform::ar
