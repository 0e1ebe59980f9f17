#pragma once
// The one way for work done on another thread to reach the application: an action posted here
// runs on the main thread at the start of a later frame.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    // Thread-safe.
    static void Post(std::function<void()> action);
    // Runs the actions posted before this call; actions they post run on the next drain.
    static void Drain();
    static size_t pending();
    static void Clear();
};

}  // namespace engine
