/*
 * Maps a collider to a detected plane, trying an ARPlane on its object before a custom plane; with
 * neither, both pointers are null.
 */
#include "arworld/custom_planes/plane_of_collider.h"

#include "arworld/custom_planes/ar_plane_convex_custom.h"
#include "engine/physics/collider.h"

namespace Velmorant {

PlaneOfCollider ResolvePlane(const engine::Collider& collider) {
    if (auto* plane = collider.GetComponent<platform::ar::ARPlane>()) return {plane, nullptr};
    if (auto* custom = collider.GetComponent<ARPlaneConvexCustom>()) return {custom->attachedTo.get(), custom};
    return {};
}

}  // namespace Velmorant
