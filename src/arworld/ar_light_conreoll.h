#pragma once
// Feeds the AR camera's per-frame light estimate into the scene's main light, so that placed
// models are lit like the room. Each value of the estimate is applied only when present.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/gfx/light.h"
#include "platform/ar/ar_camera_manager.h"

class ARLightConreoll : public engine::Component {
public:
    engine::Ref<platform::ar::ARCameraManager> arm;
    // The light driven; when unset, the light on this object, looked up on the first frame.
    engine::Ref<engine::Light> mainLight;

    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<ARLightConreoll>(); }
    std::string typeName() const override { return "ARLightConreoll"; }

private:
    void FrameChanged(const platform::ar::ARCameraFrameEventArgs& frame);
    engine::Ref<platform::ar::ARCameraManager> subscribed_;
};
