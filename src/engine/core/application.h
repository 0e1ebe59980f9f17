#pragma once
// Application-wide state: quitting, focus, pause, the platform name and the screen.

#include <string>

#include "engine/math/rect.h"

namespace engine {

class Application {
public:
    // Asks the frame loop to stop; components get OnApplicationQuit when it does.
    static void Quit();
    static bool quitRequested();
    static bool isQuitting();
    static bool isFocused();
    static bool isPaused();
    static const std::string& platform();  // "Android", "IPhonePlayer", "LinuxPlayer"
    static void SetPlatform(std::string platform);
    static bool isMobilePlatform();

    static void ResetState();

private:
    friend class Engine;
    static void SetQuitting(bool quitting);
    static void SetFocused(bool focused);
    static void SetPaused(bool paused);
};

// The screen of the simulated device.
class Screen {
public:
    static int width();
    static int height();
    static float dpi();  // never 0
    static void Configure(int width, int height, float dpi);
    // The part of the screen clear of cut-outs and rounded corners, in pixels from the lower left:
    // the screen less the insets at its edges (none until set).
    static Rect safeArea();
    static void SetSafeInsets(int left, int bottom, int right, int top);
    static constexpr int NeverSleep = -1;
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);
};

}  // namespace engine
