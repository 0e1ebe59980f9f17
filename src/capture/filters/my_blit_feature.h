#pragma once
// A general full-screen pass for a renderer description: the camera's target is drawn through
// pass 0 of MaterialToBlit into a temporary texture of the target's size and copied back.

#include <string>

#include "engine/core/object.h"
#include "engine/gfx/material.h"
#include "engine/gfx/renderer_features.h"

class MyBlitFeature : public engine::RendererFeature {
public:
    struct MyFeatureSettings {
        bool IsEnabled = true;
        engine::RenderPassEvent WhenToInsert = engine::RenderPassEvent::AfterRendering;
        engine::Ref<engine::Material> MaterialToBlit;
    } settings;

    static constexpr const char* kProfilerTag = "My custom pass";

    explicit MyBlitFeature(std::string name) : RendererFeature(std::move(name)) { Create(); }
    void Create() { renderPassEvent = settings.WhenToInsert; }
    void Execute(engine::Camera& camera, engine::RenderTexture& target) override;
};
