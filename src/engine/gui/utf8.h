#pragma once
// UTF-8 to code points and back, for counting and editing characters of interface texts. A byte
// that does not start a valid sequence reads as U+FFFD.

#include <string>
#include <string_view>

namespace engine::utf8 {

std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view text);
size_t Length(std::string_view text);
// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or values past U+10FFFF.
bool IsValid(std::string_view text);

}  // namespace engine::utf8
