#pragma once
// The link service's short links. A request is answered from the service's own thread after the
// device settings' delay and the completion is posted through the main-thread queue, carrying the
// request's number so a caller can keep only its latest. The settings' outcome ("ok", "cancel",
// "fail") decides the answer; a short link is the domain prefix, "/" and 17 base-62 characters.

#include <cstdint>
#include <functional>
#include <string>

namespace platform::android {

struct ShortLinkRequest {
    std::string longLink;
    std::string domainUriPrefix;
    std::string androidPackageName;
    std::string iosBundleId;
    std::string pathLength = "unguessable";
};

enum class ShortLinkStatus { Completed, Canceled, Faulted };

struct ShortLinkResult {
    uint64_t request = 0;
    ShortLinkStatus status = ShortLinkStatus::Faulted;
    std::string shortLink;  // when completed
    std::string error;      // when faulted
};

class ShortLinks {
public:
    static constexpr int kSuffixLength = 17;
    // The request's number (1, 2, ... in a run).
    static uint64_t GetShortLinkAsync(const ShortLinkRequest& request, std::function<void(const ShortLinkResult&)> onDone);
    // Waits for every answering thread of this run (also done when the run ends).
    static void JoinAnswers();
};

}  // namespace platform::android
