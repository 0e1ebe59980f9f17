/*
 * Keeps a rectangular plane's quad, material, corner handles and edit button in step with its
 * size, offset and mode. The mode setters go through SetPlane, which lays out the quad and swaps
 * the material, and then make or remove the handles and button. Corner drags come in through
 * CornerMoved, which changes size and offset and runs the same layout again. The handles, the
 * button and the material copy belong to this component and go with it.
 */
#include "arworld/custom_planes/custom_occlusion_plane.h"

#include "arworld/custom_planes/ar_plane_edit_button.h"
#include "arworld/custom_planes/custom_occlusion_corner.h"
#include "engine/core/asset.h"
#include "engine/core/clone_map.h"
#include "engine/core/transform.h"
#include "engine/gfx/renderer.h"

using Mode = CustomOcclusionPlane::PlaneMode;

void CustomOcclusionPlane::Initialize(engine::Vector3 center, engine::Vector2 size, float angle,
                                      PlaneOrientation orientation, platform::ar::ARPlane* plane) {
    planeCenter = center;
    planeSize = size;
    planeAngle = angle;
    planeOrientation = orientation;
    attachedTo = plane;
    SetPlane(Mode::edit);
    SetCorners();
}

engine::MeshRenderer* CustomOcclusionPlane::QuadRenderer() const {
    return planeTransform ? planeTransform->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
}

// Each plane needs its own copy because SetPlane writes its size and offset into it. The old copy
// is destroyed before the reference is replaced; a null template leaves the plane and its renderer
// with no material.
void CustomOcclusionPlane::SetMaterialCopy(engine::Material* templateMaterial) {
    if (currentMaterial) engine::Object::Destroy(currentMaterial.get());
    currentMaterial = nullptr;
    if (templateMaterial) currentMaterial = &engine::AssetStore::Create<engine::Material>(*templateMaterial);
    if (auto* renderer = QuadRenderer()) renderer->SetSharedMaterial(currentMaterial.get());
}

void CustomOcclusionPlane::SetPlane(PlaneMode mode) {
    if (planeTransform) {
        planeTransform->SetLocalScale({planeSize.x, planeSize.y, 1});
        planeTransform->SetLocalEulerAngles({0, 0, planeAngle});
        planeTransform->SetLocalPosition({centerOffset.x, centerOffset.y, 0});
    }
    // Repeated calls in one mode, as during a drag, keep the same copy. A change between
    // visualize, edit and editPlanes still makes a new one, though they share a template.
    if (mode != planeMode) {
        const bool vertical = planeOrientation == PlaneOrientation::vertical;
        switch (mode) {
            case Mode::none: SetMaterialCopy(nullptr); break;
            case Mode::visualize:
            case Mode::edit:
            case Mode::editPlanes: SetMaterialCopy((vertical ? editMaterial : editHorizontalMaterial).get()); break;
            case Mode::occlusion: SetMaterialCopy((vertical ? occlusionMaterial : horizontalMaterial).get()); break;
        }
    }
    // Outside the mode check, since a drag changes size and offset without changing the mode.
    if (currentMaterial) {
        currentMaterial->SetVector("_Tilling", {planeSize.x, planeSize.y, 0, 0});
        currentMaterial->SetVector("_Offset", {-centerOffset.x, -centerOffset.y, 0, 0});
    }
    planeMode = mode;
}

void CustomOcclusionPlane::SetCorners() {
    const float halfX = planeSize.x / 2, halfY = planeSize.y / 2;
    // For size (2, 1) and offset (0.5, 0), corner 0 lies at (-0.5, 0.5) and corner 2 at (1.5,
    // -0.5).
    const engine::Vector3 places[4] = {{centerOffset.x - halfX, centerOffset.y + halfY, 0},
                                       {centerOffset.x + halfX, centerOffset.y + halfY, 0},
                                       {centerOffset.x + halfX, centerOffset.y - halfY, 0},
                                       {centerOffset.x - halfX, centerOffset.y - halfY, 0}};
    corners.resize(4);
    for (int i = 0; i < 4; ++i) {
        // Existing handles are only moved, so the one being dragged survives; an empty slot
        // without a template stays empty.
        if (!corners[i]) {
            if (!cornerTemplate) continue;
            auto& handle = engine::GameObject::Instantiate(*cornerTemplate, &transform());
            handle.SetActive(true);
            auto* corner = handle.GetComponent<Velmorant::CustomOcclusionCorner>();
            if (!corner) corner = &handle.AddComponent<Velmorant::CustomOcclusionCorner>();
            corner->parentPlane = this;
            corner->cornerIndex = i;
            corners[i] = &handle.transform();
        }
        corners[i]->SetLocalPosition(places[i]);
    }
}

