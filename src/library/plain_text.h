#pragma once
// Texts from the service shown as plain labels: control characters dropped, bytes that are not
// UTF-8 shown as U+FFFD, and long texts cut with an ellipsis.

#include <cstddef>
#include <string>
#include <string_view>

namespace Library {

inline constexpr size_t kNoLimit = static_cast<size_t>(-1);

// At most maxCodePoints code points, the last of them "…" when the text was cut.
std::string PlainText(std::string_view text, size_t maxCodePoints = kNoLimit);

// Leading and trailing white space removed.
std::string Trimmed(std::string_view text);

}  // namespace Library
