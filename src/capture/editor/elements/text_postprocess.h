#pragma once
// A text laid over the edited media; the export renders it alone into a texture.

#include <memory>
#include <string>

#include "capture/editor/postprocess_element.h"

namespace engine {
class Camera;
class RectTransform;
class Texture2D;
}  // namespace engine

class TextPostprocess : public PostprocessElement {
public:
    // A new texture (the caller's) of the text element rendered through the camera; none when the
    // element has no rectangle or the render comes out empty.
    engine::Texture2D* MakeTextTexture(engine::Camera& camera, engine::RectTransform& canvasRect);

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<TextPostprocess>(); }
    std::string typeName() const override { return "TextPostprocess"; }
};
