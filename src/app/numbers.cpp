/*
 * Reads numbers with std::from_chars, which ignores the locale and stops at the first character it
 * cannot use, so "2s" is refused only by comparing the end pointer. ParseSeconds adds a range to
 * ParseFinite.
 */
#include "app/numbers.h"

#include <charconv>
#include <cmath>

namespace app {

std::optional<double> ParseFinite(std::string_view text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars itself accepts "inf" and "nan", hence isfinite.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long long> ParseWhole(std::string_view text) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> ParseSeconds(std::string_view text, double least, double most) {
    auto value = ParseFinite(text);
    // With least 0.001, 0 passes but 0.0005 is refused.
    if (!value || *value < 0 || *value > most || (*value != 0 && *value < least)) return std::nullopt;
    return *value == 0 ? 0.0 : *value;  // -0 reads as 0
}

}  // namespace app
