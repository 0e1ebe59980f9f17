/*
 * Applies two system bar settings once, in Start: a translucent status bar and the navigation
 * bar's color.
 */
#include "shell/services/android_status_bar_controller.h"

#include "platform/android/phone_services.h"

void AndroidStatusBarController::Start() {
    using platform::android::StatusBar;
    StatusBar::SetStatusBarState(platform::android::StatusBarState::TranslucentOverContent);
    StatusBar::SetNavigationBarColor(0);
}
