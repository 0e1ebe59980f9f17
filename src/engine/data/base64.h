#pragma once
// Base64 in the standard alphabet of RFC 4648 with "=" padding, no line breaks. Decoding is strict:
// a length that is not a multiple of four, a character outside the alphabet, misplaced padding or
// non-zero bits in the last character's unused part give nothing, never a partial buffer.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string Base64Encode(std::span<const uint8_t> bytes);
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

}  // namespace engine
