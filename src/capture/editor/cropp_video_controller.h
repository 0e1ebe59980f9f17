#pragma once
// Two sliders choosing the kept part of a video as fractions of its length: the start slider
// measures from the beginning, the end slider from the end. When the two meet or cross, the one
// moved is pushed back to leave 0.05 between them. The range is published through OnVideoCroped.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class Slider;
}

class CroppVideoController : public engine::Component {
public:
    static constexpr float kLeastGap = 0.05f;
    // (start, end) as fractions of the video's length.
    static inline engine::StaticEvent<float, float> OnVideoCroped{true};

    engine::Ref<engine::Slider> minSlider;
    engine::Ref<engine::Slider> maxSlider;
    float startBySecond = 0;
    float endBySecond = 1;

    void Start() override;
    // Slider handlers, bound in the scene.
    void MinValueChange(float value);
    void MaxValueChange(float value);

    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<CroppVideoController>(); }
    std::string typeName() const override { return "CroppVideoController"; }
};
