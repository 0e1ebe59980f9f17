#pragma once
// The near/far handle of placement without planes: at the bounding box's top corner and, farther
// than 0.3 m from its camera, scaled so that its quad is a tenth of the screen wide (left alone
// while any part of it is off the screen). Blinks on its first six showings ("tips-lift1").

#include "arworld/placed_object_handle.h"
#include "engine/gfx/camera.h"

class closeFarCtrl : public PlacedObjectHandle {
public:
    static constexpr const char* kTipKey = "tips-lift1";
    static constexpr float kNearest = 0.3f;

    engine::Ref<engine::Camera> camera;

    void Update() override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<closeFarCtrl>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "closeFarCtrl"; }

protected:
    const char* TipKey() const override { return kTipKey; }
};
