/*
 * Turns digit text into a non-negative 64-bit id and back, giving none for the rest.
 */
#include "backend/records/content_id.h"

#include <charconv>

std::optional<int64_t> ParseContentId(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // from_chars accepts a leading minus, so without this loop "-5" would parse.
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // 9223372036854775808 is all digits but one past the maximum, so ec reports it.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::string> ContentIdText(int64_t id) {
    if (id < 0) return std::nullopt;
    return std::to_string(id);
}
