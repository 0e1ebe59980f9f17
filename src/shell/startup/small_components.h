#pragma once
// Small components of the camera scene that carry no logic beyond a call or two.

#include <chrono>

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/gfx/texture2d.h"

// Keeps the screen from dimming while the application runs.
class ScreenTimout : public engine::Component {
public:
    void Awake() override { engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep); }
};

class ScreenHolder : public engine::Component {};

class TargetFramerateSetup : public engine::Component {};

class SaveController : public engine::Component {
public:
    engine::Ref<engine::Texture2D> tempTexture;  // unused
    // Quits the application.
    void Save() { engine::Application::Quit(); }
};

class OfffucusTracker : public engine::Component {
public:
    std::chrono::system_clock::time_point lastTimestamp{};
    float maxDelay = 300;
};

// A configuration asset that nothing in the application reads.
struct BuildTypeScriptableObj {
    enum class BuildType { Release = 0, Staging = 1, Develop = 2 };
    BuildType buildType = BuildType::Release;
};
