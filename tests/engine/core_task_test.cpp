/*
 * Checks how a coroutine awaits a Task and gets its result, and what happens to the task when the
 * routine's host goes away. Small tasks wait a chosen number of frames or forever; routines
 * started on a host component await them and write to a shared log, while Frames() moves the
 * engine forward.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
class Host : public Component {};

class TaskTest : public testing_support::EngineTest {
protected:
    Host& host = GameObject::Create("host").AddComponent<Host>();
    std::vector<std::string> log;
};

// Sets its flag when the coroutine frame holding it is destroyed.
struct Guard {
    // The flag is shared so that the test can still read it after the coroutine frame is gone.
    std::shared_ptr<bool> destroyed;
    ~Guard() { *destroyed = true; }
};

Task<int> Doubled(int value, int frames) {
    // With frames at 0 the loop never suspends, so the result is ready without waiting a frame.
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    co_return value * 2;
}

Task<std::string> Named(int value) {
    // For 20 this waits two frames and gives 40; the second await adds 2 without waiting, hence
    // "n42".
    const int doubled = co_await Doubled(value, 2);
    co_return "n" + std::to_string(doubled + co_await Doubled(1, 0));
}

Task<int> Forever(std::shared_ptr<bool> destroyed) {
    Guard guard{std::move(destroyed)};
    co_await WaitUntil{[] { return false; }};
    co_return 1;
}
}  // namespace

TEST_F(TaskTest, AwaitingATaskYieldsItsResultWhenItEnds) {
    auto r = [this]() -> Routine {
        log.push_back("start@" + std::to_string(Time::frameCount()));
        const std::string name = co_await Named(20);
        log.push_back(name + "@" + std::to_string(Time::frameCount()));
        const int now = co_await Doubled(4, 0);
        log.push_back(std::to_string(now) + "@" + std::to_string(Time::frameCount()));
    };
    auto handle = host.StartRoutine(r());
    Frames(1);
    EXPECT_TRUE(handle.running());
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"start@0", "n42@2", "8@2"})) << "a task that does not wait ends at once";
    EXPECT_FALSE(handle.running());
}

TEST_F(TaskTest, ATaskStopsWithItsHost) {
    auto destroyed = std::make_shared<bool>(false);
    auto r = [this, destroyed]() -> Routine {
        co_await Forever(destroyed);
        log.push_back("continued");
    };
    auto handle = host.StartRoutine(r());
    Frames(3);
    EXPECT_FALSE(*destroyed);
    Object::Destroy(&host);
    // The frame after Destroy lets the removal take effect before the flag is checked.
    Frames(1);
    EXPECT_TRUE(*destroyed) << "the task's frame is released with its routine";
    EXPECT_FALSE(handle.running());
    EXPECT_TRUE(log.empty());
}
