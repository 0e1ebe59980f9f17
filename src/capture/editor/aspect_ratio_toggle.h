#pragma once
// One aspect-ratio choice of the cropping screen: turned on, it bounds the selection's aspect and
// sets a selection of half the width noted at start (read again when that was 0). Bounds of 0
// leave that side free.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/color.h"

namespace engine {
class Text;
class Toggle;
}  // namespace engine

class AspectRatioToggle : public engine::Component {
public:
    engine::Ref<engine::Toggle> toggle;
    float aspectRatioMin = 1;
    float aspectRatioMax = 1;
    engine::Ref<engine::Text> text;
    engine::Color activeColor = engine::Color::white;
    engine::Color inActiveColor{0.5f, 0.5f, 0.5f, 1};
    bool defaultToggle = false;

    void Start() override;
    void OnEnable() override;
    void Remap(const engine::CloneMap& map) override;

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<AspectRatioToggle>(); }
    std::string typeName() const override { return "AspectRatioToggle"; }

private:
    void Changed(bool on);
    float halfWidth_ = 0;
};
