#pragma once
// How ids given as text become folder and file names of the store.

#include <optional>
#include <string>
#include <string_view>

namespace Backend {

struct StoreNames {
    // The decimal text of a 64-bit id ("007" gives "7"), or nothing for anything else.
    static std::optional<std::string> IdText(std::string_view text);
    // An id as above, or a plain name of 1 to 64 letters, digits, '-' and '_'.
    static std::optional<std::string> PlainName(std::string_view text);
};

}  // namespace Backend
