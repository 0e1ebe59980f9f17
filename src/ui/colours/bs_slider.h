#pragma once
// A slider item turned into a material slider: a title with the value ("Blend    0.50"), an
// optional second title, a 0..1 range and an action that gets the value (or 1 - value, reversed).

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"

namespace Velmorant::Avatars::UI {

class BSSlider : public engine::Component {
public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> secondTitle;

    void InitSliderMaterial(const std::string& name, const std::string& sName, float value,
                            std::function<void(float)> action, bool reverse);

    const std::string& sliderName() const { return name_; }
    bool reversed() const { return reverse_; }

    void OnDestroy() override;
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<BSSlider>(); }
    std::string typeName() const override { return "BSSlider"; }

private:
    void ValueChanged(float x);
    void WriteTitle(float x);

    std::string name_;
    std::function<void(float)> action_;
    bool reverse_ = false;
    bool listening_ = false;
};

}  // namespace Velmorant::Avatars::UI
