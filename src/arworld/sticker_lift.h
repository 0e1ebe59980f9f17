#pragma once
// The lift handle of the object in hand on planes: at the bounding box's top corner, its pivot
// turned to the AR camera, 0.02 x its camera distance in size so it keeps its size on screen. A
// touch on it (layer "lift") switches one-finger drags to lifting. Blinks on its first six
// showings ("tips-lift").

#include "arworld/placed_object_handle.h"
#include "engine/gfx/camera.h"

class stickerLift : public PlacedObjectHandle {
public:
    static constexpr const char* kTipKey = "tips-lift";

    engine::Ref<engine::Camera> arCamera;
    engine::Ref<engine::Transform> rPivot;

    void Awake() override;
    void Update() override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<stickerLift>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "stickerLift"; }

protected:
    const char* TipKey() const override { return kTipKey; }
};
