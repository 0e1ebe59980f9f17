#pragma once
// Names of the 32 layers, per engine run. The engine names "Default" (0), "TransparentFX" (1),
// "Ignore Raycast" (2), "Water" (4) and "UI" (5); the application names its own at start-up.

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    static constexpr int kLayerCount = 32;

    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {}
    constexpr operator int() const { return value; }

    // The layer of that name, or -1.
    static int NameToLayer(std::string_view name);
    // The layer's name; empty for an unnamed layer or a number outside 0..31.
    static std::string LayerToName(int layer);
    // The mask of the named layers; names no layer has add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    // Names a layer. Naming a layer again with its own name is harmless; false (with an error logged)
    // for a layer outside 0..31, an empty name, a layer named otherwise or a name another layer has.
    static bool SetLayerName(int layer, std::string_view name);

    // Whether a mask takes the layer (false for a layer outside 0..31).
    static constexpr bool Contains(int mask, int layer) {
        return layer >= 0 && layer < kLayerCount && (static_cast<unsigned>(mask) >> layer) & 1u;
    }
};

}  // namespace engine
