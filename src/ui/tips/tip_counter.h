#pragma once
// Showing counters of one-time hints in the key-value store. Counts saturate at the largest
// stored integer instead of wrapping, so a hint never shows again after its limit.

#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/data/prefs.h"

namespace UniUtils::Tips {

inline int32_t SaturatingIncrement(int32_t n) {
    return n == std::numeric_limits<int32_t>::max() ? n : n + 1;
}

// Stores the count under `key` plus one (one when absent) and returns the count before.
inline int32_t CountShowing(std::string_view key) {
    const int32_t before = engine::Prefs::GetInt(key, 0);
    engine::Prefs::SetInt(key, SaturatingIncrement(before));
    return before;
}

}  // namespace UniUtils::Tips
