#pragma once
// Glow on one camera: while on, the camera draws into a half-size working picture, which is
// blurred down and up again and combined into the target the camera had when its render began,
// bright parts spilling a halo over their surroundings. Works for every render of the camera:
// live, photos and recordings.

#include "engine/core/component.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"

class FastMobileBloom : public engine::Component, public engine::CameraRenderCallbacks {
public:
    static constexpr const char* kShaderName = "Hidden/FastBloom";
    // Registers the glow shader (passes 1 down-sample, 2 up-sample, 3 combine) once per process.
    static const engine::Shader* EnsureShader();

    float threshold = 0.25f;
    float intensity = 1;
    float blurSize = 1;
    int blurIterations = 2;
    engine::Ref<engine::Camera> _cam;
    bool isBloomMode = false;
    engine::Ref<engine::Material> fastBloomMaterial;

    void toggleBloom() { isBloomMode = !isBloomMode; }
    void turnBloom(bool on) { isBloomMode = on; }

    void OnPreRender() override;
    void OnPostRender() override;
    void OnDisable() override;

    std::string typeName() const override { return "FastMobileBloom"; }

private:
    engine::RenderTexture& Temporary(int width, int height, int depthBits);
    void Release(engine::RenderTexture*& texture);

    engine::RenderTexture* rt = nullptr;
    engine::Ref<engine::RenderTexture> target_;  // the camera's target when its render began
};
