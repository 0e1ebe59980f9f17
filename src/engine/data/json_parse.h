#pragma once
// The one way JSON text from outside is parsed: nesting is limited before nlohmann builds
// anything, since copying, comparing and writing a value recurse once per level.
//
// Header-only (nlohmann and the standard library), so tools outside the engine use it too.

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace engine::json {

// Arrays and objects nest at most this deep; deeper text is refused.
inline constexpr size_t kMaxDepth = 256;

// The offset of the first '[' or '{' that opens a level deeper than `limit`, or npos. Brackets in
// texts do not count. Exact for every text nlohmann accepts (and for the part of any text it reads
// before failing), so a parse after a passing scan never goes deeper.
inline size_t TooDeepAt(std::string_view text, size_t limit = kMaxDepth) {
    size_t depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
            case '"':
                // Skips the text up to its closing quote, escapes included.
                for (++i; i < text.size() && text[i] != '"'; ++i)
                    if (text[i] == '\\') ++i;
                break;
            case '[':
            case '{':
                if (++depth > limit) return i;
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return std::string_view::npos;
}

// Parses `text` into `out` (any nlohmann basic_json). On failure `out` is unchanged and `error`
// says why: nlohmann's message without its "[json.exception...] " prefix, or the nesting limit.
template <class J>
bool ParseChecked(std::string_view text, J& out, std::string* error = nullptr) {
    if (const size_t at = TooDeepAt(text); at != std::string_view::npos) {
        if (error)
            *error = "nested deeper than " + std::to_string(kMaxDepth) + " levels at byte " + std::to_string(at);
        return false;
    }
    try {
        out = J::parse(text.begin(), text.end());
        return true;
    } catch (const std::exception& e) {
        if (error) {
            std::string_view what = e.what();
            if (auto end = what.find("] "); !what.empty() && what.front() == '[' && end != std::string_view::npos)
                what.remove_prefix(end + 2);
            *error = std::string(what);
        }
        return false;
    }
}

}  // namespace engine::json
