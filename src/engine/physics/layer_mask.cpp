/*
 * Keeps the layer name table of the current engine run and translates between names, layer numbers
 * and bit masks. Lookups scan the table from layer 0 up, and both GetMask and SetLayerName go
 * through NameToLayer. SetLayerName only fills an empty slot with a name no other layer holds, so
 * a named layer keeps its name and a name finds one layer.
 */
#include "engine/physics/layer_mask.h"

#include <array>

#include "engine/core/log.h"
#include "engine/core/per_run.h"

namespace engine {
namespace {
struct LayerNames {
    std::array<std::string, LayerMask::kLayerCount> names{"Default", "TransparentFX", "Ignore Raycast",
                                                          "",        "Water",         "UI"};
};
const PerRun<LayerNames> table;
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold an empty string, so without this check an empty name would match the
    // first of them, layer 3 at the start.
    if (name.empty()) return -1;
    const auto& names = table->names;
    for (int layer = 0; layer < kLayerCount; ++layer)
        if (names[static_cast<size_t>(layer)] == name) return layer;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return table->names[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view name : names) {
        int layer = NameToLayer(name);
        // The unsigned 1 keeps the shift defined for layer 31. "Water" and "UI" together give 16 |
        // 32 = 48.
        if (layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
    std::string text(name);
    if (layer < 0 || layer >= kLayerCount || name.empty()) {
        Log::Error("LayerMask: cannot name layer " + std::to_string(layer) + " '" + text + "'");
        return false;
    }
    std::string& slot = table->names[static_cast<size_t>(layer)];
    if (slot == name) return true;
    int holder = NameToLayer(name);
    if (!slot.empty() || holder >= 0) {
        Log::Error("LayerMask: layer " + std::to_string(layer) + " cannot be named '" + text + "': " +
                   (slot.empty() ? "layer " + std::to_string(holder) + " has that name"
                                 : "it is named '" + slot + "'"));
        return false;
    }
    slot = std::move(text);
    return true;
}

}  // namespace engine
