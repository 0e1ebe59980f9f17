#pragma once
// One tweak row: a slider with its value ("0.000") and a name, reporting each change by name
// (the value) and by index (the value x 100) to whoever set the row up.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"

class TOOL_BSTweeker : public engine::Component {
public:
    using NameCallback = std::function<void(const std::string&, float)>;
    using IndexCallback = std::function<void(int, float)>;

    engine::Ref<engine::Slider> vSlider;
    engine::Ref<engine::Text> sliderValueText;
    engine::Ref<engine::Text> bsNameText;

    void Init(const std::string& name, float value, NameCallback onChange);
    void NewInit(int index, const std::string& name, IndexCallback onChange);

    const std::string& bsName() const { return name_; }
    int bsIndex() const { return index_; }

    void Start() override;
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<TOOL_BSTweeker>(); }
    std::string typeName() const override { return "TOOL_BSTweeker"; }

private:
    void OnSliderChanged(float value);
    void ShowValue(float value);

    std::string name_;
    int index_ = -1;
    NameCallback nameCallback_;
    IndexCallback indexCallback_;
};
