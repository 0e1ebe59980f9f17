/*
 * Creates the anchor objects in Start and after that only moves them. While updatePoints is set,
 * LateUpdate has the face mesh deformed into positions_ and puts each vertex anchor at its vertex,
 * while an extra anchor takes the position of its own object from extraAPoints. Ids from
 * kExtraBase upwards belong to extra anchors, so one number can name either kind in the lookups.
 * Entries of anchorPoints may have gone, which is why the loops test each one before use.
 */
#include "maskbuilder/anchors/drawing_mask_anchor_points_controller.h"

#include <algorithm>

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/renderer.h"
#include "engine/physics/sphere_collider.h"
#include "facetracking/masks/pivot_animations.h"
#include "maskbuilder/head/head_template.h"

namespace MaskBuilder {

// The strings go to the animator as trigger names, so spelling and order both matter: the position
// is the gesture id.
const char* const kFaceGestureTriggers[6] = {"reset", "blink", "openMouth", "smile", "wink", "rizeEyebrow"};

namespace {
// Blend shapes of the head mesh the gesture preview drives.
constexpr int kJawOpen = 0, kLipStretchLeft = 1, kLipStretchRight = 2;
}  // namespace

// The anchor becomes a sibling of this object, not a child, so its local scale and position are
// relative to the shared parent. The collider and the marker sphere both derive their size from
// kMarkerRadius: radius 0.004, scale 0.008.
anchorPoint& drawingMaskAnchorPointsController::MakeAnchor(const std::string& name) {
    engine::Transform* parent = transform().parent();
    auto& object = engine::GameObject::Create(name, parent);
    object.layer = kMBAnchorsLayer;
    object.transform().SetRotation(transform().rotation());
    object.transform().SetLocalScale({-1, 1, 1});
    auto& point = object.AddComponent<anchorPoint>();
    auto& collider = object.AddComponent<engine::SphereCollider>();
    collider.radius = kMarkerRadius;
    point.collider = &collider;
    auto& marker = engine::GameObject::Create("Marker", &object.transform());
    marker.layer = kMBAnchorsLayer;
    marker.transform().SetLocalScale(engine::Vector3{1, 1, 1} * (2 * kMarkerRadius));
    marker.AddComponent<engine::MeshFilter>().sharedMesh = &engine::Primitives::Sphere(12, 8);
    auto& renderer = marker.AddComponent<engine::MeshRenderer>();
    if (markerMaterial) renderer.SetSharedMaterial(markerMaterial.get());
    renderer.SetEnabled(false);  // shown while an object is being placed
    point.mr = &renderer;
    return point;
}

bool drawingMaskAnchorPointsController::IsEyeId(int id) const {
    return std::find(eyeIds.begin(), eyeIds.end(), id) != eyeIds.end();
}

void drawingMaskAnchorPointsController::Start() {
    if (!smr) smr = GetComponent<engine::SkinnedMeshRenderer>();
    anchorPoints.clear();
    for (const AnchorPointData& row : anchorPointsVerts) {
        anchorPoint& point = MakeAnchor("AnchorPoint-" + std::to_string(row.MeshVertexIndex));
        point.Initialize(row.MeshVertexIndex, row.MirroredMeshVertexIndex);
        anchorPoints.emplace_back(&point);
    }
    for (size_t j = 0; j < extraAPoints.size(); ++j) {
        const int id = kExtraBase + static_cast<int>(j);
        anchorPoint& point = MakeAnchor("AnchorPoint-" + std::to_string(id));
        // mirroredGOindex is a row of extraAPoints and has to become an id: row 1 mirrored by row
        // 0 gets id 100001 and mirror 100000. A negative index stays -1, not 99999.
        const int mirror = extraAPoints[j].mirroredGOindex;
        point.InitializeExtra(id, mirror < 0 ? -1 : kExtraBase + mirror);
        anchorPoints.emplace_back(&point);
    }
    updatePoints = true;
    // Places the anchors at once, so they do not sit at their creation position until the next
    // LateUpdate.
    UpdateAnchorPoints();
}

void drawingMaskAnchorPointsController::LateUpdate() {
    if (updatePoints) UpdateAnchorPoints();
}

void drawingMaskAnchorPointsController::UpdateAnchorPoints() {
    engine::SkinnedMeshRenderer* face = smr.get();
    bool world = false;
    // Emptied first so that without a face mesh no positions of an earlier frame are used; vertex
    // anchors then fail the range check below and stay where they are.
    positions_.clear();
    // The result tells which space the positions are in: true means world, false means local to
    // the face, to be transformed further down.
    if (face && face->sharedMesh) world = face->Deform(positions_, normals_);
    const engine::Quaternion turn = transform().rotation();
    for (const auto& ref : anchorPoints) {
        anchorPoint* point = ref.get();
        if (!point) continue;
        engine::Transform& t = point->transform();
        // A negative vertex id marks an extra anchor. An extra id below kExtraBase would turn into
        // a huge unsigned row and be skipped by the range check.
        if (point->GetID() < 0) {
            const size_t row = static_cast<size_t>(point->GetExtraID() - kExtraBase);
            if (row >= extraAPoints.size() || !extraAPoints[row].GO) continue;
            t.SetPosition(extraAPoints[row].GO->transform().position());
            // Shifted by the occluder as the worn mask shifts its extra anchors.
            t.SetLocalPosition(t.localPosition() - FaceTracker::ExtraAnchorShift(occluder ? &occluder->transform() : nullptr));
        } else {
            const size_t v = static_cast<size_t>(point->GetID());
            if (v >= positions_.size()) {
                if (!warnedRange_) engine::Log::Warning("anchor points: vertex " + std::to_string(v) + " is not on the head mesh");
                // One flag serves all anchors, so the log gets a single warning instead of one per
                // anchor and frame.
                warnedRange_ = true;
                continue;
            }
            t.SetPosition(world ? positions_[v] : face->transform().TransformPoint(positions_[v]));
            t.SetRotation(turn);
            // The anchor ends at its vertex plus pointOffset, and the ids in eyeIds (7 and 29 by
            // default) get eyesShift on top.
            t.Translate(pointOffset);
            if (IsEyeId(point->GetID())) t.Translate(eyesShift);
        }
        t.SetRotation(turn);
    }
}

anchorPoint* drawingMaskAnchorPointsController::GetAnchorPointByID(int id) const {
    // Extra anchors report a negative vertex id, so searching for -1 could otherwise match one of
    // them.
    if (id < 0) return nullptr;
    for (const auto& ref : anchorPoints)
        if (anchorPoint* p = ref.get(); p && (p->GetID() == id || p->GetExtraID() == id)) return p;
    return nullptr;
}

anchorPoint* drawingMaskAnchorPointsController::GetNearestAnchorPoint(const engine::Vector3& world) const {
    anchorPoint* best = nullptr;
    float bestDistance = 0;
    for (const auto& ref : anchorPoints) {
        anchorPoint* p = ref.get();
        if (!p) continue;
        const float d = (p->transform().position() - world).magnitude();
        // A null best means nothing has been measured yet, so the initial distance of 0 is not
        // compared.
        if (!best || d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

void drawingMaskAnchorPointsController::ActivatePreviewSate(int gesture) {
    // Anything outside 1 to 5 becomes 0, the reset: gesture 7 plays "reset".
    const int g = gesture >= 1 && gesture <= 5 ? gesture : 0;
    if (auto* animator = mainFaceAnim.get()) {
        // All triggers are cleared before one is set, so an earlier gesture still pending cannot
        // play as well.
        for (const char* trigger : kFaceGestureTriggers) animator->ResetTrigger(trigger);
        animator->SetTrigger(kFaceGestureTriggers[g]);
    }
    // The face model has mouth shapes only; the other gestures are recorded on the animator.
    if (auto* face = smr.get()) {
        // Every shape is written on each call, so the previous gesture's shape goes away: after a
        // smile, a wink sets all three to 0.
        face->SetBlendShapeWeight(kJawOpen, g == 2 ? 100 : 0);
        face->SetBlendShapeWeight(kLipStretchLeft, g == 3 ? 100 : 0);
        face->SetBlendShapeWeight(kLipStretchRight, g == 3 ? 100 : 0);
    }
}

// Points the references at the copies after cloning. anchorPoints is left out because Start clears
// and refills it.
void drawingMaskAnchorPointsController::Remap(const engine::CloneMap& map) {
    for (auto& row : extraAPoints) {
        map.Remap(row.GO);
        map.Remap(row.ARkitGO);
    }
    map.Remap(smr);
    map.Remap(paintFace);
    map.Remap(occluder);
    map.Remap(mainFaceAnim);
}

}  // namespace MaskBuilder
