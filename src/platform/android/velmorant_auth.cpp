/*
 * Answers for the companion application out of the simulated device's settings and logs each call.
 * getAuthToken takes what it needs on the calling thread and hands a closure to AnswerThreads; the
 * closure waits, logs the outcome and then calls back. JoinAnswers waits under the same kTarget
 * name the threads were started with, so the two must keep using one name.
 */
#include "platform/android/velmorant_auth.h"

#include <chrono>
#include <thread>

#include "platform/android/android_call_log.h"
#include "platform/android/answer_threads.h"

namespace platform::android {
namespace {

constexpr const char* kTarget = "VelmorantAuth";
constexpr const char* kNotInstalled = "The application is not installed";

}  // namespace

bool VelmorantAuth::isVelmorantAppInstalled(Activity&) {
    bool installed = AndroidDevice::settings().companion.installed;
    AndroidCallLog::Record(kTarget, "isVelmorantAppInstalled", {{"result", installed ? "true" : "false"}});
    return installed;
}

void VelmorantAuth::getAuthToken(std::shared_ptr<StringCallback> callback, Activity&) {
    AndroidCallLog::Record(kTarget, "getAuthToken");
    const CompanionSettings companion = AndroidDevice::settings().companion;
    auto sink = AndroidCallLog::sink();
    // Captures by value: the thread may outlive the caller, and a settings change made after the
    // call must not alter an answer already under way.
    auto answer = [callback, companion, sink] {
        if (companion.answerDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(companion.answerDelayMs));
        if (!companion.installed || !companion.error.empty()) {
            // A missing application wins over a configured error: with installed false and error
            // "busy", the callback gets kNotInstalled.
            const std::string error = companion.installed ? companion.error : kNotInstalled;
            sink->Record({kTarget, "getAuthToken.answer", {{"result", "error"}, {"error", error}}});
            if (callback) callback->onError(error);
            return;
        }
        sink->Record({kTarget, "getAuthToken.answer",
                      {{"result", companion.token.empty() ? "empty token" : "token delivered"}}});
        if (callback) callback->onSuccess(companion.token);
    };
    AnswerThreads::Start(kTarget, answer);
}

void VelmorantAuth::openVelmorantInStore(Activity&) { AndroidCallLog::Record(kTarget, "openVelmorantInStore"); }

void VelmorantAuth::JoinAnswers() { AnswerThreads::Join(kTarget); }

}  // namespace platform::android
