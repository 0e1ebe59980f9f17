#pragma once
// "versions.json" of the avatar storage: the versions of the previews pack and of the sets. Only
// PreviewsVersion is compared.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/data/json_fields.h"

namespace Velmorant::Avatars {

struct Versions {
    int32_t PreviewsVersion = 0;
    int32_t PresetTexturesVersion = 0;
    int32_t MorphTexturesVersion = 0;
    ENGINE_FIELDS(Versions, PreviewsVersion, PresetTexturesVersion, MorphTexturesVersion)
};

// The versions; none, with `error`, unless the text is an object with an integer PreviewsVersion.
std::optional<Versions> ParseVersions(std::string_view text, std::string* error);

}  // namespace Velmorant::Avatars
