/*
 * Makes text fit for labels by filtering and cutting its decoded code points, and trims ASCII
 * white space from both ends.
 */
#include "library/plain_text.h"

#include "engine/gui/utf8.h"

namespace Library {

std::string PlainText(std::string_view text, size_t maxCodePoints) {
    std::u32string kept;
    for (char32_t c : engine::utf8::Decode(text))
        if (c >= 0x20 && !(c >= 0x7f && c < 0xa0) && c != 0x2028 && c != 0x2029) kept.push_back(c);
    if (maxCodePoints == 0) return {};
    if (kept.size() > maxCodePoints) {
        // One place goes to the ellipsis: "abcdef" with a limit of 4 becomes "abc…". A limit of 0
        // has returned above, so the subtraction cannot wrap.
        kept.resize(maxCodePoints - 1);
        kept.push_back(U'\u2026');
    }
    return engine::utf8::Encode(kept);
}

std::string Trimmed(std::string_view text) {
    const char* space = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(space);
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace Library
