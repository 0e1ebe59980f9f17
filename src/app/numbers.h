#pragma once
// Numbers written by a person (command line, scenario scripts): the whole text is the number.

#include <optional>
#include <string_view>

namespace app {

// A finite decimal number ("2", "-0.5", "1e3"); none for anything else, "inf" and "nan" included.
std::optional<double> ParseFinite(std::string_view text);
// A whole decimal number without a fraction or exponent; none when it does not fit.
std::optional<long long> ParseWhole(std::string_view text);

// A length of time: 0, or from `least` to `most` seconds. Values between 0 and `least` would be
// below the clock's resolution (denormals among them) and are refused.
std::optional<double> ParseSeconds(std::string_view text, double least, double most);

}  // namespace app
