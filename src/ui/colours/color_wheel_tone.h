#pragma once
// The tone square inside a colour wheel: the direction of the handle from the centre mixes the
// ring's colour towards white and black. Its texture is made once and redrawn for each colour.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gui/event_interfaces.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "engine/math/vector.h"

namespace Velmorant::UI {

class ColorPickerController;

class ColorWheelTone : public engine::Component, public engine::IBeginDragHandler, public engine::IDragHandler {
public:
    engine::Ref<engine::RectTransform> toneRect;
    engine::Ref<engine::RawImage> ToneRI;
    engine::Ref<engine::RectTransform> ColorWheeTonelHandle;
    ColorPickerController* colorPickerController = nullptr;
    engine::Ref<engine::GameObject> bigPanel;
    engine::Ref<engine::Image> sampleI;
    engine::Ref<engine::Text> codeText;
    engine::Ref<engine::GameObject> compactPanel;
    engine::Ref<engine::Image> sampleICompact;
    engine::Ref<engine::Text> codeTextCompact;
    engine::Ref<engine::Material> textureGenerationMat;
    engine::Color mainColor = engine::Color::white;
    engine::Color resultColor = engine::Color::white;
    int colorPickerId = 0;
    float radius = 0;
    engine::Vector3 center;
    engine::Vector2 lastPos;
    bool wasChnaged = false;

    void InitState(bool compact, ColorPickerController* controller, int id);
    void SetColor(const engine::Color& color, bool initialUpdate);
    bool ColorChanged() const { return wasChnaged; }
    engine::Color GetCurrentColor() const { return resultColor; }
    // Re-measures centre and radius when the square moved; true on the first call or a move.
    bool Measure();

    void Update() override { Measure(); }
    void OnBeginDrag(engine::PointerEventData&) override { wasChnaged = true; }
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnDestroy() override;
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override;
    std::string typeName() const override { return "ColorWheelTone"; }

private:
    void UpdateTone(engine::Vector2 p, bool initialUpdate);

    bool measured_ = false;
    engine::Ref<engine::RenderTexture> texture_;
};

}  // namespace Velmorant::UI
