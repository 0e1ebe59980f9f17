#pragma once
// The one curl multi handle of the process, performed once per frame from the running engine's
// Input phase. Internal to engine/net.

#include <string>

namespace engine {
class WebRequest;
}

namespace engine::detail {

class WebPump {
public:
    // Adds the request's easy handle to the multi handle; false with `error` when that fails or no
    // engine runs to drive it.
    static bool Add(WebRequest& request, std::string* error);
    static void Remove(WebRequest& request);
    // Registers the per-frame hook on the running engine when it has none yet.
    static void EnsureHook();
    // One curl_multi_perform and the completions it produced.
    static void Perform();
    static void Poll(double maxSeconds);
};

}  // namespace engine::detail
