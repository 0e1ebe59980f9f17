/*
 * Assembles the touch handles for an object in hand: rotation gizmo, bounding box, lift handle,
 * near/far handle and the buttons of the placing row. BuildARHands is the entry for placement on
 * planes and stores most of these parts in the placer, while the gizmo, the box and the near/far
 * handle can also be built separately by other views. The box comes before the handles at its
 * corner, because they keep a reference to its boundCubeWhiteCtrl. Gizmo, box and handles start
 * inactive, and their visible part is kept apart from the collider that takes the touch.
 */
#include "app/scenes/ar_hands_objects.h"

#include <cmath>
#include <vector>

#include "app/scenes/ui_build.h"
#include "arworld/animation/model_controll_button.h"
#include "arworld/ar_instantiate_controller.h"
#include "arworld/close_far_ctrl.h"
#include "arworld/reflection_fix.h"
#include "arworld/rotation_object_ctrl.h"
#include "arworld/sticker_lift.h"
#include "engine/core/asset.h"
#include "engine/core/transform.h"
#include "engine/gfx/line_renderer.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/primitives.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/mesh_collider.h"
#include "platform/ar/ar_environment_probe_manager.h"
#include "sticker3d/bound_cube_white_ctrl.h"

using engine::GameObject;
using engine::Vector3;

