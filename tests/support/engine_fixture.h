#pragma once
// A fresh engine with its own data folders for each test; the clock is stepped, never waited on.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/data/paths.h"
#include "engine/data/prefs.h"
#include "support/temp_folder_listener.h"

namespace testing_support {

// The engine's default device: the screen and platform outlive an engine, so an earlier test's
// choice would otherwise carry over.
inline void ResetDevice() {
    engine::Screen::Configure(1080, 1920, 420);
    engine::Application::SetPlatform("LinuxPlayer");
}

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : root_(MakeTempFolder("test")) {
        engine::Paths::Configure(root_ / "persistent", root_ / "cache", root_ / "streaming");
        engine::Prefs::ResetForRestart();
        ResetDevice();
    }
    ~EngineTest() override {
        engine_.reset();
        engine::Prefs::ResetForRestart();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    engine::Engine& eng() { return *engine_; }
    void Frames(int n = 1, double dt = 1.0 / 60.0) { engine_->StepFrames(n, dt); }
    void Seconds(double s, double dt = 1.0 / 60.0) { engine_->StepSeconds(s, dt); }
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path persistent() const { return root_ / "persistent"; }

    std::filesystem::path root_;
    std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>();
};

}  // namespace testing_support
