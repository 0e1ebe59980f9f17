#pragma once
// The common face of the colour picker's samplers (HSV bars and colour wheels).

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace Velmorant::UI {

class ColorPickerController;

class ColorSamplerBase : public engine::Component {
public:
    virtual void Init(bool singleMode, ColorPickerController* controller, engine::Color defaultColor, int id,
                      const std::string& name) = 0;
    // No value while the sampler has nothing the user chose.
    virtual std::optional<engine::Color> GetColor() = 0;
    virtual void Clear() = 0;
};

}  // namespace Velmorant::UI
