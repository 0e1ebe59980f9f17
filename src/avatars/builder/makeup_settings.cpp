/*
 * Loads the options' default looks from a JSON file and answers them by makeup type and position.
 * Load replaces the whole table; the getters go through Entity, which picks the type's list and
 * checks the index, and put in a default where it finds nothing. Lookups therefore never report an
 * error, and work before any Load as well.
 */
#include "avatars/builder/makeup_settings.h"

#include <cmath>
#include <system_error>

#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/data/json.h"

namespace Velmorant::Avatars {

namespace {
// 4 MiB (4194304 bytes); a file of exactly this size is still read.
constexpr uintmax_t kMostFileBytes = 4u << 20;

// Replaces NaN and infinities, which would otherwise spread through every pixel they are
// multiplied into. Finite values pass without a range check.
float FiniteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }
}  // namespace

void MakeupSettingsManager::Load(const std::filesystem::path& makeupFolder) {
    // Reset first, so a failed reload falls back to defaults and does not keep entries of the
    // previous folder.
    settings_ = {};
    const std::filesystem::path path = makeupFolder / kFileName;
    std::error_code ec;
    // A missing file is a normal case and is not logged, unlike the failures below.
    if (!std::filesystem::is_regular_file(path, ec)) return;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMostFileBytes) {
        engine::Log::Warning("makeup settings: '" + path.string() + "' is unreadable or too large");
        return;
    }
    std::string error;
    auto text = engine::files::ReadTextFile(path, &error);
    if (!text) {
        engine::Log::Warning("makeup settings: " + error);
        return;
    }
    auto read = engine::json::FromJson<MakeupSettings>(*text, &error);
    if (!read) {
        engine::Log::Warning("makeup settings: '" + path.string() + "' is not a settings file: " + error);
        return;
    }
    settings_ = std::move(*read);
}

// Finds entries by position, not by their id field. The pointer refers into settings_ and is valid
// only until the next Load.
const MakeupSettingsEntity* MakeupSettingsManager::Entity(MakeupLayerType type, int64_t index) const {
    const std::vector<MakeupSettingsEntity>* list = nullptr;
    switch (type) {
        case MakeupLayerType::Lips: list = &settings_.Lipstick; break;
        case MakeupLayerType::Blush: list = &settings_.Blush; break;
        case MakeupLayerType::Eyeliners: list = &settings_.Eyeliners; break;
        case MakeupLayerType::Eyeshadows: list = &settings_.Eyeshadow; break;
        case MakeupLayerType::Contouring: list = &settings_.Contouring; break;
        case MakeupLayerType::Glitter: list = &settings_.Glitter; break;
        case MakeupLayerType::Full_Face: list = &settings_.FullFace; break;
        case MakeupLayerType::Glow_In_The_Dark: list = &settings_.Glow_in_the_Dark; break;
        case MakeupLayerType::none: return nullptr;
    }
    // The index is checked as a signed 64-bit value before the cast, so a negative one cannot turn
    // into a huge position.
    if (index < 0 || index >= static_cast<int64_t>(list->size())) return nullptr;
    return &(*list)[static_cast<size_t>(index)];
}

// For example "12 34 56" becomes "#123456". Only spaces and tabs are removed.
engine::Color MakeupSettingsManager::ParseColor(const std::string& text) {
    std::string hex;
    for (char c : text)
        if (c != ' ' && c != '\t') hex += c;
    // The empty check has to come first, as front() on an empty string is undefined.
    if (hex.empty() || hex.front() != '#') hex.insert(hex.begin(), '#');
    return engine::Color::FromHex(hex).value_or(engine::Color::white);
}

std::array<engine::Color, 4> MakeupSettingsManager::GetColors(MakeupLayerType type, int64_t index) const {
    const MakeupSettingsEntity* e = Entity(type, index);
    if (!e) return {engine::Color::white, engine::Color::white, engine::Color::white, engine::Color::white};
    return {ParseColor(e->color1), ParseColor(e->color2), ParseColor(e->color3), ParseColor(e->color4)};
}

float MakeupSettingsManager::GetEmissive(MakeupLayerType type, int64_t index) const {
    const MakeupSettingsEntity* e = Entity(type, index);
    return e ? FiniteOr(e->emission, 0) : 0;
}

float MakeupSettingsManager::GetMetallic(MakeupLayerType type, int64_t index) const {
    const MakeupSettingsEntity* e = Entity(type, index);
    return e ? FiniteOr(e->metallic, 0) : 0;
}

// Falls back to 1, not 0 as glow and gloss do, so an option without settings remains visible.
float MakeupSettingsManager::GetAlpha(MakeupLayerType type, int64_t index) const {
    const MakeupSettingsEntity* e = Entity(type, index);
    return e ? FiniteOr(e->alpha, 1) : 1;
}

std::string MakeupSettingsManager::GetEntityName(MakeupLayerType type, int64_t index) const {
    const MakeupSettingsEntity* e = Entity(type, index);
    return e ? e->name : std::string();
}

}  // namespace Velmorant::Avatars
