/*
 * Holds the application and screen state in one process-wide AppState, which the static methods of
 * both classes read and write through A(). Setters clean up some values on the way in, and
 * safeArea combines the stored size and insets on each call. ResetState returns the run's flags to
 * their defaults while keeping what belongs to the device.
 */
#include "engine/core/application.h"

#include <algorithm>

namespace engine {
namespace {
struct AppState {
    bool quitRequested = false;
    bool quitting = false;
    bool focused = true;
    bool paused = false;
    std::string platform = "LinuxPlayer";
    int width = 1080, height = 1920;
    float dpi = 420;
    int insetLeft = 0, insetBottom = 0, insetRight = 0, insetTop = 0;
    int sleepTimeout = -2;  // system setting
};
// The state is built on first use, so it is ready even for calls made during static
// initialisation.
AppState& A() {
    static AppState s;
    return s;
}
}  // namespace

// Only records the request; isQuitting changes separately, through SetQuitting.
void Application::Quit() { A().quitRequested = true; }
bool Application::quitRequested() { return A().quitRequested; }
bool Application::isQuitting() { return A().quitting; }
bool Application::isFocused() { return A().focused; }
bool Application::isPaused() { return A().paused; }
const std::string& Application::platform() { return A().platform; }
void Application::SetPlatform(std::string platform) { A().platform = std::move(platform); }
bool Application::isMobilePlatform() { return A().platform == "Android" || A().platform == "IPhonePlayer"; }
void Application::SetQuitting(bool quitting) { A().quitting = quitting; }
void Application::SetFocused(bool focused) { A().focused = focused; }
void Application::SetPaused(bool paused) { A().paused = paused; }

void Application::ResetState() {
    // The platform and the screen are the device's, not the run's.
    const AppState kept = A();
    // Resets the rest: both quit flags, focus, pause and the sleep timeout. A new device field
    // must be restored below or it is lost here.
    A() = AppState{};
    A().platform = kept.platform;
    A().width = kept.width;
    A().height = kept.height;
    A().dpi = kept.dpi;
    A().insetLeft = kept.insetLeft;
    A().insetBottom = kept.insetBottom;
    A().insetRight = kept.insetRight;
    A().insetTop = kept.insetTop;
}

int Screen::width() { return A().width; }
int Screen::height() { return A().height; }
float Screen::dpi() { return A().dpi; }
void Screen::Configure(int width, int height, float dpi) {
    // A size of at least 1 keeps the clamp ranges in safeArea valid.
    A().width = std::max(1, width);
    A().height = std::max(1, height);
    A().dpi = dpi > 0 ? dpi : 160;  // density is never 0
}
Rect Screen::safeArea() {
    const AppState& s = A();
    // Insets that would leave nothing keep at least a pixel.
    const int left = std::clamp(s.insetLeft, 0, s.width - 1), bottom = std::clamp(s.insetBottom, 0, s.height - 1);
    // Left and bottom are served first and the opposite edges get what remains. On a width of 100,
    // insets of 80 and 50 become 80 and 19, leaving 1 pixel.
    const int right = std::clamp(s.insetRight, 0, s.width - 1 - left), top = std::clamp(s.insetTop, 0, s.height - 1 - bottom);
    return Rect(static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(s.width - left - right),
                static_cast<float>(s.height - bottom - top));
}
void Screen::SetSafeInsets(int left, int bottom, int right, int top) {
    A().insetLeft = std::max(0, left);
    A().insetBottom = std::max(0, bottom);
    A().insetRight = std::max(0, right);
    A().insetTop = std::max(0, top);
}
int Screen::sleepTimeout() { return A().sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { A().sleepTimeout = timeout; }

}  // namespace engine
