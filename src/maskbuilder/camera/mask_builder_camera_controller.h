#pragma once
// The builder's camera: the front view of the head (rotation identity, x 0, the height kept,
// 0.43 m in front of it) when the builder opens, and the square preview picture it renders.

#include <string>

#include "engine/core/component.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/texture2d.h"

namespace MaskBuilder {

class MaskBuilderCameraController : public engine::Component {
public:
    static constexpr float kFrontDistance = 0.43f;
    engine::Ref<engine::Camera> mbCamera;

    void SetFrontPosition(bool inTime);
    // The camera's picture of the head, side x side (the caller owns it); none without a camera.
    engine::Texture2D* CreatePreviewTexture(int side);

    void OnEnable() override;
    void OnDisable() override;
    std::string typeName() const override { return "MaskBuilderCameraController"; }

private:
    void OnOpen(engine::Texture*) { SetFrontPosition(false); }
};

}  // namespace MaskBuilder
