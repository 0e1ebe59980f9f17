#pragma once
// What a head part's variant object says in its name: pieces split at "___", e.g.
// "mesh_m_high_baseFace_001___override_Smile___bsweight_40".

#include <optional>
#include <string>
#include <string_view>

namespace FaceTracker {

struct VariantName {
    std::string BSname;   // set for an overrider: the piece without "override_"
    bool isOverider = false;
    int weight = 100;     // from the "bsweight_" piece, 100 when that is not a whole number
};

// Nothing when no piece holds "bsweight" (such a variant is not listed).
std::optional<VariantName> ParseVariantName(std::string_view objectName);

// The name a blend shape overrides: the text after "_override_" up to the next "_", with "Squint"
// read as "Blink"; nothing when the name has no "_override_".
std::optional<std::string> OverriddenShapeName(std::string_view shapeName);

}  // namespace FaceTracker
