#pragma once
// The query texts the library search sends: typed text padded to four code points with "*", and
// every query capped in code points, so that one-letter and very long texts never reach the service.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Library {

inline constexpr size_t kMaxQueryCodePoints = 256;
inline constexpr size_t kPaddedQueryCodePoints = 4;

// The text cut to kMaxQueryCodePoints code points; bytes that are not UTF-8 become U+FFFD.
std::string CapQuery(std::string_view text);

// What a typed text sends: nothing for at most one code point (the default query applies), two or
// three padded at the end with "*" up to four, longer texts as typed; all capped.
std::optional<std::string> TypedQuery(std::string_view text);

}  // namespace Library
