#pragma once
// Steps frames until a condition holds, for work that finishes on other threads or over the
// network. That work takes real time however fast frames run, so the bound is the frame count and
// at least two minutes of real time, which only a hang uses up.

#include <chrono>
#include <functional>

#include "engine/core/engine.h"
#include "engine/net/web_request.h"

namespace testing_support {

inline bool StepUntil(engine::Engine& engine, const std::function<bool()>& done, int maxFrames = 3000) {
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (int i = 0; i < maxFrames || std::chrono::steady_clock::now() < patience; ++i) {
        if (done()) return true;
        engine.Step(1.0 / 60.0);
        if (!done()) engine::WebRequest::PollNetwork(0.01);
    }
    return done();
}

}  // namespace testing_support