void CustomOcclusionPlane::CornerMoved(int index, engine::Vector2 drag) {
    // Half the drag goes into the size and a quarter into the offset: the opposite corner stays.
    static constexpr float kSizeSign[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    if (index < 0 || index > 3) return;
    centerOffset = centerOffset + drag / 4;
    // Dragging corner 1 of a 1 by 1 plane at offset 0 by (0.4, 0.2) gives offset (0.1, 0.05) and
    // size (1.2, 1.1): the left edge stays at 0.1 - 0.6 = -0.5 and the bottom at 0.05 - 0.55 =
    // -0.5.
    planeSize = {planeSize.x + kSizeSign[index][0] * drag.x / 2, planeSize.y + kSizeSign[index][1] * drag.y / 2};
    SetPlane(Mode::edit);
    SetCorners();
}

void CustomOcclusionPlane::SetEditMode() {
    SetPlane(Mode::edit);
    SetCorners();
    RemoveButton();
    if (bPlaneTransform) bPlaneTransform->gameObject().SetActive(false);
}

void CustomOcclusionPlane::SetOcclusionMode() {
    SetPlane(Mode::occlusion);
    RemoveCorners();
    RemoveButton();
}

void CustomOcclusionPlane::SetVisualizationMode() {
    SetPlane(Mode::visualize);
    RemoveCorners();
    if (editButton || !editButtonTemplate) return;
    auto& made = engine::GameObject::Instantiate(*editButtonTemplate, &transform());
    made.SetActive(true);
    auto* button = made.GetComponent<Velmorant::ARPLaneEditButton>();
    if (!button) button = &made.AddComponent<Velmorant::ARPLaneEditButton>();
    button->Initialize(*this);
    editButton = button;
}

// Reads the mode as it stands, so the mode has to be set first.
void CustomOcclusionPlane::SetShadows(bool on) {
    const bool shown = on && planeMode == Mode::none;
    if (bPlaneTransform) bPlaneTransform->gameObject().SetActive(shown);
    if (currentMaterial) currentMaterial->SetInt("UseShadow", shown ? 1 : 0);
}

void CustomOcclusionPlane::RemoveCorners() {
    for (auto& handle : corners)
        if (handle) engine::Object::Destroy(&handle->gameObject());
    // Emptied as well, so the next SetCorners makes new handles.
    corners.clear();
}

void CustomOcclusionPlane::RemoveButton() {
    if (editButton) engine::Object::Destroy(&editButton->gameObject());
    editButton = nullptr;
}

void CustomOcclusionPlane::DestroyPlane() {
    RemoveCorners();
    RemoveButton();
    // Only the copy is destroyed; the mode templates are shared with clones.
    if (currentMaterial) engine::Object::Destroy(currentMaterial.get());
    currentMaterial = nullptr;
}

void CustomOcclusionPlane::OnDestroy() { DestroyPlane(); }

// The handles, button, material copy, mode and attached plane are not copied. The clone starts in
// mode none and takes its own material on its first change to another mode; sharing
// currentMaterial would let one plane destroy the other's.
std::unique_ptr<engine::Component> CustomOcclusionPlane::Clone() const {
    auto copy = std::make_unique<CustomOcclusionPlane>();
    copy->planeSize = planeSize;
    copy->centerOffset = centerOffset;
    copy->planeAngle = planeAngle;
    copy->planeOrientation = planeOrientation;
    copy->planeTransform = planeTransform;
    copy->bPlaneTransform = bPlaneTransform;
    copy->editMaterial = editMaterial;
    copy->editHorizontalMaterial = editHorizontalMaterial;
    copy->occlusionMaterial = occlusionMaterial;
    copy->horizontalMaterial = horizontalMaterial;
    copy->cornerTemplate = cornerTemplate;
    copy->editButtonTemplate = editButtonTemplate;
    return copy;
}

// After Clone these two still point at the source's quad and shadow child; the map redirects them
// to the copy's own.
void CustomOcclusionPlane::Remap(const engine::CloneMap& map) {
    map.Remap(planeTransform);
    map.Remap(bPlaneTransform);
}
