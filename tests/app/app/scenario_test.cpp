#include <gtest/gtest.h>

#include "app/scenario/scenario.h"
#include "app/scenario/scenario_runner.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_system.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "support/engine_fixture.h"

using namespace engine;

TEST(ScenarioParseTest, StepsAndErrors) {
    app::Scenario s;
    std::string error;
    ASSERT_TRUE(app::ParseScenario("# comment\nwait-frames 3\n\nwait-seconds 0.5\ntap Canvas/OK\nback\nquit\n", s, &error));
    ASSERT_EQ(s.steps.size(), 5u);
    EXPECT_EQ(s.steps[2].argument, "Canvas/OK");
    EXPECT_EQ(s.steps[2].line, 5);
    for (const char* bad : {"jump 3", "wait-frames -1", "wait-frames x", "wait-seconds", "tap"}) {
        EXPECT_FALSE(app::ParseScenario(bad, s, &error)) << bad;
        EXPECT_NE(error.find("scenario line 1"), std::string::npos) << error;
    }
}

namespace {
class ScenarioRunTest : public testing_support::EngineTest {};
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
    for (int i = 0; i < 20 && !runner.finished(); ++i) Frames(1);
    EXPECT_TRUE(runner.finished());
    EXPECT_FALSE(runner.failed());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(ScenarioRunTest, TappingAMissingWidgetFailsTheScenario) {
    GameObject::Create("EventSystem").AddComponent<EventSystem>();
    auto& runner = GameObject::Create("runner").AddComponent<app::ScenarioRunner>();
    ASSERT_TRUE(app::ParseScenario("tap Nowhere/Button\nquit", runner.scenario, nullptr));
    Frames(3);
    EXPECT_TRUE(runner.failed());
    EXPECT_FALSE(Application::quitRequested());
}
