#pragma once
// Keeps the detected planes' mode and, on every planes-changed event, sorts each plane into
// placeable (layer "arPlanesBlue") or not ("arPlanesRed") and colours it: placeable horizontal
// planes by their height among the others, from lowC to highC, the rest redC. In visualize mode the
// planes under placed objects show their shadow.

#include <vector>

#include "arworld/ar_plane_material_controller.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "platform/ar/ar_plane_manager.h"

namespace ARTracking {

class PlanesStateManager : public engine::Component {
public:
    enum class ARMode { none = 0, visualize = 1, edit = 2, editPlanes = 3 };

    engine::Ref<platform::ar::ARPlaneManager> arplaneManager;
    engine::Color highC{0.2f, 0.6f, 1, 0.6f};
    engine::Color lowC{0.1f, 0.2f, 0.9f, 0.6f};
    float minPlaneDistance = 0.15f;
    engine::Color redC{1, 0, 0, 1};
    ARMode currentMode = ARMode::none;
    float restrictionCoef = 1;

    void Awake() override { restrictionCoef = 1; }

    void Enable(bool enable);
    void OnPlanesChanged(const platform::ar::ARPlanesChangedEventArgs& change);
    void UpdatePlanesColorsAndPos();
    void SetPlanesMode(ARMode mode);
    void SetPlanesState(ARMode mode) { currentMode = mode; }
    bool IsVisualizeMode() const { return currentMode == ARMode::visualize; }
    bool IsEditMode() const { return currentMode == ARMode::edit; }
    bool IsPlanesEditMode() const { return currentMode == ARMode::editPlanes; }
    void ActivateShadowsForPlanes(const std::vector<engine::GameObject*>* placedObjects);

    std::unique_ptr<Component> Clone() const override { return CloneAs<PlanesStateManager>(); }
    std::string typeName() const override { return "PlanesStateManager"; }

private:
    bool subscribed_ = false;
};

}  // namespace ARTracking
