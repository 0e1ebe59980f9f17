/*
 * Classifies the detected planes as placeable or not and shows the outcome as layer and colour.
 * Once Enable has subscribed, each planesChanged event runs UpdatePlanesColorsAndPos over all
 * trackables. The arPlanesBlue layer it assigns is the state the other methods build on:
 * SetPlanesMode changes the planes on it, and ActivateShadowsForPlanes looks there for the surface
 * under each object.
 */
#include "arworld/planes_state_manager.h"

#include <algorithm>
#include <cmath>

#include "arworld/ar_objects_data.h"
#include "arworld/custom_planes/ar_plane_tools.h"
#include "arworld/custom_planes/plane_of_collider.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/gfx/renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"

namespace ARTracking {
using platform::ar::ARPlane;
using platform::ar::PlaneAlignment;

namespace {
int Layer(const char* name) { return engine::LayerMask::NameToLayer(name); }

// The plane's own colliders: its object and everything under it.
bool BelongsTo(const engine::Collider& collider, const ARPlane& plane) {
    return collider.transform().IsChildOf(plane.transform());
}

// Union of the renderer bounds under the object, from a zero box at its position.
engine::Bounds RenderBounds(engine::GameObject& go) {
    // An object without renderers gives back this zero box, so its centre is the object's
    // position.
    engine::Bounds b(go.transform().position(), engine::Vector3::zero);
    for (auto* r : go.GetComponentsInChildren<engine::Renderer>()) b.Encapsulate(r->bounds());
    return b;
}
}  // namespace

void PlanesStateManager::Enable(bool enable) {
    // A repeated call with the same value is ignored, which prevents a double subscription.
    // Without a manager subscribed_ stays as it was, so a later call can still take effect.
    if (!arplaneManager || enable == subscribed_) return;
    subscribed_ = enable;
    if (enable) arplaneManager->planesChanged.Add(this, &PlanesStateManager::OnPlanesChanged);
    else arplaneManager->planesChanged.Remove(this, &PlanesStateManager::OnPlanesChanged);
}

void PlanesStateManager::OnPlanesChanged(const platform::ar::ARPlanesChangedEventArgs&) { UpdatePlanesColorsAndPos(); }

void PlanesStateManager::UpdatePlanesColorsAndPos() {
    if (!arplaneManager) return;
    std::vector<ARPlane*> planes = arplaneManager->trackables();
    if (planes.empty()) return;
    // The height range covers the non-vertical planes. If there are none, range is -20000, but the
    // vertical branch ends each pass before it is read.
    float highest = -10000, lowest = 10000;
    for (auto* p : planes) {
        if (p->alignment() == PlaneAlignment::Vertical) continue;
        const float y = p->transform().position().y;
        highest = std::max(highest, y);
        lowest = std::min(lowest, y);
    }
    const float range = highest - lowest;
    // Working from the bottom up matters for the shelf test: the ray cast down from a plane looks
    // for the blue layer, so the lower planes must have received their layer already.
    std::stable_sort(planes.begin(), planes.end(), [](ARPlane* a, ARPlane* b) {
        return a->transform().position().y < b->transform().position().y;
    });
    const int blue = Layer("arPlanesBlue"), red = Layer("arPlanesRed");
    for (ARPlane* plane : planes) {
        const engine::Vector2 size = plane->size();
        const float minSide = std::min(size.x, size.y);
        const float area = size.x * size.y;
        auto* look = plane->GetComponent<ARPlaneMaterialController>();
        if (!look) continue;
        // The mode goes over by number, so ARMode and PlaneMode have to number their modes alike.
        // With none, each plane keeps the mode it has.
        if (currentMode != ARMode::none) look->SetMode(static_cast<CustomOcclusionPlane::PlaneMode>(currentMode));
        const bool subsumed = plane->subsumedBy() != nullptr;
        auto* tools = look->GetTools();
        // A plane taken in by another hands its custom planes to the one that took it in.
        if (subsumed && tools && tools->HasCustomPlane())
            if (auto* other = plane->subsumedBy()->GetComponent<Velmorant::ARPlaneTools>()) tools->TransferPlanes(*other);
        if (plane->alignment() == PlaneAlignment::Vertical) {
            // With a restrictionCoef of 1 the area must exceed 1 and the shorter side 0.4: 3 by
            // 0.5 passes, while 5 by 0.3 fails on its side despite an area of 1.5.
            const bool placeable = !subsumed && area > restrictionCoef && minSide > 0.4f * restrictionCoef;
            look->SetLayer(placeable ? blue : red);
            look->SetColor(placeable ? highC : redC);
            if (!placeable && tools) {
                tools->RemoveEditButton();
                tools->RemoveCustomPlanes();
            }
            continue;
        }
        const float y = plane->transform().position().y;
        // Guards the division when all non-vertical planes share one height. Otherwise, heights of
        // 0, 0.25 and 1 give t = 0, 0.25 and 1, blending from lowC to highC.
        if (range != 0) {
            const float t = std::clamp((y - lowest) / range, 0.f, 1.f);
            look->SetColor(lowC + (highC - lowC) * t);
        } else {
            look->SetColor(highC);
        }
        const engine::Vector3 n = look->GetNormalDirection();
        // A zero normal has no direction to measure and counts as level. A normal pointing down is
        // 180 degrees from up and fails.
        const bool level = n.sqrMagnitude() < 1e-15f || engine::Vector3::Angle(n, engine::Vector3::up) < 45;
        // These limits are lower than for vertical planes: with a restrictionCoef of 1, a plane of
        // 0.6 by 0.4 passes with side 0.4 > 0.3 and area 0.24 > 0.15.
        const bool placeable = !subsumed && level && minSide > 0.3f * restrictionCoef && area > 0.15f * restrictionCoef;
        if (!placeable) {
            look->SetLayer(red);
            look->SetColor(redC);
            if (tools) tools->RemoveEditButton();
            // Handed over above: the plane's own look again.
            if (subsumed && tools) tools->RemoveCustomPlanes();
            continue;
        }
        // Planes with an area up to 1 skip the shelf test and stay blue even when another
        // placeable plane lies beneath.
        if (area <= 1) {
            look->SetLayer(blue);
            continue;
        }
        // Another placeable plane just below makes this one a shelf over it; the plane's own
        // colliders, where the ray starts, do not count.
        bool below = false;
        // All hits are needed, since the plane may still be on the blue layer from an earlier pass
        // and its own collider could come first. The ray's length grows with restrictionCoef.
        for (const auto& hit : engine::Physics::RaycastAll(engine::Ray(plane->center(), engine::Vector3::down),
                                                           minPlaneDistance * restrictionCoef, 1 << blue))
            if (hit.collider && !BelongsTo(*hit.collider, *plane)) below = true;
        // A shelf changes its layer only; it keeps the height colour set above and its custom
        // planes.
        look->SetLayer(below ? red : blue);
        if (below && tools) tools->RemoveEditButton();
    }
}

void PlanesStateManager::SetPlanesMode(ARMode mode) {
    // Stored before the early return, so the next UpdatePlanesColorsAndPos works with it. That
    // update also gives the mode to planes skipped below for not being blue.
    currentMode = mode;
    if (!arplaneManager || mode == ARMode::none) return;
    const int blue = Layer("arPlanesBlue");
    for (ARPlane* plane : arplaneManager->trackables()) {
        if (plane->gameObject().layer != blue) continue;
        if (auto* look = plane->GetComponent<ARPlaneMaterialController>())
            look->SetMode(static_cast<CustomOcclusionPlane::PlaneMode>(mode));
    }
}

void PlanesStateManager::ActivateShadowsForPlanes(const std::vector<engine::GameObject*>* placedObjects) {
    if (!placedObjects || !arplaneManager) return;
    // The planes' own shadows go off first, so a plane that no longer has an object on it does not
    // keep them.
    for (ARPlane* plane : arplaneManager->trackables())
        if (auto* look = plane->GetComponent<ARPlaneMaterialController>()) look->ActivateShadows(false);
    const int blue = Layer("arPlanesBlue");
    for (engine::GameObject* placed : *placedObjects) {
        if (!placed) continue;
        const engine::Bounds b = RenderBounds(*placed);
        const auto* record = placed->GetComponent<Velmorant::ARObjectController>();
        // Without a record the foot is the underside of the bounds: centre height 1 and size 0.6
        // give 1 - 0.3 = 0.7.
        const float foot = record ? record->fixationPoint.y : b.center.y - b.size().y / 2;
        const engine::Vector3 at{b.center.x, foot, b.center.z};
        bool found = false;
        for (engine::Collider* c : engine::Physics::OverlapSphere(at, 0.2f)) {
            if (c->gameObject().layer != blue) continue;
            const auto resolved = Velmorant::ResolvePlane(*c);
            if (!resolved.plane) continue;
            if (resolved.custom) resolved.custom->SetShadows(true);
            // A vertical plane near the foot does not end the search, because the object may still
            // stand on a level one. Its custom plane, if hit, has already got its shadows.
            if (resolved.plane->alignment() == PlaneAlignment::Vertical) continue;
            if (auto* look = c->GetComponent<ARPlaneMaterialController>()) look->ActivateShadows(true);
            found = true;
            break;
        }
        if (found) continue;
        // Nothing level lies within 0.2 of the foot, so the blue surface straight below takes the
        // shadow, however far down. The hit may be a plane or a custom plane, and each has its own
        // switch.
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(engine::Ray(at, engine::Vector3::down), hit, engine::Mathf::Infinity, 1 << blue))
        {
            if (auto* look = hit.collider->GetComponent<ARPlaneMaterialController>())
                look->ActivateShadows(true);
            else if (auto* custom = hit.collider->GetComponent<Velmorant::ARPlaneConvexCustom>())
                custom->SetShadows(true);
        }
    }
}

}  // namespace ARTracking
