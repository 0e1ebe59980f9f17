#pragma once
// A scene camera. It renders into its target texture when the renderer runs.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"

namespace engine {

class RenderTexture;

class Camera : public Component {
public:
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;
    float depth = 0;
    int cullingMask = -1;
    Color backgroundColor{0, 0, 0, 0};
    Ref<RenderTexture> targetTexture;

    std::unique_ptr<Component> Clone() const override { return CloneAs<Camera>(); }
};

}  // namespace engine
