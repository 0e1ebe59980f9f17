#pragma once
// Frame time as the application reads it. The engine's frame loop is the only writer; tests step
// it with a fixed delta and never sleep.

#include <cstdint>

namespace engine {

struct TimeState {
    double deltaTime = 0;          // scaled
    double unscaledDeltaTime = 0;
    double time = 0;               // scaled time since start
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    double fixedDeltaTime = 0.02;
    double fixedTime = 0;
    double timeScale = 1;
    int64_t frameCount = 0;
    int targetFrameRate = -1;
    bool inFixedStep = false;
};

class Time {
public:
    static double deltaTime();
    static double unscaledDeltaTime();
    static double time();
    static double unscaledTime();
    static double realtimeSinceStartup();
    static double fixedDeltaTime();
    static double timeScale();
    static void SetTimeScale(double scale);
    static int64_t frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    static TimeState& state();
};

}  // namespace engine
