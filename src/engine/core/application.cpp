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
    int sleepTimeout = -2;  // system setting
};
AppState& A() {
    static AppState s;
    return s;
}
}  // namespace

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
    auto platform = A().platform;
    int w = A().width, h = A().height;
    float dpi = A().dpi;
    A() = AppState{};
    A().platform = platform;
    A().width = w;
    A().height = h;
    A().dpi = dpi;
}

int Screen::width() { return A().width; }
int Screen::height() { return A().height; }
float Screen::dpi() { return A().dpi; }
void Screen::Configure(int width, int height, float dpi) {
    A().width = std::max(1, width);
    A().height = std::max(1, height);
    A().dpi = dpi > 0 ? dpi : 160;  // density is never 0
}
int Screen::sleepTimeout() { return A().sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { A().sleepTimeout = timeout; }

}  // namespace engine
