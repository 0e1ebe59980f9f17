/*
 * Sorts texture files into preset slots by substrings of their names, and checks and encodes set
 * names byte by byte; no state is kept between calls.
 */
#include "avatars/builder/texture_pack_names.h"

#include <cctype>
#include <filesystem>

#include "engine/gui/utf8.h"

namespace Velmorant::Avatars {

std::optional<PresetSlot> PresetTextureSlot(std::string_view fileName) {
    std::string stem = std::filesystem::path(std::string(fileName)).stem().string();
    for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The first match wins: "x_ao_normal.png" is AmbientOcclusion, while "x_ao.png" matches
    // nothing, as its stem lacks the second underscore.
    if (stem.find("_ao_") != std::string::npos) return PresetSlot::AmbientOcclusion;
    if (stem.find("spec") != std::string::npos) return PresetSlot::Specular;
    if (stem.find("normal") != std::string::npos) return PresetSlot::Normal;
    if (stem.find("basecolor") != std::string::npos) return PresetSlot::BaseColor;
    return std::nullopt;
}

bool IsSafeSetName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || !engine::utf8::IsValid(name)) return false;
    // Unsigned, so UTF-8 bytes from 0x80 up are not taken for control characters.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

std::string SetArchiveUrlName(std::string_view name) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if (c == ' ') {
            out.push_back('+');
        } else if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // High nibble first: "é" is the bytes C3 A9 and becomes "%C3%A9".
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out + ".zip";
}

}  // namespace Velmorant::Avatars
