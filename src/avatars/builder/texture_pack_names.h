#pragma once
// The naming rules of the avatar texture packs: which slot a texture file fills, how a set's name
// becomes its archive's address, and which names may name a folder at all.

#include <optional>
#include <string>
#include <string_view>

namespace Velmorant::Avatars {

// Slots of a preset's face textures.
enum class PresetSlot { BaseColor = 0, Normal = 1, Specular = 2, AmbientOcclusion = 3 };

// By the file's lower-case stem, tested in order: "_ao_", "spec", "normal", "basecolor".
std::optional<PresetSlot> PresetTextureSlot(std::string_view fileName);

// True for a name usable as one folder: not empty, not "." or "..", no "/" or "\", no control
// characters, valid UTF-8.
bool IsSafeSetName(std::string_view name);

// The set's archive name in a URL: blanks as "+", every byte outside A-Z a-z 0-9 - . _ ~
// percent-encoded, then ".zip".
std::string SetArchiveUrlName(std::string_view name);

}  // namespace Velmorant::Avatars
