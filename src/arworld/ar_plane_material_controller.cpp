/*
 * Controls how one detected plane looks and whether it can be hit. SetMode chooses a template
 * material by mode and alignment, and SetMaterial gives the renderer a private copy, so colour and
 * shadow changes stay on this plane. Once the plane tools hold custom planes, the plane's own
 * surface turns transparent, its collider goes off and the shown modes are passed on to them.
 * SetColor and the flash routine both write the copy's colour and take turns through
 * isPlayingAnimation.
 */
#include "arworld/ar_plane_material_controller.h"

#include <algorithm>

#include "arworld/custom_planes/ar_plane_tools.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace ARTracking {
using Mode = CustomOcclusionPlane::PlaneMode;

engine::MeshRenderer* ARPlaneMaterialController::Renderer() {
    if (!mr) mr = GetComponent<engine::MeshRenderer>();
    return mr.get();
}

// A missing ARPlane counts as not vertical, so the horizontal materials are used.
bool ARPlaneMaterialController::IsVertical() {
    if (!thisPlane) thisPlane = GetComponent<platform::ar::ARPlane>();
    return thisPlane && thisPlane->alignment() == platform::ar::PlaneAlignment::Vertical;
}

Velmorant::ARPlaneTools* ARPlaneMaterialController::GetTools() {
    if (!arplaneTools) arplaneTools = GetComponent<Velmorant::ARPlaneTools>();
    return arplaneTools.get();
}

// The early exit does not notice that custom planes have come or gone, so force is what applies
// the same mode again. A mode other than visualize, edit and editPlanes is recorded, but leaves
// material, collider and edit button as they are.
void ARPlaneMaterialController::SetMode(Mode newMode, bool force) {
    if (newMode == currentMode && !force) return;
    auto* tools = GetTools();
    const bool custom = tools && tools->HasCustomPlane();
    engine::Log::Info(gameObject().name() + " - " + (custom ? "True" : "False"));
    if (!thisPlane) thisPlane = GetComponent<platform::ar::ARPlane>();
    currentMode = newMode;
    const bool shown = newMode == Mode::visualize || newMode == Mode::edit || newMode == Mode::editPlanes;
    if (custom && shown) {
        if (newMode != Mode::editPlanes) tools->RemoveEditButton();
        SetModeWithCustomPlane();
        for (auto* plane : tools->GetCustomPlanes()) plane->SetPlaneMode(newMode);
        return;
    }
    const bool vertical = IsVertical();
    engine::Material* look = nullptr;
    switch (newMode) {
        case Mode::editPlanes:
            if (tools) tools->ShowEditButton();
            look = (vertical ? verticalEditing : horizontalEditing).get();
            break;
        case Mode::edit: look = (vertical ? verticalEditing : horizontalEditing).get(); break;
        case Mode::visualize: look = (vertical ? verticalPlane : horizontalPlane).get(); break;
        default: return;
    }
    if (newMode != Mode::editPlanes && tools) tools->RemoveEditButton();
    // Undoes SetModeWithCustomPlane, which switches the collider off while custom planes stand in
    // for this one.
    if (collider) collider->SetEnabled(true);
    SetMaterial(look);
}

void ARPlaneMaterialController::SetModeWithCustomPlane() {
    SetMaterial(transparentMaterial.get());
    if (collider) collider->SetEnabled(false);
}

// The component owns instance_, so the previous copy is destroyed before a new one is made;
// otherwise each mode change would leave a material behind. A null template leaves the renderer
// with no material.
void ARPlaneMaterialController::SetMaterial(engine::Material* templateMaterial) {
    auto* renderer = Renderer();
    if (!renderer) return;
    if (instance_) engine::Object::Destroy(instance_.get());
    instance_ = nullptr;
    if (templateMaterial) {
        auto& copy = engine::AssetStore::Create<engine::Material>(*templateMaterial);
        copy.SetName("NewSurfMatI");
        instance_ = &copy;
    }
    renderer->SetSharedMaterial(instance_.get());
    inited = true;
}

void ARPlaneMaterialController::SetColor(const engine::Color& c) {
    requestedColor = c;
    // During a flash the colour is only remembered, because Flash writes the same property every
    // frame and would overwrite it.
    if (!isPlayingAnimation && instance_) instance_->SetColor("_PlaneColor", c);
}

