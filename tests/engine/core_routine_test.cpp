/*
 * Checks coroutines run by a host component: when each kind of wait resumes, and how a routine
 * ends by finishing, being stopped, throwing or losing its host. StartRoutine runs the body at
 * once up to its first wait, and the rest runs as the tests advance frames. Many routines log a
 * tag with the frame number, so both the order and the exact frame are checked.
 */
#include <gtest/gtest.h>

#include <limits>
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
    // Base classes are constructed before members, so the engine fixture is in place when this
    // object is created.
    Host& host = GameObject::Create("host").AddComponent<Host>();
    std::vector<std::string> log;

    // The tag is taken by value so that it is copied into the coroutine's frame; a reference to a
    // temporary would dangle after the first wait.
    Routine Waits(std::string tag, double seconds) {
        log.push_back(tag + ".start@" + std::to_string(Time::frameCount()));
        co_await WaitForSeconds(seconds);
        log.push_back(tag + ".after@" + std::to_string(Time::frameCount()));
    }
};
}  // namespace

TEST_F(RoutineTest, NextFrameResumesOneFrameLaterAfterUpdate) {
    // The lambda stays in a local variable because the coroutine reads its captures through the
    // lambda object, which must live until the last resumption.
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

// At half speed, a little over one real second is only about half a second of game time, so just
// the realtime wait is over. Another second brings the scaled one past its mark.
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

// When the flag is set, the next frame runs the parent on and starts the child within it. One
// frame later the child ends, the parent resumes at once, and its end-of-frame wait is still met
// in that same frame.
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
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(log.back().rfind("inner.after", 0), 0u);
}

// Deactivating the host ends its routines for good, and activating it again does not revive them.
// The two log entries are the start lines of a and b.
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
    // The exception is thrown during a frame, yet it does not come out of Frames: it is logged and
    // ends only this routine.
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
    // Captured by reference, as the handle exists only after StartRoutine returns. The routine's
    // first wait makes sure it is assigned before the body uses it.
    RoutineHandle self;
    bool reached = false;
    auto r = [&]() -> Routine {
        co_await NextFrame{};
        // Both this call and the destruction of the host happen while the routine's own frame is
        // executing. The wait that follows is never resumed, so reached stays false.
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

// One frame of 1 s passes the 0.5, 0.1 and 0.2 s marks together, and the routines resume in the
// order they were started, not by which was due first.
TEST_F(RoutineTest, TimedWaitsDueInOneFrameResumeInTheOrderTheyBeganWaiting) {
    host.StartRoutine(Waits("slow", 0.5));
    host.StartRoutine(Waits("quick", 0.1));
    auto again = [this]() -> Routine {
        co_await WaitForSeconds(0.2);
        log.push_back("again.first@" + std::to_string(Time::frameCount()));
        co_await WaitForSeconds(0);
        log.push_back("again.second@" + std::to_string(Time::frameCount()));
    };
    host.StartRoutine(again());
    log.clear();
    Frames(1, 1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"slow.after@1", "quick.after@1", "again.first@1"}))
        << "a wait begun while due routines resume does not resume in that frame";
    Frames(1, 1.0);
    EXPECT_EQ(log.back(), "again.second@2");
}

TEST_F(RoutineTest, ARoutineStoppedWhileWaitingOnTimeNeverResumesAndLeavesTheOthersInPlace) {
    // Lives inside the coroutine's frame, so its destructor reports the moment that frame is
    // freed.
    struct Witness {
        bool* gone;
        ~Witness() { *gone = true; }
    };
    bool gone = false;
    auto held = [&]() -> Routine {
        Witness w{&gone};
        co_await WaitForSeconds(0.3);
        log.push_back("held.after");
    };
    std::vector<RoutineHandle> handles;
    // Tags are the first three characters of the number: 0.5 becomes "0.500000" and then "0.5".
    for (double s : {0.5, 0.2, 0.4, 0.1}) handles.push_back(host.StartRoutine(Waits(std::to_string(s).substr(0, 3), s)));
    auto stopped = host.StartRoutine(held());
    host.StopRoutine(stopped);
    EXPECT_TRUE(gone) << "the routine's frame is freed when it is stopped";
    host.StopRoutine(handles[2]);  // 0.4, in the middle of the queue
    log.clear();
    for (int i = 0; i < 6; ++i) Frames(1, 0.1);
    // The 0.3 and 0.4 s waits were stopped, so frames 3 and 4 log nothing, and the others still
    // resume on time.
    EXPECT_EQ(log, (std::vector<std::string>{"0.1.after@1", "0.2.after@2", "0.5.after@5"}));
    EXPECT_EQ(RoutineScheduler::runningCount(), 0u);
}

TEST_F(RoutineTest, ScaledWaitsFollowTimeScaleChangesWhileTheyWait) {
    bool scaled = false, real = false;
    auto s = [&]() -> Routine { co_await WaitForSeconds(1); scaled = true; };
    auto r = [&]() -> Routine { co_await WaitForSecondsRealtime(1); real = true; };
    host.StartRoutine(s());
    host.StartRoutine(r());
    Frames(5, 0.1);  // 0.5 s of game time
    Time::SetTimeScale(0);
    Frames(10, 0.1);
    EXPECT_TRUE(real);
    EXPECT_FALSE(scaled) << "game time stood still";
    Time::SetTimeScale(2);
    // Game time goes from 0.5 to 0.9 s here, still short of the 1 s wait; the next frame brings it
    // to 1.1 s.
    Frames(2, 0.1);
    EXPECT_FALSE(scaled);
    Frames(1, 0.1);  // 0.5 + 3 * 0.2
    EXPECT_TRUE(scaled);
}

// Negative and zero waits resume in the next frame. NaN, infinite and huge ones are still waiting
// after three frames of 100 s each.
TEST_F(RoutineTest, OddWaitLengths) {
    struct Case {
        double seconds;
        int resumesAt;  // frame, or 0 for never
    };
    for (Case c : {Case{-1, 1}, Case{0, 1}, Case{std::numeric_limits<double>::quiet_NaN(), 0},
                   Case{std::numeric_limits<double>::infinity(), 0}, Case{1e300, 0}}) {
        log.clear();
        auto h = host.StartRoutine(Waits("w", c.seconds));
        // Frame numbers run on from case to case, so the expected one is relative: the first case
        // starts at 0 and resumes at 1, the second starts at 3 and resumes at 4.
        const int64_t start = Time::frameCount();
        Frames(3, 100.0);
        if (c.resumesAt == 0) {
            EXPECT_TRUE(h.running()) << c.seconds;
            host.StopRoutine(h);
        } else {
            EXPECT_EQ(log.back(), "w.after@" + std::to_string(start + c.resumesAt)) << c.seconds;
        }
    }
}
