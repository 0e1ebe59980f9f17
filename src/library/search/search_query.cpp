/*
 * Prepares query texts by counting and cutting whole code points, so that a multi-byte character
 * is never split.
 */
#include "library/search/search_query.h"

#include "engine/gui/utf8.h"

namespace Library {

std::string CapQuery(std::string_view text) {
    std::u32string points = engine::utf8::Decode(text);
    if (points.size() > kMaxQueryCodePoints) points.resize(kMaxQueryCodePoints);
    return engine::utf8::Encode(points);
}

std::optional<std::string> TypedQuery(std::string_view text) {
    std::u32string points = engine::utf8::Decode(text);
    // "a" sends nothing, "ab" becomes "ab**" and "abcd" stays as it is.
    if (points.size() <= 1) return std::nullopt;
    if (points.size() > kMaxQueryCodePoints) points.resize(kMaxQueryCodePoints);
    while (points.size() < kPaddedQueryCodePoints) points.push_back(U'*');
    return engine::utf8::Encode(points);
}

}  // namespace Library
