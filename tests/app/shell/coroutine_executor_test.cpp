/*
 * Runs small counting routines through the shared executor to pin down when a completion is
 * called, what stopping a handle affects and how long the executor lives. Frames are stepped by
 * hand, so each counter shows how far its routine got.
 */
#include <gtest/gtest.h>

#include <any>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "ui/core/coroutine_executor.h"
#include "support/engine_fixture.h"

using namespace engine;
using Executor::CoroutineExecutor;

namespace {
class ExecutorTest : public testing_support::EngineTest {};

// The counter is held by reference and has to outlive the routine. It grows after each wait, so
// Steps(counter, 2) leaves it at 2 once two frames have passed.
Routine Steps(int& counter, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame{};
        ++counter;
    }
}
}  // namespace

TEST_F(ExecutorTest, CompletionIsCalledWithItsValueOrNotAtAll) {
    int counter = 0;
    std::any seen;
    CoroutineExecutor::Instance()->Execute(Steps(counter, 2), [&](std::any v) { seen = v; }, std::any(42));
    int other = 0;
    CoroutineExecutor::Instance()->Execute(Steps(other, 1), nullptr, std::any());
    Frames(3);
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(other, 1);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(std::any_cast<int>(seen), 42);
}

TEST_F(ExecutorTest, StoppingTheWrapperKeepsTheNestedRoutineRunning) {
    int counter = 0;
    bool completed = false;
    auto* executor = CoroutineExecutor::Instance();
    auto wrapper = executor->Execute(Steps(counter, 3), [&](std::any) { completed = true; }, {});
    Frames(1);
    // One of three steps is done here. The nested routine still counts to 3, but the completion
    // belonged to the wrapper and is lost with it.
    executor->Stop(wrapper);
    Frames(5);
    EXPECT_EQ(counter, 3);
    EXPECT_FALSE(completed);
}

TEST_F(ExecutorTest, ForeignHandlesStopNothingAndASceneChangeMakesANewExecutor) {
    struct Host : Component {};
    auto& host = GameObject::Create("host").AddComponent<Host>();
    int counter = 0;
    auto foreign = host.StartRoutine(Steps(counter, 2));
    auto* executor = CoroutineExecutor::Instance();
    executor->Stop(foreign);
    Frames(2);
    EXPECT_EQ(counter, 2);

    // The Ref turns false once its executor is gone with the old scene, where a raw pointer would
    // dangle.
    Ref<CoroutineExecutor> old(executor);
    SceneManager::AddToBuild("next", [](Scene&) {});
    SceneManager::LoadScene(0);
    Frames(1);
    EXPECT_FALSE(old);
    auto* fresh = CoroutineExecutor::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->gameObject().scene().name(), "next");
}
