/*
 * Builds the templates for editing detected planes: an edit button, a corner handle and a custom
 * plane, each an inactive child of the holder. They are made from the inside out, since the custom
 * plane stores the corner's address and the tools component added last to the plane template
 * stores those of the button and the custom plane. The helpers give each touchable part its mesh,
 * material, layer and collider. A separate function builds the edit screen and leaves its panel
 * and button in the placer's fields.
 */
#include "app/scenes/plane_tools_objects.h"

#include "app/scenes/ui_build.h"
#include "arworld/ar_instantiate_controller.h"
#include "arworld/ar_plane_material_controller.h"
#include "arworld/custom_planes/ar_plane_convex_custom.h"
#include "arworld/custom_planes/ar_plane_edit_button.h"
#include "arworld/custom_planes/ar_plane_tools.h"
#include "arworld/custom_planes/custom_occlusion_corner.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/renderer.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"

namespace app::scenes {
using engine::GameObject;

namespace {
// Each call creates a material of its own, even for equal colours, so changing one look later does
// not recolour another.
engine::Material& Look(const char* name, engine::Color colour) {
    auto& m = engine::AssetStore::Create<engine::Material>("Ostrel/ARPlane");
    m.SetName(name);
    m.SetColor("_PlaneColor", colour);
    return m;
}

// A visible, touchable part on "arPlanesBlue": a mesh with its look and a sphere to hit.
GameObject& TouchPart(const char* name, GameObject& parent, engine::Mesh& mesh, engine::Material& look, float size) {
    // The mesh and the collider sit on this one object, so the scale sets what is seen and what
    // can be touched together. The layer goes on the part alone; its parent keeps the layer it
    // had.
    auto& part = GameObject::Create(name, &parent.transform());
    part.layer = engine::LayerMask::NameToLayer("arPlanesBlue");
    part.transform().SetLocalScale({size, size, size});
    part.AddComponent<engine::MeshFilter>().sharedMesh = &mesh;
    part.AddComponent<engine::MeshRenderer>().SetSharedMaterial(&look);
    part.AddComponent<engine::SphereCollider>();
    return part;
}
}  // namespace

void BuildPlaneTools(GameObject& planeTemplate, GameObject& holder, engine::Camera& arCamera) {
    const int blue = engine::LayerMask::NameToLayer("arPlanesBlue");

    // The button floats a little over the middle of the plane; its disc faces the camera.
    auto& button = GameObject::Create("ARPlaneEditButton", &holder.transform());
    button.transform().SetLocalPosition({0, 0.05f, 0});
    auto& disc = TouchPart("Button", button, engine::Primitives::Sphere(), Look("EditButton", {0.15f, 0.45f, 1, 0.95f}), 0.15f);
    auto& edit = button.AddComponent<Velmorant::ARPLaneEditButton>();
    // The component sits on the root and the visible disc is its child, so the disc can be
    // switched or turned without touching the object that carries the logic.
    edit.buttonObject = &disc;
    edit.viewCamera = &arCamera;
    button.SetActive(false);

    // A corner handle: twice its camera distance in scale, so the 2 cm ball shows 4 cm wide per metre.
    auto& corner = GameObject::Create("CustomOcclusionCorner", &holder.transform());
    TouchPart("Handle", corner, engine::Primitives::Sphere(), Look("CornerHandle", {1, 0.55f, 0.1f, 1}), 0.02f);
    corner.AddComponent<Velmorant::CustomOcclusionCorner>().viewCamera = &arCamera;
    corner.SetActive(false);

    auto& custom = GameObject::Create("ARPlaneConvexCustom", &holder.transform());
    custom.layer = blue;
    // Neither this filter nor the collider below gets a mesh here: the template has no outline of
    // its own, and a plane's shape has to be supplied later.
    custom.AddComponent<engine::MeshFilter>();
    auto& customLook = custom.AddComponent<engine::MeshRenderer>();
    custom.AddComponent<engine::MeshCollider>();
    auto& shadow = GameObject::Create("Shadow", &custom.transform());
    shadow.layer = blue;
    shadow.AddComponent<engine::MeshFilter>();
    shadow.AddComponent<engine::MeshRenderer>().SetSharedMaterial(&Look("CustomPlaneShadow", {0, 0, 0, 0.3f}));
    // The shadow is switched off in its own right, so activating a custom plane does not bring its
    // shadow up; that takes a separate call on this child.
    shadow.SetActive(false);
    auto& plane = custom.AddComponent<Velmorant::ARPlaneConvexCustom>();
    plane.bPlaneTransform = &shadow.transform();
    // The vertical and horizontal edit looks share one colour but are two materials, so each can
    // be adjusted alone.
    plane.editMaterial = &Look("CustomPlaneEditVertical", {0.35f, 0.9f, 0.5f, 0.6f});
    plane.editHorizontalMaterial = &Look("CustomPlaneEdit", {0.35f, 0.9f, 0.5f, 0.6f});
    // The look a new custom plane keeps until the planes' mode next changes.
    customLook.SetSharedMaterial(&Look("CustomPlaneNew", {0.35f, 0.9f, 0.5f, 0.6f}));
    // Both occlusion looks pass a plane colour with alpha 0, against 0.6 for the edit looks.
    plane.occlusionMaterial = &Look("CustomPlaneOcclusionVertical", {0, 0, 0, 0});
    plane.horizontalMaterial = &Look("CustomPlaneOcclusion", {0, 0, 0, 0});
    plane.cornerTemplate = &corner;
    plane.viewCamera = &arCamera;
    custom.SetActive(false);

    auto& tools = planeTemplate.AddComponent<Velmorant::ARPlaneTools>();
    tools.ToolsEnabled = true;
    tools.editButtonTemplate = &button;
    tools.customPlaneTemplate = &custom;
    // The material controller is optional: a plane template without one still gets its tools, but
    // no look for a plane lying under a custom one. The link back to the tools is set here because
    // the tools component did not exist before this call.
    if (auto* look = planeTemplate.GetComponent<ARTracking::ARPlaneMaterialController>()) {
        look->arplaneTools = &tools;
        look->transparentMaterial = &Look("PlaneUnderCustomPlane", {1, 1, 1, 0});
    }
}

// Only fills the placer's two fields and adds no click handler, so ending the edit mode is left to
// code that uses the stored button. The button spans 0.35 to 0.65 of the panel's width, which
// centres it at 0.5.
void BuildEnvironmentEditPanel(GameObject& canvas, ARInstantiateController& placer) {
    auto& panel = ui::Panel("EnviromentEditPanel", canvas);
    auto& done = ui::Span(ui::Ui("Done", panel), {0.35f, 0.05f}, {0.65f, 0.12f});
    placer.ExitEnviromentEditModeB = &done.AddComponent<engine::Button>();
    ui::style::ControlLook(done, ui::Shows(ui::Icon::Check, "Done"), ui::Tone::Accent);
    placer.EnviromentEditPanel = &panel;
}

}  // namespace app::scenes
