#pragma once
// A colour wheel: a hue ring with a handle and a tone square inside. It reports a colour only once
// the user touched the ring or the square.

#include <memory>
#include <optional>
#include <string>

#include "engine/gfx/texture.h"
#include "engine/gui/event_interfaces.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "engine/math/vector.h"
#include "ui/colours/color_sampler_base.h"
#include "ui/colours/color_wheel_tone.h"

namespace Velmorant::UI {

class ColorWheel : public ColorSamplerBase,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler {
public:
    engine::Ref<engine::RectTransform> MainColorCircle;
    engine::Ref<engine::RectTransform> ColorWheelHandle;
    engine::Ref<ColorWheelTone> toneController;
    engine::Ref<engine::Text> circleTitle;
    float distance = 0;
    engine::Vector3 center;
    engine::Ref<engine::Texture> mainColorTex;

    void Init(bool singleMode, ColorPickerController* controller, engine::Color color, int id,
              const std::string& name) override;
    std::optional<engine::Color> GetColor() override;
    void Clear() override {}
    // The handle's angle from straight up, clockwise.
    float handleAngle() const { return angle_; }

    void Start() override { Measure(); }
    void Update() override { Measure(); }
    void OnBeginDrag(engine::PointerEventData&) override {}
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData&) override {}
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override;
    std::string typeName() const override { return "ColorWheel"; }

private:
    // First call: measure, put the handle at the top and give the tone the top colour. Later, when
    // the ring moved: measure again and keep the handle's angle and the colour.
    void Measure();
    void PlaceHandle();
    engine::Color RingColor(float theta) const;

    bool measured_ = false;
    float angle_ = 0;
};

}  // namespace Velmorant::UI
