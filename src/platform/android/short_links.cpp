/*
 * Answers short link requests from worker threads, one per request. GetShortLinkAsync numbers the
 * request, records it and copies what the worker needs; the worker waits out the configured delay,
 * builds the result, records it and posts the completion to the main-thread queue. Answers can
 * therefore arrive out of order, and a shared highest-request number lets an early one be held
 * until a later request has been asked.
 */
#include "platform/android/short_links.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "engine/core/main_thread_queue.h"
#include "engine/core/per_run.h"
#include "platform/android/android_call_log.h"
#include "platform/android/android_device.h"
#include "platform/android/answer_threads.h"

namespace platform::android {
namespace {
constexpr const char* kTarget = "ShortLinks";

// The highest request number asked so far, for answers that wait for a later request.
struct Asked {
    std::mutex mutex;
    std::condition_variable changed;
    uint64_t highest = 0;

    void Note(uint64_t number) {
        {
            std::lock_guard lock(mutex);
            // Numbers are handed out in rising order, so plain assignment keeps the highest.
            highest = number;
        }
        changed.notify_all();
    }
    // Gives up after kMostAnswerDelayMs and lets the answer go out anyway, so a request that never
    // comes cannot block JoinAnswers forever.
    void WaitFor(uint64_t number) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::milliseconds(AndroidDevice::kMostAnswerDelayMs),
                         [&] { return highest >= number; });
    }
};

struct Counter {
    uint64_t next = 1;
    std::shared_ptr<Asked> asked = std::make_shared<Asked>();
};
engine::PerRun<Counter> counter;

std::string Suffix() {
    static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // One generator per thread, so workers answering together need no lock; the range 0 to 61 is
    // inclusive and covers the 62 digits without the closing null.
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, 61);
    std::string text;
    for (int i = 0; i < ShortLinks::kSuffixLength; ++i) text += kDigits[pick(random)];
    return text;
}
}  // namespace

uint64_t ShortLinks::GetShortLinkAsync(const ShortLinkRequest& request, std::function<void(const ShortLinkResult&)> onDone) {
    const uint64_t number = counter->next++;
    // A copy, so later changes to the settings don't reach a request already asked.
    const ShortLinkSettings settings = AndroidDevice::settings().shortLinks;
    AndroidCallLog::Record(kTarget, "GetShortLinkAsync",
                           {{"request", std::to_string(number)}, {"longLink", request.longLink},
                            {"domainUriPrefix", request.domainUriPrefix}, {"androidPackageName", request.androidPackageName},
                            {"iosBundleId", request.iosBundleId}, {"pathLength", request.pathLength}});
    auto sink = AndroidCallLog::sink();
    std::string prefix = request.domainUriPrefix;
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    std::shared_ptr<Asked> asked = counter->asked;
    asked->Note(number);
    AnswerThreads::Start(kTarget, [number, settings, sink, prefix, asked, onDone = std::move(onDone)] {
        if (settings.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(settings.delayMs));
        // With answerAfterRequest 2, request 1 waits until request 2 is asked, while requests 2
        // and 3 go straight on.
        const auto after = static_cast<uint64_t>(settings.answerAfterRequest);
        if (after > number) asked->WaitFor(after);
        ShortLinkResult result;
        result.request = number;
        // An empty prefix turns "ok" into a fault with its own message, but "cancel" still
        // cancels. An unknown outcome faults too, as the status starts as Faulted.
        if (settings.outcome == "ok" && !prefix.empty()) {
            result.status = ShortLinkStatus::Completed;
            result.shortLink = prefix + "/" + Suffix();
        } else if (settings.outcome == "cancel") {
            result.status = ShortLinkStatus::Canceled;
        } else {
            result.error = prefix.empty() ? "No domain prefix is given" : settings.error;
        }
        sink->Record({kTarget, "GetShortLinkAsync.answer",
                      {{"request", std::to_string(number)},
                       {"result", result.status == ShortLinkStatus::Completed  ? result.shortLink
                                  : result.status == ShortLinkStatus::Canceled ? "canceled"
                                                                               : "error: " + result.error}}});
        engine::MainThreadQueue::Post([result, onDone] {
            if (onDone) onDone(result);
        });
    });
    return number;
}

void ShortLinks::JoinAnswers() { AnswerThreads::Join(kTarget); }

}  // namespace platform::android
