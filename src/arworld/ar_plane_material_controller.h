#pragma once
// The look of one detected plane: its material by mode, its colour and colour flash, its layer,
// and the shadow under placed objects with the occluder that draws the plane's mesh.

#include <memory>
#include <string>

#include "arworld/custom_planes/custom_occlusion_plane.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/renderer.h"
#include "engine/math/color.h"
#include "engine/physics/mesh_collider.h"
#include "platform/ar/ar_plane.h"


namespace Velmorant {
class ARPlaneTools;
}

namespace ARTracking {

class ARPlaneMaterialController : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> mr;  // looked up on first use
    engine::Color requestedColor{0, 0, 0, 0};
    bool inited = false;
    bool isPlayingAnimation = false;
    engine::Color AnimationTargetColor{1, 1, 1, 1};
    float halfDuration = 0.5f;
    engine::Ref<Velmorant::ARPlaneTools> arplaneTools;  // looked up on first use
    engine::Ref<engine::MeshCollider> collider;
    engine::Ref<engine::MeshFilter> planeMF;
    engine::Ref<engine::MeshFilter> occlusionMeshMF;
    engine::Ref<engine::Material> horizontalEditing, horizontalPlane, verticalEditing, verticalPlane;
    engine::Ref<engine::Material> transparentMaterial;
    bool occlusionEnabled = false;
    CustomOcclusionPlane::PlaneMode currentMode = CustomOcclusionPlane::PlaneMode::none;
    engine::Ref<platform::ar::ARPlane> thisPlane;  // looked up on first use

    void SetMode(CustomOcclusionPlane::PlaneMode newMode, bool force = false);
    void SetMaterial(engine::Material* templateMaterial);
    void SetColor(const engine::Color& c);
    void PlayColorAnimation();
    void SetLayer(int layer);
    void ActivateShadows(bool on);
    engine::Vector3 GetNormalDirection() const;
    bool IsInited() const { return inited; }
    Velmorant::ARPlaneTools* GetTools();
    // The look of a plane that has just got a custom plane: transparent, its collider off.
    void SetModeWithCustomPlane();
    // The plane's own look again, once its custom planes are gone.
    void SetStandaloneMode() { SetMode(currentMode, true); }
    // The material instance the plane draws with, or null.
    engine::Material* material() const { return instance_.get(); }

    void OnDisable() override;
    void OnDestroy() override;
    std::unique_ptr<Component> Clone() const override;
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "ARPlaneMaterialController"; }

private:
    engine::MeshRenderer* Renderer();
    bool IsVertical();
    engine::Routine Flash();
    engine::RoutineHandle flash_;
    engine::Ref<engine::Material> instance_;
};

}  // namespace ARTracking
