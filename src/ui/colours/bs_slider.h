#pragma once
// The builder's slider widget, in one of four modes given by the initialiser used:
//   set       a fine-tuning slider over a range, its owner told every change and the pointer's lift;
//   morph     a morph weight, 0..1;
//   material  a title with the value ("Blend    0.50"), an optional second title, 0..1, an action
//             that gets the value (or 1 - value, reversed);
//   debug     a blendshape's raw weight, -200..200, titled "name 012.50".
// The widget sits on the slider's object, so the lift of a drag reaches it.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/gui/event_interfaces.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"

namespace Velmorant::Avatars::UI {

class BSSlider : public engine::Component, public engine::IPointerUpHandler {
public:
    enum class Mode { None, Set, Morph, Material, Debug };

    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> secondTitle;
    engine::Ref<engine::RectTransform> knob;  // moved along the track with the value, when given

    // Set mode: `onChange` on every value change, `onRelease` with the value when the pointer lifts.
    void InitSlider(const std::string& name, float min, float max, float value,
                    std::function<void(float)> onChange, std::function<void(float)> onRelease);
    void InitMorphSlider(const std::string& name, float value, std::function<void(float)> action);
    void InitSliderMaterial(const std::string& name, const std::string& sName, float value,
                            std::function<void(float)> action, bool reverse);
    void InitDebugSlider(const std::string& bsName, float value,
                         std::function<void(const std::string&, float)> action);

    Mode mode() const { return mode_; }
    const std::string& sliderName() const { return name_; }
    bool reversed() const { return reverse_; }
    float value() const { return slider ? slider->value() : 0; }
    void SetValueWithoutNotify(float v) {
        if (slider) slider->SetValueWithoutNotify(v);
        WriteTitle(v);
    }

    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDestroy() override;
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<BSSlider>(); }
    std::string typeName() const override { return "BSSlider"; }

private:
    void Begin(Mode mode, const std::string& name, float min, float max, float value);
    void ValueChanged(float x);
    void WriteTitle(float x);

    Mode mode_ = Mode::None;
    std::string name_;
    std::function<void(float)> action_;
    std::function<void(float)> release_;
    std::function<void(const std::string&, float)> debugAction_;
    bool reverse_ = false;
    bool listening_ = false;
};

}  // namespace Velmorant::Avatars::UI
