/*
 * Steps two timed anchor cues and a stamp button's outline through their states. Each show gives a
 * cue two more seconds, after which its object is switched off, so the test advances time and
 * reads the active flags. The outline is reset through a static event instead of a call on the
 * button.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "maskbuilder/anchors/anchor_visualizers.h"
#include "maskbuilder/host/mask_builder_controller.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace MaskBuilder;

namespace {

class AnchorCuesTest : public testing_support::EngineTest {};

TEST_F(AnchorCuesTest, CuesLastTwoSecondsAfterTheLastShowAndTheLineFollowsItsObject) {
    auto& anchor = GameObject::Create("Anchor");
    anchor.transform().SetPosition({0.05f, 0, 0});
    auto& object = GameObject::Create("Object");
    auto& cueObject = GameObject::Create("Cue");
    auto& line = GameObject::Create("Line", &cueObject.transform()).AddComponent<LineRenderer>();
    auto& cue = cueObject.AddComponent<AnchorPointSwitchVisualizer>();
    auto& ping = GameObject::Create("Ping").AddComponent<AnchorPointVisualizer1>();
    cueObject.SetActive(false);
    ping.gameObject().SetActive(false);

    cue.ShowAPVisualizer(&object.transform());
    ping.ShowAPVisualizer(anchor.transform());
    EXPECT_EQ(ping.transform().position(), anchor.transform().position());
    Seconds(1.5);
    cue.ShowAPVisualizer(&object.transform());
    ping.ShowAPVisualizer(anchor.transform());
    object.transform().SetPosition({0, 0.1f, 0});
    Seconds(1.5);
    // It is now 3 s after the first show but only 1.5 s after the second, so a timer that kept its
    // first deadline would have hidden both cues.
    EXPECT_TRUE(cueObject.activeSelf()) << "2 s from the second show";
    EXPECT_TRUE(ping.gameObject().activeSelf());
    ASSERT_EQ(line.positionCount(), 2);
    EXPECT_EQ(line.GetPosition(1), object.transform().position()) << "the line follows the object";
    // That makes 2.1 s since the second show, just past the limit.
    Seconds(0.6);
    EXPECT_FALSE(cueObject.activeSelf());
    EXPECT_FALSE(ping.gameObject().activeSelf());

    cue.ShowAPVisualizer(&object.transform());
    Object::DestroyImmediate(&object);
    // One frame is far less than two seconds, so the missing object hides the cue, not the timer.
    Frames(1);
    EXPECT_FALSE(cueObject.activeSelf()) << "its object gone, the line hides";
}

TEST_F(AnchorCuesTest, ClosingTheBuilderLeavesTheStampOutlineInactive) {
    auto& button = GameObject::Create("Stamp");
    auto& state = button.AddComponent<stampStateController>();
    state.btnOutline = &button.AddComponent<Outline>();
    state.Activate();
    EXPECT_EQ(state.btnOutline->effectColor, state.active);
    EXPECT_EQ(state.btnOutline->effectDistance, (Vector2{3, 3}));
    MaskBuilderController::OnCloseMaskBuilder.RaiseIfExists("-1");
    EXPECT_EQ(state.btnOutline->effectColor, state.inactive);
    EXPECT_EQ(state.btnOutline->effectDistance, (Vector2{1, 1}));
}

}  // namespace
