/*
 * Keeps one process-wide set of limits behind a mutex, copied and replaced whole, so no reader
 * sees a half-written set.
 */
#include "engine/data/content_limits.h"

#include <mutex>

namespace engine {
namespace {
std::mutex mutex;
ContentLimits current;
}  // namespace

ContentLimits contentLimits() {
    std::lock_guard lock(mutex);
    return current;
}

void SetContentLimits(const ContentLimits& limits) {
    std::lock_guard lock(mutex);
    current = limits;
}

}  // namespace engine
