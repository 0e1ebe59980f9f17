/*
 * Checks scenario scripts at two levels: text parsed into typed steps, and steps carried out frame
 * by frame on live objects. The parse tests need no engine and compare the fields of the steps, or
 * the message for a refused line. Most run tests build their objects, add a runner, parse a script
 * straight into its scenario and then advance frames until it finishes or fails. The outcome is
 * read from the runner's flags, the log, the input state and the quit request. Waits are measured
 * both on the application's clock and in real time, so some tests sleep the thread while others
 * just advance frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/scenario/scenario.h"
#include "app/scenario/scenario_runner.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_system.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "support/engine_fixture.h"

using namespace engine;

// The first script has 16 lines; the comment and the blank one give no step, which leaves 14. The
// later scripts are parsed into the same Scenario and indexed from 0 again, so a parse has to
// replace the earlier steps and not append to them.
TEST(ScenarioParseTest, StepsCarryTheirLineAndTypedArguments) {
    app::Scenario s;
    std::string error;
    ASSERT_TRUE(app::ParseScenario("# comment\nwait-frames 3\n\nwait-seconds 0.5\ntap Canvas/OK\nback\n"
                                   "wait-for Canvas/A Panel  86400\nwait-shared 0\nwait-seconds 0.001\n"
                                   "open-camera ar\nchoose-model 9223372036854775807\nwait-stored 5001 30\nwait-gone Canvas/B 5\nquit\n"
                                   "avatar-play 901 -1\nchoose-avatar head abc\n",
                                   s, &error))
        << error;
    ASSERT_EQ(s.steps.size(), 14u);
    // Step 12 is "avatar-play 901 -1": the body goes to id, and -1 is the one negative animation
    // id allowed, standing for idle.
    EXPECT_EQ(s.steps[12].id, 901);
    EXPECT_EQ(s.steps[12].animationId, -1);
    // choose-avatar has no fields of its own: the part travels in path and the content id, kept as
    // text, in content.
    EXPECT_EQ(s.steps[13].path, "head");
    EXPECT_EQ(s.steps[13].content, "abc");
    EXPECT_EQ(s.steps[0].frames, 3);
    EXPECT_EQ(s.steps[1].seconds, 0.5);
    EXPECT_EQ(s.steps[2].argument, "Canvas/OK");
    EXPECT_EQ(s.steps[2].line, 5);
    // Paths may contain spaces, so the number is taken from the end of the line: "Canvas/A Panel
    // 86400" gives the path "Canvas/A Panel", without the two spaces before the number, and 86400
    // seconds, the longest wait accepted.
    EXPECT_EQ(s.steps[4].path, "Canvas/A Panel");
    EXPECT_EQ(s.steps[4].seconds, 86400);
    // Zero is a valid bound by itself; above it the smallest accepted value is 0.001, checked on
    // the next line.
    EXPECT_EQ(s.steps[5].seconds, 0);
    EXPECT_EQ(s.steps[6].seconds, 0.001);
    EXPECT_EQ(s.steps[7].argument, "ar");
    // 2^63 - 1, the largest signed 64-bit value. It must survive exactly, which a detour through
    // double would not allow; one more is refused in the test below.
    EXPECT_EQ(s.steps[8].id, 9223372036854775807LL);
    EXPECT_EQ(s.steps[9].id, 5001);
    EXPECT_EQ(s.steps[9].seconds, 30);
    EXPECT_EQ(s.steps[10].path, "Canvas/B");
    EXPECT_EQ(s.steps[10].seconds, 5);

    ASSERT_TRUE(app::ParseScenario("drag Canvas/A Text 200 -5.5\npinch Canvas/T -40\ntwist Canvas/T 10\n"
                                   "crop 0 12.5 300 300\ncrop-cancel\nkeyboard-submit\nkeyboard-cancel\n",
                                   s, &error))
        << error;
    // The last two words are the offsets and the rest is the path, space included.
    EXPECT_EQ(s.steps[0].path, "Canvas/A Text");
    EXPECT_EQ(s.steps[0].x, 200);
    EXPECT_EQ(s.steps[0].y, -5.5f);
    // pinch and twist have a single amount and keep it in x, be it pixels or degrees.
    EXPECT_EQ(s.steps[1].x, -40);
    EXPECT_EQ(s.steps[2].x, 10);
    // crop fills x, y, width and height in the order written; an x of 0 is fine, while a width of
    // 0 is refused in the test below.
    EXPECT_EQ(s.steps[3].y, 12.5f);
    EXPECT_EQ(s.steps[3].width, 300);
    EXPECT_EQ(s.steps[3].height, 300);
    EXPECT_FALSE(s.steps[0].atScreen);

    // Five numbers are the screen forms; the widget forms keep working beside them.
    ASSERT_TRUE(app::ParseScenario("touch 10 20.5\ndrag 1 2 3 4 10\npinch 180 320 200 360 5\ntwist 1 2 50 -30 600\n"
                                   "drag Canvas/A 3 4\n",
                                   s, &error))
        << error;
    // The first four steps begin with a number where a widget path would stand, and that makes
    // them screen forms. touch belongs here too, although it takes just two numbers.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(s.steps[i].atScreen) << i;
    EXPECT_EQ(s.steps[0].y, 20.5f);
    // For "drag 1 2 3 4 10" the numbers land in x, y, a, b and frames, in that order. pinch and
    // twist in their screen forms use the same five fields.
    EXPECT_EQ(s.steps[1].a, 3);
    EXPECT_EQ(s.steps[1].b, 4);
    EXPECT_EQ(s.steps[1].frames, 10);
    EXPECT_EQ(s.steps[2].x, 180);
    EXPECT_EQ(s.steps[2].b, 360);
    EXPECT_EQ(s.steps[3].b, -30);
    // 600 is the highest frame count taken; 601 is refused in the test below.
    EXPECT_EQ(s.steps[3].frames, 600);
    // The same verb with a path in front stays a widget step, so the form is decided for each line
    // and not for the verb.
    EXPECT_FALSE(s.steps[4].atScreen);
    EXPECT_EQ(s.steps[4].path, "Canvas/A");

    ASSERT_TRUE(app::ParseScenario("slide Canvas/Panel/Val2 80\n", s, &error)) << error;
    EXPECT_EQ(s.steps[0].path, "Canvas/Panel/Val2");
    EXPECT_EQ(s.steps[0].x, 80);

    ASSERT_TRUE(app::ParseScenario("head-drag 0.3 0.55 0.7 0.5 20\n", s, &error)) << error;
    // The float suffix matters: 0.3 has no exact binary form, so a value held as a float would not
    // equal the double literal.
    EXPECT_EQ(s.steps[0].x, 0.3f);
    EXPECT_EQ(s.steps[0].y, 0.55f);
    EXPECT_EQ(s.steps[0].a, 0.7f);
    EXPECT_EQ(s.steps[0].b, 0.5f);
    EXPECT_EQ(s.steps[0].frames, 20);
    // Five numbers, yet not a screen form: these are texture coordinates from 0 to 1, so they must
    // not be taken for pixels.
    EXPECT_FALSE(s.steps[0].atScreen);
}

// Every number a step takes is read once, here: what the runner could not take is refused with the
// line and the reason.
TEST(ScenarioParseTest, RefusesWhatTheRunnerCannotTake) {
    // The range text that several messages share. Rows that spell it out check the whole message;
    // the others check just the quoted value.
    const std::string seconds = "0 or 0.001 to 86400 seconds";
    // The rows sit close to the limits on purpose. 0.0009 and 86400.5 are just outside the seconds
    // range, 1e-320 is above zero but far below 0.001, and 99999999999999999999 does not fit in 64
    // bits. "slide 80" has a number but no path left in front of it.
    struct Case {
        const char* line;
        // A part of the expected message, not all of it, so a short text such as "not 'x'" is
        // enough.
        std::string error;
    } cases[] = {
        {"jump 3", "unknown step 'jump'"},
        {"wait-frames -1", "wait-frames needs a whole number of frames from 0 to 10000000, not '-1'"},
        {"wait-frames x", "not 'x'"},
        {"wait-frames 1.5", "not '1.5'"},
        {"wait-frames 10000001", "not '10000001'"},
        {"wait-frames 99999999999999999999", "not '99999999999999999999'"},
        {"wait-seconds", "wait-seconds needs " + seconds + ", not ''"},
        {"wait-seconds 1e-320", "wait-seconds needs " + seconds + ", not '1e-320'"},
        {"wait-seconds 0.0009", "not '0.0009'"},
        {"wait-seconds -1", "not '-1'"},
        {"wait-seconds nan", "not 'nan'"},
        {"wait-seconds inf", "not 'inf'"},
        {"wait-seconds 86400.5", "not '86400.5'"},
        {"wait-seconds 2s", "not '2s'"},
        {"wait-for X 1e18", "wait-for needs an object path and " + seconds + ", not '1e18'"},
        {"wait-for X 1e300", "not '1e300'"},
        {"wait-for X inf", "not 'inf'"},
        {"wait-for X", "wait-for needs an object path and a number of seconds"},
        {"wait-still X", "wait-still needs an object path and a number of seconds"},
        {"wait-still X -2", "wait-still needs an object path and " + seconds + ", not '-2'"},
        {"wait-file x.json", "wait-file needs a file path and a number of seconds"},
        {"wait-file x.json -1", "wait-file needs a file path and " + seconds + ", not '-1'"},
        {"wait-shared 1e300", "wait-shared needs " + seconds + ", not '1e300'"},
        {"wait-shared -0.5", "not '-0.5'"},
        {"gif-record 1e300", "gif-record needs a length of " + seconds + ", not '1e300'"},
        {"gif-save -1", "gif-save needs " + seconds + ", not '-1'"},
        {"wait-stored 5001", "wait-stored needs an item id and a number of seconds, not '5001'"},
        {"wait-stored x1 30", "wait-stored needs an item id and a number of seconds, not 'x1 30'"},
        {"wait-stored 5001 inf", "wait-stored needs an item id and " + seconds + ", not 'inf'"},
        {"tap", "tap needs a widget path"},
        {"slide Canvas/Val2", "slide needs a slider path and a finite value"},
        {"slide Canvas/Val2 nan", "slide needs a slider path and a finite value"},
        {"slide 80", "slide needs a slider path and a finite value"},
        {"press", "press needs a widget path"},
        {"release now", "release takes no argument"},
        {"quit 1", "quit takes no argument"},
        {"open-camera side", "open-camera needs front, rear or ar"},
        {"choose-model", "choose-model needs a model id, a whole number from 0 to 2^63 - 1, not ''"},
        {"choose-model -3", "not '-3'"},
        {"choose-model 12ab", "not '12ab'"},
        {"choose-model 9223372036854775808", "not '9223372036854775808'"},
        {"choose 10 01", "choose needs one content id"},
        {"choose-avatar hair 7101", "choose-avatar needs body, head or animation and one content id, not 'hair 7101'"},
        {"choose-avatar head", "not 'head'"},
        {"choose-avatar body 1 2", "not 'body 1 2'"},
        {"avatar-play 901", "avatar-play needs a body id and an animation id (-1: idle), not '901'"},
        {"avatar-play 901 -2", "not '901 -2'"},
        {"avatar-play x 8001", "not 'x 8001'"},
        {"filter", "filter needs one filter name"},
        {"screenshot ObjectsCamera", "screenshot needs a camera name and a file"},
        {"type", "type needs the text to type"},
        {"submit now", "submit takes no argument"},
        {"focus", "focus needs lost or gained"},
        {"focus away", "focus needs lost or gained"},
        {"drag Canvas/Item 10", "drag needs a widget path and x y pixels"},
        {"drag 10 20", "drag needs a widget path and x y pixels"},
        {"drag Canvas/Item 1e9 0", "not '1e9'"},
        {"pinch Canvas/Item nan", "pinch needs a widget path and pixels (at most 100000), not 'nan'"},
        {"twist Canvas/Item", "twist needs a widget path and degrees"},
        {"touch 10", "touch needs x y screen pixels"},
        {"touch Canvas/Item", "touch needs x y screen pixels"},
        {"drag 1 2 3 4 0", "drag needs 1 to 600 frames, not '0'"},
        {"pinch 1 2 3 4 2.5", "pinch needs 1 to 600 frames"},
        {"twist 1 2 3 4 601", "twist needs 1 to 600 frames"},
        {"crop 0 0 0 10", "crop needs x y width height"},
        {"crop 0 0 10", "crop needs x y width height"},
        {"crop 0 0 10 10 10", "crop takes four numbers"},
        {"crop -1e30 0 10 10", "crop needs x y width height"},
        {"crop-cancel now", "crop-cancel takes no argument"},
        {"keyboard-cancel x", "keyboard-cancel takes no argument"},
        {"gif-sticker", "gif-sticker needs one address"},
        {"gif-sticker http://127.0.0.1/a.gif b", "gif-sticker needs one address"},
        {"orientation", "orientation needs portrait, landscape-left"},
        {"orientation sideways", "orientation needs portrait, landscape-left"},
        {"head-drag 0.3 0.5 0.7 0.5", "head-drag needs u0 v0 u1 v1 and a number of frames"},
        {"head-drag 0.3 0.5 1.2 0.5 10", "head-drag needs texture coordinates from 0 to 1"},
        {"head-drag 0.3 -0.1 0.7 0.5 10", "head-drag needs texture coordinates from 0 to 1"},
        {"head-drag 0.3 0.5 0.7 0.5 0", "head-drag needs 1 to 600 frames"},
        {"head-drag 0.3 0.5 0.7 nan 10", "head-drag needs u0 v0 u1 v1"},
        {"check-interface", "check-interface needs one name"},
        {"check-interface a b", "check-interface needs one name"},
        {"check-interface ../up", "check-interface needs one name"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so that a message left by the case before cannot satisfy the
        // checks.
        app::Scenario s;
        std::string error;
        // The bad line stands between two good ones. It has to fail the whole parse, and the
        // number reported has to be 2 and not that of the first or last line.
        EXPECT_FALSE(app::ParseScenario(std::string("wait-frames 1\n") + c.line + "\nquit", s, &error)) << c.line;
        // rfind with position 0 can match only at the very start, so a result of 0 means that the
        // message begins with this prefix.
        EXPECT_EQ(error.rfind("scenario line 2: ", 0), 0u) << c.line << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.line << ": " << error;
    }
}

namespace {
class ScenarioRunTest : public testing_support::EngineTest {};

// The application's own work holds its second frame up (as a photo rendered at full size does on a
// slow machine), then `shown` comes on a moment later on the application's clock.
class SlowFrameThenShown : public Component {
public:
    GameObject* shown = nullptr;
    // hold is real time spent blocking the thread; after is in seconds of the application's clock.
    // The test that uses this depends on the two being counted apart.
    std::chrono::milliseconds hold{0};
    double after = 0;
    void Start() override { StartRoutine(Run()); }

private:
    Routine Run() {
        // Leaves the first frame free, so a runner can begin its wait before the slow frame comes.
        co_await NextFrame{};
        // Blocks the thread, and with it the runner and everything else in the frame, as heavy
        // work in the application would.
        std::this_thread::sleep_for(hold);
        co_await WaitForSeconds{after};
        if (shown) shown->SetActive(true);
    }
};
}  // namespace

namespace {
// Shown after `hidden` frames, then turned a degree a frame about y for `turning` frames, or for
// good when negative.
class LateThenTurning : public Component {
public:
    // Set by the test right after AddComponent and before the next frame: the routine reads hidden
    // as soon as it starts.
    int hidden = 0, turning = 0;
    void Start() override { StartRoutine(Run()); }

private:
    Routine Run() {
        // Created as a child of this object, because the script looks for the path Mask/Model.
        auto& model = GameObject::Create("Model", &transform());
        // Hidden before the routine first gives up control. With hidden at 0 the loop below does
        // not wait at all, and the model is shown again in the same frame.
        model.SetActive(false);
        for (int i = 0; i < hidden; ++i) co_await NextFrame{};
        model.SetActive(true);
        // A negative turning makes the first half of the condition true for good, so the loop has
        // no end; 0 skips it and leaves the model at rest from the moment it is shown.
        for (int i = 0; turning < 0 || i < turning; ++i) {
            model.transform().Rotate(Vector3{0, 1, 0});
            co_await NextFrame{};
        }
    }
};
}  // namespace

// wait-still ends once the object is shown and its world pose has not changed for the set frames;
// one that keeps turning, or never shows, fails the step with what it waited for.
TEST_F(ScenarioRunTest, WaitStillEndsOnceTheObjectRests) {
    struct Case {
        const char* name;
        int hidden, turning;
        const char* error;  // nullptr: the wait ends
    } cases[] = {
        {"resting", 0, 0, nullptr},
        {"loaded late, then resting", 30, 0, nullptr},
        {"turning, then resting", 0, 30, nullptr},
        {"turning for good", 0, -1, "'Mask/Model' did not come to rest in time"},
        {"never shown", 100000, 0, "'Mask/Model' did not show in time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One capture for each case, so "rested" logged by an earlier case does not count for this
        // one.
        LogCapture log;
        auto& mask = GameObject::Create("Mask");
        auto& motion = mask.AddComponent<LateThenTurning>();
        motion.hidden = c.hidden;
        motion.turning = c.turning;
        // The script's second step, "log rested", is a marker: it shows up in the log only if the
        // wait ended well, since a failed step stops the rest.
        auto& runner = GameObject::Create("runner").AddComponent<app::ScenarioRunner>();
        // The bound is a second on the clock and in real time: the frames are paced for the failures.
        ASSERT_TRUE(app::ParseScenario("wait-still Mask/Model 1\nlog rested", runner.scenario, nullptr));
        // A limit for the test itself, far above the one second of the wait: a runner that never
        // finishes leaves the loop and fails the assertion after it instead of hanging.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int frames = 0;
        while (!runner.finished() && std::chrono::steady_clock::now() < giveUp) {
            Frames(1);
            ++frames;
            // The first 60 frames run at full speed, for the cases that come to rest. After that
            // each frame takes at least 5 ms, so the real second is over within about 200 frames.
            // The model hidden for 100000 frames would need 500 seconds at that pace, so the
            // wait's bound comes first.
            if (frames > 60) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(runner.finished());
        EXPECT_EQ(runner.failed(), c.error != nullptr);
        if (c.error) {
            EXPECT_TRUE(log.Contains(c.error));
            EXPECT_FALSE(log.Contains("rested"));
        } else {
            // The frame count then has a lower limit: a model that turns for 30 frames must have
            // taken at least 30 frames plus kScenarioStillFrames, or the wait ended while it was
            // still moving.
            EXPECT_TRUE(log.Contains("rested"));
            // Not before the last movement and the still frames after it.
            EXPECT_GE(frames, c.hidden + std::max(c.turning, 0) + app::kScenarioStillFrames);
        }
        // Both objects go before the next case, or its path Mask/Model could find the model of
        // this one.
        Object::DestroyImmediate(&runner.gameObject());
        Object::DestroyImmediate(&mask);
    }
}

TEST_F(ScenarioRunTest, TapsAWidgetByPathThenQuits) {
    GameObject::Create("EventSystem").AddComponent<EventSystem>();
    auto& canvas = CreateUIObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto& ok = CreateUIObject("OK", &canvas.transform());
    ok.AddComponent<Image>();
    auto& button = ok.AddComponent<Button>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });

    auto& runner = GameObject::Create("runner").AddComponent<app::ScenarioRunner>();
    ASSERT_TRUE(app::ParseScenario("wait-frames 1\ntap Canvas/OK\nback\nquit", runner.scenario, nullptr));
    // The frame limit keeps a stuck runner from hanging the test; the finished check after the
    // loop reports it.
    for (int i = 0; i < 20 && !runner.finished(); ++i) Frames(1);
    EXPECT_TRUE(runner.finished());
    EXPECT_FALSE(runner.failed());
    // Exactly one: a tap delivered twice fails here as well, and the back step that follows must
    // not add a click.
    EXPECT_EQ(clicks, 1);
    // quit merely leaves a request that can be read here; the test process goes on.
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(ScenarioRunTest, TappingAMissingWidgetFailsTheScenario) {
    GameObject::Create("EventSystem").AddComponent<EventSystem>();
    auto& runner = GameObject::Create("runner").AddComponent<app::ScenarioRunner>();
    ASSERT_TRUE(app::ParseScenario("tap Nowhere/Button\nquit", runner.scenario, nullptr));
    Frames(3);
    EXPECT_TRUE(runner.failed());
    // quit is the next step in the script, so a request here would mean that the runner went on
    // after the failed tap.
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(ScenarioRunTest, OrientationTurnsTheDevice) {
    auto& runner = GameObject::Create("runner").AddComponent<app::ScenarioRunner>();
    ASSERT_TRUE(app::ParseScenario("orientation landscape-left\nwait-frames 1\norientation portrait-upside-down\n"
                                   "wait-frames 1\norientation landscape-right\nwait-frames 1\nquit",
                                   runner.scenario, nullptr));
    std::vector<DeviceOrientation> seen;
    for (int i = 0; i < 20 && !runner.finished(); ++i) {
        Frames(1);
        // Notes a value only when it differs from the last one, so the number of frames an
        // orientation lasts does not matter. The wait-frames 1 after each turn is what keeps it in
        // place long enough to be seen.
        if (seen.empty() || seen.back() != Input::deviceOrientation()) seen.push_back(Input::deviceOrientation());
    }
    EXPECT_FALSE(runner.failed());
    // The first sample must be LandscapeLeft already: had the step not acted within the first
    // frame, the orientation from before would head the list.
    EXPECT_EQ(seen, (std::vector<DeviceOrientation>{DeviceOrientation::LandscapeLeft, DeviceOrientation::PortraitUpsideDown,
                                                    DeviceOrientation::LandscapeRight}));
}

// A wait bound beyond the clock's range waits (it does not wrap into the past and end at once).
TEST_F(ScenarioRunTest, AWaitBeyondTheClockRangeKeepsWaiting) {
    std::vector<app::ScenarioRunner*> runners;
    for (const char* verb : {"wait-for", "wait-shared"}) {
        // Named after the verb, so the messages below tell which of the two waits went wrong.
        auto& runner = GameObject::Create(verb).AddComponent<app::ScenarioRunner>();
        // Built by hand because the parser refuses anything above 86400 seconds; this tests the
        // runner's own handling of the bound.
        app::ScenarioStep step;
        step.verb = verb;
        step.line = 1;
        step.path = "Nowhere";
        // Far more than the integer ticks of a std::chrono clock can hold, so adding it to the
        // present time unchecked would overflow.
        step.seconds = 1e300;
        runner.scenario.steps.push_back(step);
        runners.push_back(&runner);
    }
    Frames(5);
    for (auto* runner : runners) {
        EXPECT_FALSE(runner->failed()) << runner->gameObject().name();
        EXPECT_FALSE(runner->finished()) << runner->gameObject().name();
        // Neither failed nor finished could also describe a runner that has not begun; this shows
        // that the wait is in progress.
        EXPECT_TRUE(runner->waitingInRealTime()) << runner->gameObject().name();
    }
}

// A wait's bound is not used up by a frame slow with the application's own work: the object it waits
// for, due on the application's clock within the bound, is still waited for.
TEST_F(ScenarioRunTest, AWaitOutlastsAFrameSlowedByTheApplicationsOwnWork) {
    auto& editor = GameObject::Create("Editor");
    // The object exists from the start but is hidden, so wait-for has to wait for it to be shown
    // and not just to be found.
    editor.SetActive(false);
    auto& work = GameObject::Create("work").AddComponent<SlowFrameThenShown>();
    work.shown = &editor;
    // The numbers make the two clocks disagree. The slow frame takes 0.3 s of real time, three
    // times the wait's bound of 0.1 s, while the object is due after 0.05 s on the application's
    // clock, well within it. A bound counted in real time alone would run out during the sleep.
    work.hold = std::chrono::milliseconds(300);
    work.after = 0.05;
    auto& runner = GameObject::Create("runner").AddComponent<app::ScenarioRunner>();
    ASSERT_TRUE(app::ParseScenario("wait-for Editor 0.1\nquit", runner.scenario, nullptr));
    for (int i = 0; i < 60 && !runner.finished(); ++i) Frames(1);
    EXPECT_FALSE(runner.failed());
    EXPECT_TRUE(runner.finished());
    EXPECT_TRUE(Application::quitRequested());
}

// A wait for what never comes fails once its seconds have passed in real time and on the clock.
TEST_F(ScenarioRunTest, AWaitFailsOnceItsSecondsHavePassedInRealTimeAndOnTheClock) {
    auto& runner = GameObject::Create("runner").AddComponent<app::ScenarioRunner>();
    ASSERT_TRUE(app::ParseScenario("wait-for Nowhere 0.1\nquit", runner.scenario, nullptr));
    // Starts the wait, so that the sleep after it counts toward the bound.
    Frames(1);
    // 150 ms is more than the bound of 0.1 s. The frame that follows lets the runner see this, yet
    // adds too little to the application's clock to end the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Frames(1);
    EXPECT_FALSE(runner.failed()) << "the real time has passed, the application's has not";
    // Now the application's clock passes 0.1 s too; with both over, the step fails and the quit
    // after it is not reached.
    Seconds(0.2);
    EXPECT_TRUE(runner.failed());
    EXPECT_TRUE(runner.finished());
    EXPECT_FALSE(Application::quitRequested());
}
