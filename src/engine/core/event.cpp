/*
 * Hands out increasing listener ids from 1; 0 marks listeners without one.
 */
#include "engine/core/event.h"

#include <atomic>

namespace engine {

ListenerId detail::NextListenerId() {
    static std::atomic<ListenerId> next{1};
    return next++;
}

}  // namespace engine
