#pragma once
// Content ids (masks, models, images, media records) taken from folder names, stored lists, links,
// events and answers. They reach paths and URLs, so only ASCII digits are one: no sign, space or
// other text, the whole text, fitting a 64-bit integer. The one parser of ids in the application.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

std::optional<int64_t> ParseContentId(std::string_view text);
// The decimal text of a usable id; none for a negative one.
std::optional<std::string> ContentIdText(int64_t id);
