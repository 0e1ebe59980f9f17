/*
 * Holds the four colours as opaque shader vectors, plus a reference to the filter's controller
 * that follows the filter object when it is cloned.
 */
#pragma once
// Gives a palette filter's material its four-colour palette "_Palette" when the filter object
// first runs.

#include <array>
#include <string>

#include "engine/core/clone_map.h"
#include "engine/core/component.h"
#include "engine/math/vector.h"

class FilterController;

// The entries run from dark to light because the palette shader gives index 0 to the darkest
// quarter, so their order matters. Their w of 1 leaves the picture's own alpha unchanged there.
class FilterGameBoyParams : public engine::Component {
public:
    // 31, 77, 83, 60, 139, 149, 109, 196, 207 and 161 over 225.
    static constexpr std::array<engine::Vector4, 4> kPalette{{
        {31.0f / 225, 31.0f / 225, 31.0f / 225, 1},
        {77.0f / 225, 83.0f / 225, 60.0f / 225, 1},
        {139.0f / 225, 149.0f / 225, 109.0f / 225, 1},
        {196.0f / 225, 207.0f / 225, 161.0f / 225, 1},
    }};

    engine::Ref<FilterController> filterController;

    void Start() override;

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<FilterGameBoyParams>(); }
    void Remap(const engine::CloneMap& map) override { map.Remap(filterController); }
    std::string typeName() const override { return "FilterGameBoyParams"; }
};
