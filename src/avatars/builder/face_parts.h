#pragma once
// The parts of a face the head builder edits, and its other panels, by their fixed numbers.

#include <cstdint>

namespace Velmorant::Avatars {

enum class FacePart : int32_t { None = -1, Face = 0, Eyes = 1, Eyebrows = 2, Nose = 3, Ears = 4, Lips = 5, Presets = 6, Morphs = 7, Hair = 8 };

}  // namespace Velmorant::Avatars
