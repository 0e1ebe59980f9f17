#pragma once
// Threads that answer for a simulated service, owned by the engine run: Join waits for every one
// started so far, and the run's end joins the rest.

#include <functional>

namespace platform::android {

class AnswerThreads {
public:
    // `key` names the service; each has its own set.
    static void Start(const void* key, std::function<void()> work);
    static void Join(const void* key);
};

}  // namespace platform::android
