#pragma once
// Small services of the simulated phone, each call recorded in the Android call log:
//   Clipboard      in memory for the run
//   StoreReview    the store's rating prompt, answered from the device settings in a later frame
//   LinkReceiver   links the application is opened with (the scenario's `deep-link URL`, or the
//                  device settings' pending link once the mobile services are initialised)
//   MobileServices the mobile-services dependency check, answered in a later frame
//   StatusBar      the status bar's state and the navigation bar's colour
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/event.h"

namespace platform::android {

class Clipboard {
public:
    static void SetText(const std::string& text);
    static std::string text();
};

class StoreReview {
public:
    // shown: whether the prompt came up.
    static void RequestReview(std::function<void(bool shown)> onDone);
    static int requests();
};

class LinkReceiver {
public:
    // Raised in a later frame with the link as received.
    static engine::StaticEvent<const std::string&> LinkReceived;
    static void Deliver(const std::string& url);
};

class MobileServices {
public:
    // available: the services can be used; then the pending link, if any, is delivered once.
    static void CheckAndFixDependencies(std::function<void(bool available)> onDone);
};

enum class StatusBarState { Visible = 0, VisibleOverContent = 1, TranslucentOverContent = 2, Hidden = 3 };

class StatusBar {
public:
    static void SetStatusBarState(StatusBarState state);
    static StatusBarState statusBarState();
    // 0xAARRGGBB
    static void SetNavigationBarColor(uint32_t argb);
    static uint32_t navigationBarColor();
};

}  // namespace platform::android
