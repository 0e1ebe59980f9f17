#pragma once
// The plane modes and orientations every custom plane follows, and the older rectangle-shaped
// custom plane: a quad over a detected plane whose four corner handles resize it with the opposite
// corner kept, a look by mode (the custom planes' table), a shadow child, and an edit button while it
// is shown. Nothing in the application makes one.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/gfx/material.h"
#include "engine/math/vector.h"
#include "platform/ar/ar_plane.h"

namespace engine {
class MeshRenderer;
}
namespace Velmorant {
class ARPLaneEditButton;
}

class CustomOcclusionPlane : public engine::Component {
public:
    // The plane mode passed on to custom planes; the numbers equal PlanesStateManager::ARMode's.
    enum class PlaneMode { none = 0, visualize = 1, edit = 2, editPlanes = 3, occlusion = 4 };
    enum class PlaneOrientation { horizontal = 0, vertical = 1 };

    engine::Vector2 planeSize{1, 1};
    engine::Vector3 planeCenter;
    engine::Vector2 centerOffset{0, 0};
    float planeAngle = 0;  // degrees
    PlaneOrientation planeOrientation = PlaneOrientation::horizontal;
    PlaneMode planeMode = PlaneMode::none;
    engine::Ref<platform::ar::ARPlane> attachedTo;
    engine::Ref<engine::Transform> planeTransform;   // the drawn quad
    engine::Ref<engine::Transform> bPlaneTransform;  // shadow child
    std::vector<engine::Ref<engine::Transform>> corners;  // 0 top left, 1 top right, 2 bottom right, 3 bottom left
    engine::Ref<Velmorant::ARPLaneEditButton> editButton;
    engine::Ref<engine::Material> editMaterial, editHorizontalMaterial, occlusionMaterial, horizontalMaterial;
    engine::Ref<engine::Material> currentMaterial;  // own copy of the template in use
    engine::Ref<engine::GameObject> cornerTemplate;
    engine::Ref<engine::GameObject> editButtonTemplate;

    void Initialize(engine::Vector3 center, engine::Vector2 size, float angle, PlaneOrientation orientation,
                    platform::ar::ARPlane* plane);
    // Lays the quad out from size, angle and offset and, on a mode change, takes a copy of the mode's
    // material; the material's "_Tilling" and "_Offset" follow the size and offset.
    void SetPlane(PlaneMode mode);
    void SetCorners();
    // A drag (dx, dy) of corner `index` (0 to 3) in the plane's units; other indices change nothing.
    void CornerMoved(int index, engine::Vector2 drag);
    void SetEditMode();
    void SetOcclusionMode();
    void SetVisualizationMode();
    // The shadow child shows, with "UseShadow" 1, only when asked for in mode none.
    void SetShadows(bool on);
    void DestroyPlane();
    platform::ar::ARPlane* GetParentPlane() const { return attachedTo.get(); }

    void OnDestroy() override;
    std::unique_ptr<Component> Clone() const override;
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "CustomOcclusionPlane"; }

private:
    engine::MeshRenderer* QuadRenderer() const;
    void RemoveCorners();
    void RemoveButton();
    void SetMaterialCopy(engine::Material* templateMaterial);
};
