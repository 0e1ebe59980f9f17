/*
 * Keeps the phone's small services in one per-run state and records calls that change or request
 * something. Setters take effect at once, while answers and links go through the main-thread
 * queue, so callers get them after their own call has returned. A pending link takes two posts:
 * one for the dependency answer, a second inside Deliver.
 */
#include "platform/android/phone_services.h"

#include <cstdio>

#include "engine/core/main_thread_queue.h"
#include "engine/core/per_run.h"
#include "platform/android/android_call_log.h"
#include "platform/android/android_device.h"

namespace platform::android {
namespace {
struct State {
    std::string clipboard;
    int reviewRequests = 0;
    bool pendingLinkDelivered = false;
    StatusBarState statusBar = StatusBarState::Visible;
    uint32_t navigationBar = 0xFF000000;
};
engine::PerRun<State> state;
}  // namespace

void Clipboard::SetText(const std::string& text) {
    AndroidCallLog::Record("Clipboard", "SetText", {{"text", text}});
    state->clipboard = text;
}

std::string Clipboard::text() { return state->clipboard; }

void StoreReview::RequestReview(std::function<void(bool shown)> onDone) {
    const bool shown = AndroidDevice::settings().ratingShown;
    // Counts requests, including those where the prompt is not shown.
    ++state->reviewRequests;
    AndroidCallLog::Record("StoreReview", "RequestReview", {{"result", shown ? "shown" : "not shown"}});
    engine::MainThreadQueue::Post([shown, onDone = std::move(onDone)] {
        if (onDone) onDone(shown);
    });
}

int StoreReview::requests() { return state->reviewRequests; }

engine::StaticEvent<const std::string&> LinkReceiver::LinkReceived{true};

void LinkReceiver::Deliver(const std::string& url) {
    AndroidCallLog::Record("LinkReceiver", "Deliver", {{"url", url}});
    engine::MainThreadQueue::Post([url] { LinkReceived.RaiseIfExists(url); });
}

void MobileServices::CheckAndFixDependencies(std::function<void(bool available)> onDone) {
    const AndroidSettings& settings = AndroidDevice::settings();
    const bool available = settings.mobileServicesAvailable;
    AndroidCallLog::Record("MobileServices", "CheckAndFixDependencies", {{"result", available ? "available" : "unavailable"}});
    // The link is chosen and marked delivered here rather than in the posted task, so two checks
    // made before the queue runs yield one delivery. An unavailable result leaves the mark unset,
    // and a later successful check can still deliver the link.
    const std::string pending = available && !state->pendingLinkDelivered ? settings.pendingLink : "";
    if (available) state->pendingLinkDelivered = true;
    engine::MainThreadQueue::Post([available, pending, onDone = std::move(onDone)] {
        // The caller hears about availability before the link is delivered, which gives onDone the
        // chance to subscribe to LinkReceived.
        if (onDone) onDone(available);
        if (!pending.empty()) LinkReceiver::Deliver(pending);
    });
}

void StatusBar::SetStatusBarState(StatusBarState s) {
    AndroidCallLog::Record("StatusBar", "SetStatusBarState", {{"state", std::to_string(static_cast<int>(s))}});
    state->statusBar = s;
}

StatusBarState StatusBar::statusBarState() { return state->statusBar; }

void StatusBar::SetNavigationBarColor(uint32_t argb) {
    // "0x", eight digits and the terminator need 11 characters; 0xFF000000 is recorded as
    // "0xff000000".
    char text[12];
    std::snprintf(text, sizeof text, "0x%08x", argb);
    AndroidCallLog::Record("StatusBar", "SetNavigationBarColor", {{"color", text}});
    state->navigationBar = argb;
}

uint32_t StatusBar::navigationBarColor() { return state->navigationBar; }

}  // namespace platform::android
