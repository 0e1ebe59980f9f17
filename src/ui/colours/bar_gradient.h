#pragma once
// The 512 x 4 gradient texture of a colour bar, drawn by a copy of the bar's material. Only the
// texture made here is ever destroyed; a texture the image was given elsewhere is left alone.

#include <functional>

#include "engine/core/object.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gui/image.h"

namespace Velmorant::UI {

class BarGradient {
public:
    void Redraw(engine::RawImage* image, const engine::Material* material,
                const std::function<void(engine::Material&)>& setValues = nullptr);
    void Release();
    engine::RenderTexture* texture() const { return own_.get(); }

private:
    engine::Ref<engine::RenderTexture> own_;
};

}  // namespace Velmorant::UI
