#pragma once
// "MakeupSettings.json" in the makeup folder: each makeup type's options' default colours, gloss,
// glow and opacity, the entry at position n describing option n. Read with the plain binder
// (mistyped values keep their defaults); a missing file, list or entry answers the defaults:
// four white colours, gloss 0, glow 0, opacity 1 and an empty name.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "avatars/builder/makeup_layers.h"
#include "engine/data/json_fields.h"
#include "engine/math/color.h"

namespace Velmorant::Avatars {

struct MakeupSettingsEntity {
    int64_t id = 0;
    std::string name;
    std::string color1, color2, color3, color4;  // six hexadecimal digits, blanks allowed
    float metallic = 0;
    float emission = 0;
    float alpha = 1;
    ENGINE_FIELDS(MakeupSettingsEntity, id, name, color1, color2, color3, color4, metallic, emission, alpha)
};

struct MakeupSettings {
    std::vector<MakeupSettingsEntity> Blush, Lipstick, Eyeliners, Eyebrows, Eyeshadow, Glow_in_the_Dark, Glitter,
        Contouring, FullFace;
    ENGINE_FIELDS(MakeupSettings, Blush, Lipstick, Eyeliners, Eyebrows, Eyeshadow, Glow_in_the_Dark, Glitter,
                  Contouring, FullFace)
};

class MakeupSettingsManager {
public:
    static constexpr const char* kFileName = "MakeupSettings.json";

    // Reads the file in the makeup folder; absent or unreadable, every lookup answers its default.
    void Load(const std::filesystem::path& makeupFolder);

    std::array<engine::Color, 4> GetColors(MakeupLayerType type, int64_t index) const;
    float GetEmissive(MakeupLayerType type, int64_t index) const;
    float GetMetallic(MakeupLayerType type, int64_t index) const;
    float GetAlpha(MakeupLayerType type, int64_t index) const;
    std::string GetEntityName(MakeupLayerType type, int64_t index) const;

    // A colour text of the file: blanks removed and "#" put in front (unless there); white when it
    // does not parse.
    static engine::Color ParseColor(const std::string& text);

private:
    const MakeupSettingsEntity* Entity(MakeupLayerType type, int64_t index) const;

    MakeupSettings settings_;
};

}  // namespace Velmorant::Avatars
