/*
 * Keeps one AndroidSettings per engine run and forces its delays and frame counts into range as
 * Configure stores them; changes made through mutableSettings are not clamped.
 */
#include "platform/android/android_device.h"

#include <algorithm>

#include "engine/core/per_run.h"

namespace platform::android {
namespace {
engine::PerRun<AndroidSettings> held;
}

void AndroidDevice::Configure(const AndroidSettings& settings) {
    held.get() = settings;
    auto& delay = held->companion.answerDelayMs;
    delay = std::clamp(delay, 0, kMostAnswerDelayMs);
    auto& linkDelay = held->shortLinks.delayMs;
    linkDelay = std::clamp(linkDelay, 0, kMostAnswerDelayMs);
    // ShortLinks casts this to unsigned, where -1 would become a huge request number to wait for.
    held->shortLinks.answerAfterRequest = std::max(held->shortLinks.answerAfterRequest, 0);
    auto& frames = held->settingsVisit.returnAfterFrames;
    frames = std::clamp(frames, 1, kMostReturnFrames);
}

const AndroidSettings& AndroidDevice::settings() { return held.get(); }
AndroidSettings& AndroidDevice::mutableSettings() { return held.get(); }

}  // namespace platform::android