void ARPlaneMaterialController::PlayColorAnimation() {
    if (!inited || !gameObject().activeInHierarchy()) return;
    // A running flash is stopped first, so that two routines never write the colour in the same
    // frame.
    if (flash_) StopRoutine(flash_);
    flash_ = StartRoutine(Flash());
}

// The first half fades from the requested colour to the target and the second half fades back.
// With a halfDuration of 0.5, a time of 0.25 gives f = 0.5, midway between the two. The material
// is looked up anew each frame, as SetMaterial may replace it meanwhile.
engine::Routine ARPlaneMaterialController::Flash() {
    isPlayingAnimation = true;
    for (int half = 0; half < 2; ++half) {
        const engine::Color from = half == 0 ? requestedColor : AnimationTargetColor;
        const engine::Color to = half == 0 ? AnimationTargetColor : requestedColor;
        for (double t = 0; t < halfDuration; t += engine::Time::deltaTime()) {
            const float f = std::min(static_cast<float>(t / halfDuration), 1.f);
            if (instance_) instance_->SetColor("_PlaneColor", from + (to - from) * f);
            co_await engine::NextFrame{};
        }
    }
    isPlayingAnimation = false;
}

void ARPlaneMaterialController::SetLayer(int layer) {
    gameObject().layer = layer;
    if (occlusionMeshMF) occlusionMeshMF->gameObject().layer = layer;
}

void ARPlaneMaterialController::ActivateShadows(bool on) {
    if (auto* tools = GetTools(); tools && tools->HasCustomPlane()) {
        for (auto* plane : tools->GetCustomPlanes()) plane->SetShadows(on);
        return;
    }
    if (instance_) instance_->SetInt("UseShadow", on ? 1 : 0);
    if (!occlusionMeshMF) return;
    auto& occluder = occlusionMeshMF->gameObject();
    // With occlusionEnabled false, a request to switch on leaves an inactive occluder inactive.
    if (occluder.activeSelf() != on) occluder.SetActive(on && occlusionEnabled);
    if (on && planeMF) occlusionMeshMF->sharedMesh = planeMF->sharedMesh;
}

// The first vertex normal speaks for the whole mesh, which suits a flat plane. Without a mesh or
// normals the answer is world up.
engine::Vector3 ARPlaneMaterialController::GetNormalDirection() const {
    auto* filter = planeMF ? planeMF.get() : GetComponent<engine::MeshFilter>();
    if (!filter || !filter->sharedMesh || filter->sharedMesh->normals().empty()) return engine::Vector3::up;
    return transform().TransformDirection(filter->sharedMesh->normals()[0]);
}

void ARPlaneMaterialController::OnDisable() {
    StopAllRoutines();
    flash_ = {};
}

void ARPlaneMaterialController::OnDestroy() {
    if (instance_) engine::Object::Destroy(instance_.get());
}

// Only settings and references are copied. The material instance is left out, since two components
// owning it would both destroy it; the renderer and plane are looked up again on first use.
std::unique_ptr<engine::Component> ARPlaneMaterialController::Clone() const {
    auto copy = std::make_unique<ARPlaneMaterialController>();
    copy->AnimationTargetColor = AnimationTargetColor;
    copy->halfDuration = halfDuration;
    copy->arplaneTools = arplaneTools;
    copy->collider = collider;
    copy->planeMF = planeMF;
    copy->occlusionMeshMF = occlusionMeshMF;
    copy->horizontalEditing = horizontalEditing;
    copy->horizontalPlane = horizontalPlane;
    copy->verticalEditing = verticalEditing;
    copy->verticalPlane = verticalPlane;
    copy->transparentMaterial = transparentMaterial;
    copy->occlusionEnabled = occlusionEnabled;
    return copy;
}

// The copied references still name the source object's components, so they are redirected to their
// clones. The template materials are shared assets and stay as they are.
void ARPlaneMaterialController::Remap(const engine::CloneMap& map) {
    map.Remap(arplaneTools);
    map.Remap(collider);
    map.Remap(planeMF);
    map.Remap(occlusionMeshMF);
}

}  // namespace ARTracking