namespace app::scenes {
namespace {
constexpr float kRingRadius = 4;  // gizmo units; the gizmo is scaled by its camera distance
// The collider uses the full width, from radius 3.6 to 4.4, while the visible line is drawn at
// half of it, 0.4, so a finger slightly beside the line still hits the ring.
constexpr float kRingWidth = 0.8f;
// Shared by the collider mesh and the drawn line, which keeps their corners at the same angles,
// 7.5 degrees apart.
constexpr int kRingSegments = 48;

// Makes a new material on each call, so recolouring one handle leaves the others as they are.
engine::Material& Flat(engine::Color colour) {
    auto& m = engine::AssetStore::Create<engine::Material>("Unlit/Color");
    m.SetColor(colour);
    return m;
}

// A point of a ring about `axis` at angle a (radians).
Vector3 OnRing(int axis, float radius, float a) {
    // The coordinate along the axis stays 0, so the ring lies in the plane the axis is normal to.
    // For axis 0 and a = 0 the point is (0, radius, 0).
    const float c = radius * std::cos(a), s = radius * std::sin(a);
    return axis == 0 ? Vector3{0, c, s} : axis == 1 ? Vector3{c, 0, s} : Vector3{c, s, 0};
}

// A flat ring touched from either side, for the handle's collider.
engine::Mesh& Annulus(int axis) {
    // Vertices go in pairs, one per angle: index 2i is on the inner edge and 2i + 1 on the outer
    // edge. The triangle indices below rely on that order.
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    for (int i = 0; i < kRingSegments; ++i) {
        const float a = 2 * 3.14159265f * static_cast<float>(i) / kRingSegments;
        vertices.push_back(OnRing(axis, kRingRadius - kRingWidth / 2, a));
        vertices.push_back(OnRing(axis, kRingRadius + kRingWidth / 2, a));
    }
    const int n = static_cast<int>(vertices.size());
    for (int i = 0; i < kRingSegments; ++i) {
        // The remainder closes the ring without repeated vertices. With 48 segments n is 96, so
        // the last segment has a = 94, b = 95, c = 96 % 96 = 0 and d = 97 % 96 = 1.
        const int a = 2 * i, b = a + 1, c = (a + 2) % n, d = (a + 3) % n;
        // Two triangles for the quad, then the same two with reversed winding, which gives the
        // ring a face on both sides.
        triangles.insert(triangles.end(), {a, b, d, a, d, c, a, d, b, a, c, d});
    }
    auto& mesh = engine::AssetStore::Create<engine::Mesh>("GizmoRing");
    mesh.SetVertices(std::move(vertices));
    mesh.SetTriangles(std::move(triangles));
    return mesh;
}

}  // namespace

rotationObjectCtrl& BuildRotationGizmo() {
    auto& gizmo = GameObject::Create("RotationGizmo");
    gizmo.SetActive(false);
    auto& ctrl = gizmo.AddComponent<rotationObjectCtrl>();
    const char* names[] = {"X", "Y", "Z"};
    // The three arrays run in step, and their index is also the axis number OnRing takes, so X, Y
    // and Z must keep the same places in each.
    engine::Ref<GameObject>* handles[] = {&ctrl.x, &ctrl.y, &ctrl.z};
    engine::Ref<engine::Renderer>* rings[] = {&ctrl.xv, &ctrl.yv, &ctrl.zv};
    for (int axis = 0; axis < 3; ++axis) {
        auto& handle = GameObject::Create(names[axis], &gizmo.transform());
        handle.layer = engine::LayerMask::NameToLayer("axis");
        handle.AddComponent<engine::MeshCollider>().sharedMesh = &Annulus(axis);
        auto& ring = GameObject::Create("Ring", &handle.transform());
        auto& line = ring.AddComponent<engine::LineRenderer>();
        // The points are in the handle's own space, so the line moves, turns and scales with the
        // gizmo.
        line.useWorldSpace = false;
        line.widthMultiplier = kRingWidth / 2;
        std::vector<Vector3> points;
        // One point more than there are segments: the 49th falls on the first and closes the line,
        // which the mesh does by wrapping its indices instead.
        for (int i = 0; i <= kRingSegments; ++i)
            points.push_back(OnRing(axis, kRingRadius, 2 * 3.14159265f * static_cast<float>(i) / kRingSegments));
        line.SetPositions(std::move(points));
        line.SetSharedMaterial(&Flat({0, 0, 0, 0.3f}));
        *handles[axis] = &handle;
        *rings[axis] = &line;
    }
    ctrl.tip = &GameObject::Create("RotationTip", &gizmo.transform());
    ctrl.tip->SetActive(false);
    return ctrl;
}

GameObject& BuildBoundingBox() {
    auto& box = GameObject::Create("BoundingBox");
    box.SetActive(false);
    box.AddComponent<boundCubeWhiteCtrl>();
    return box;
}

namespace {
stickerLift& BuildLift(boundCubeWhiteCtrl& box) {
    auto& liftObject = GameObject::Create("StickerLift");
    liftObject.SetActive(false);
    auto& lift = liftObject.AddComponent<stickerLift>();
    auto& pivot = GameObject::Create("Pivot", &liftObject.transform());
    pivot.AddComponent<engine::MeshFilter>().sharedMesh = &engine::Primitives::Quad();
    auto& quad = pivot.AddComponent<engine::MeshRenderer>();
    quad.SetSharedMaterial(&Flat({0, 0, 0, 0.4f}));
    auto& hit = GameObject::Create("Hit", &pivot.transform());
    hit.layer = engine::LayerMask::NameToLayer("lift");
    // The touch box hangs under the quad and so follows it, but sits on a layer of its own that a
    // ray can be limited to.
    hit.AddComponent<engine::BoxCollider>().size = {1.5f, 1.5f, 0.2f};
    lift.rPivot = &pivot.transform();
    lift.plane = &quad;
    lift.boundB = &box;
    lift.textMesh = &GameObject::Create("LiftHint", &liftObject.transform());
    lift.textMesh->SetActive(false);
    return lift;
}

}  // namespace

// The near/far handle of placement without planes, at the box's top corner; hidden until shown.
closeFarCtrl& BuildCloseFar(GameObject& box, engine::Camera& camera) {
    auto& handleObject = GameObject::Create("CloseFar");
    handleObject.SetActive(false);
    auto& handle = handleObject.AddComponent<closeFarCtrl>();
    auto& quadObject = GameObject::Create("Quad", &handleObject.transform());
    quadObject.AddComponent<engine::MeshFilter>().sharedMesh = &engine::Primitives::Quad();
    auto& quad = quadObject.AddComponent<engine::MeshRenderer>();
    quad.SetSharedMaterial(&Flat({0, 0, 0, 0.4f}));
    auto& hit = GameObject::Create("Hit", &quadObject.transform());
    // Same layer as the lift handle's touch box, so a ray masked to it can hit either handle.
    hit.layer = engine::LayerMask::NameToLayer("lift");
    hit.AddComponent<engine::BoxCollider>().size = {1.5f, 1.5f, 0.2f};
    handle.plane = &quad;
    handle.boundB = box.GetComponent<boundCubeWhiteCtrl>();
    handle.camera = &camera;
    handle.textMesh = &GameObject::Create("CloseFarHint", &handleObject.transform());
    handle.textMesh->SetActive(false);
    return handle;
}

// Slot 0 is centred at 0.1 of the width, slot 2 at 0.1 + 0.4 = 0.5 and slot 4 at 0.9.
engine::Button& PlacingButton(const char* name, GameObject& panel, const ui::Shows& shows, int slot, bool withLook,
                              ui::Tone tone) {
    // Five slots across the screen, centred on the shutter's height; the outer ones clear of the sides.
    auto& button = ui::MakeButton(name, panel, shows, 0.1f + 0.2f * static_cast<float>(slot), 0.1125f, 180, 150, tone);
    if (withLook) button.gameObject().AddComponent<ModelControllButton>().img = button.gameObject().GetComponent<engine::Image>();
    return button;
}

// Expects placer.arCamera to be set already, as it is copied into the lift handle here;
// BuildARPlacement sets it before the call.
void BuildARHands(ARInstantiateController& placer, GameObject& buttons, GameObject& origin) {
    // The placing panel spans its canvas, so its buttons sit along the bottom of the screen.
    ui::Fill(buttons);
    placer.moveB = &PlacingButton("Move", buttons, ui::Shows(ui::Icon::Move, "Move"), 0, true);
    placer.rotateB = &PlacingButton("Rotate", buttons, ui::Shows(ui::Icon::Rotate, "Rotate"), 3, true);

    auto& box = BuildBoundingBox();
    placer.boundingB = &box;
    placer.stickerLift = &BuildLift(*box.GetComponent<boundCubeWhiteCtrl>());
    placer.stickerLift->arCamera = placer.arCamera;
    placer.rotationAxis = &BuildRotationGizmo();

    // BuildQualityAndGalleryObjects later looks this manager up on the same object, so it has to
    // be added before that runs.
    auto& probes = origin.AddComponent<platform::ar::AREnvironmentProbeManager>();
    origin.AddComponent<reflectionFix>().ARepm = &probes;
}

}  // namespace app::scenes
