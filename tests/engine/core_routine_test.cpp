#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
class Host : public Component {};

class RoutineTest : public testing_support::EngineTest {
protected:
    Host& host = GameObject::Create("host").AddComponent<Host>();
    std::vector<std::string> log;

    Routine Waits(std::string tag, double seconds) {
        log.push_back(tag + ".start@" + std::to_string(Time::frameCount()));
        co_await WaitForSeconds(seconds);
        log.push_back(tag + ".after@" + std::to_string(Time::frameCount()));
    }
};
}  // namespace

TEST_F(RoutineTest, NextFrameResumesOneFrameLaterAfterUpdate) {
    auto r = [this]() -> Routine {
        log.push_back("a@" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        log.push_back("b@" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        log.push_back("c@" + std::to_string(Time::frameCount()));
    };
    auto handle = host.StartRoutine(r());
    EXPECT_EQ(log, (std::vector<std::string>{"a@0"})) << "runs at once up to its first wait";
    EXPECT_TRUE(handle.running());
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a@0", "b@1", "c@2"}));
    EXPECT_FALSE(handle.running());
}

TEST_F(RoutineTest, SecondsResumeAtTheFirstFrameReachingTheTime) {
    // 0.1 s at 60 frames per second: 6 frames is 0.09999..., so frame 7.
    host.StartRoutine(Waits("w", 0.1));
    Frames(6);
    EXPECT_EQ(log.size(), 1u);
    Frames(1);
    EXPECT_EQ(log.back(), "w.after@7");
}

TEST_F(RoutineTest, ScaledAndRealtimeWaitsFollowTheirClocks) {
    Time::SetTimeScale(0.5);
    bool scaled = false, real = false;
    auto s = [&]() -> Routine { co_await WaitForSeconds(1); scaled = true; };
    auto r = [&]() -> Routine { co_await WaitForSecondsRealtime(1); real = true; };
    host.StartRoutine(s());
    host.StartRoutine(r());
    Seconds(1.01, 0.1);
    EXPECT_TRUE(real);
    EXPECT_FALSE(scaled);
    Seconds(1.0, 0.1);
    EXPECT_TRUE(scaled);
}

TEST_F(RoutineTest, WaitUntilEndOfFrameAndNested) {
    bool flag = false;
    std::vector<std::string> order;
    auto child = [&]() -> Routine {
        order.push_back("child");
        co_await NextFrame{};
        order.push_back("child-done");
    };
    auto r = [&]() -> Routine {
        co_await WaitUntil{[&] { return flag; }};
        order.push_back("until");
        co_await child();
        order.push_back("after-child");
        co_await EndOfFrame{};
        order.push_back("eof");
    };
    host.StartRoutine(r());
    Frames(3);
    EXPECT_TRUE(order.empty());
    flag = true;
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"until", "child"}));
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"until", "child", "child-done", "after-child", "eof"}));
}

TEST_F(RoutineTest, AwaitingAHandleWaitsForAnIndependentRoutine) {
    auto inner = host.StartRoutine(Waits("inner", 0.5));
    bool after = false;
    auto outer = [&](RoutineHandle h) -> Routine {
        co_await h;
        after = true;
    };
    auto outerHandle = host.StartRoutine(outer(inner));
    host.StopRoutine(outerHandle);
    Seconds(1);
    EXPECT_FALSE(after) << "stopping the waiter leaves the awaited routine alone";
    EXPECT_EQ(log.back().rfind("inner.after", 0), 0u);
}

TEST_F(RoutineTest, RoutinesDieWithTheirHostOrItsDeactivation) {
    auto h1 = host.StartRoutine(Waits("a", 1));
    host.gameObject().SetActive(false);
    EXPECT_FALSE(h1.running());
    host.gameObject().SetActive(true);
    auto h2 = host.StartRoutine(Waits("b", 1));
    Object::Destroy(&host.gameObject());
    Frames(1);
    EXPECT_FALSE(h2.running());
    Seconds(2);
    EXPECT_EQ(log.size(), 2u) << "neither routine resumed";
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefusedAndExceptionsEndTheRoutine) {
    LogCapture capture;
    host.gameObject().SetActive(false);
    EXPECT_FALSE(host.StartRoutine(Waits("x", 1)).running());
    EXPECT_TRUE(capture.Contains("inactive"));
    host.gameObject().SetActive(true);
    auto thrower = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    auto h = host.StartRoutine(thrower());
    Frames(1);
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(capture.Contains("boom"));
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndDestroyItsHost) {
    RoutineHandle self;
    bool reached = false;
    auto r = [&]() -> Routine {
        co_await NextFrame{};
        host.StopRoutine(self);
        Object::DestroyImmediate(&host.gameObject());
        co_await NextFrame{};
        reached = true;
    };
    self = host.StartRoutine(r());
    Frames(3);
    EXPECT_FALSE(reached);
    EXPECT_FALSE(self.running());
}
