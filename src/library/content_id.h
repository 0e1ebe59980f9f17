#pragma once
// Content ids taken from folder names, stored lists, events and answers: ASCII digits only (no
// sign, space or other text), the whole text, fitting a 64-bit integer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

std::optional<int64_t> ParseContentId(std::string_view text);
// The decimal text of a usable id; none for a negative one.
std::optional<std::string> ContentIdText(int64_t id);
