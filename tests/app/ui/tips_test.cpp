/*
 * Checks how often and how long hints appear, and when the logo video takes over from its still
 * picture. The hints keep their counters in Prefs, so a test can imitate several app starts by
 * destroying a component and creating it again. Time moves only when a test advances it through
 * the fixture's Frames and Seconds or through StepUntil, so each expectation holds at a chosen
 * moment.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/media/mp4_recorder.h"
#include "engine/media/video_player.h"
#include "support/engine_fixture.h"
#include "support/step_until.h"
#include "ui/media/logo_video_player_ctrl.h"
#include "ui/tips/firts_tip_ctrl.h"
#include "ui/tips/rotation_panel_tips.h"
#include "ui/tips/tip_panel_controller.h"
#include "ui/tips/undo_tip.h"

using namespace engine;

namespace {
class TipsTest : public testing_support::EngineTest {
protected:
    // The hint is a child of the tip and starts hidden, so an active hint can only be the work of
    // ShowTip.
    UndoTip& MakeUndoTip() {
        auto& go = GameObject::Create("UndoTip");
        auto& tip = go.AddComponent<UndoTip>();
        tip.Tips = &GameObject::Create("Hint", &go.transform());
        tip.Tips->SetActive(false);
        return tip;
    }
};
}  // namespace

TEST_F(TipsTest, UndoTipShowsOnTheFirstThreeCallsAndHidesAfterItsDelay) {
    auto& tip = MakeUndoTip();
    for (int call = 1; call <= 4; ++call) {
        tip.ShowTip();
        EXPECT_EQ(tip.Tips->activeSelf(), call <= 3) << "call " << call;
        // Slightly more than the two-second delay, so the hint is already hidden when the next
        // call comes.
        Seconds(2.1);
        EXPECT_FALSE(tip.Tips->activeSelf()) << "call " << call;
    }
    // The fourth call shows nothing but is still counted.
    EXPECT_EQ(Prefs::GetInt("UndoTip"), 4);
}

// The countdown belongs to the first call: shown at 0 s and called again at 1 s, the hint is gone
// at 2.1 s, whereas a restarted countdown would keep it until 3 s.
TEST_F(TipsTest, UndoTipSecondCallWhileShownDoesNotExtendIt) {
    auto& tip = MakeUndoTip();
    tip.ShowTip();
    Seconds(1);
    tip.ShowTip();
    Seconds(1.1);
    EXPECT_FALSE(tip.Tips->activeSelf()) << "hidden two seconds after the first call";
    // At most the third counted call, so the limit of three does not yet keep the hint hidden.
    tip.ShowTip();
    Seconds(0.5);
    EXPECT_TRUE(tip.Tips->activeSelf()) << "the second call's countdown died with the first hide";
}

// One more than the largest int32 would overflow; a counter that wrapped to a negative value would
// fall below the limit and bring the hints back. Both counters must therefore stay at the maximum.
TEST_F(TipsTest, CountersSaturateInsteadOfWrapping) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    Prefs::SetInt("UndoTip", kMax);
    auto& tip = MakeUndoTip();
    tip.ShowTip();
    EXPECT_FALSE(tip.Tips->activeSelf());
    EXPECT_EQ(Prefs::GetInt("UndoTip"), kMax);

    Prefs::SetInt(tipPanelController::kKey, kMax);
    auto& panel = GameObject::Create("TipPanel").AddComponent<tipPanelController>();
    EXPECT_FALSE(panel.gameObject().activeSelf());
    // Closing is what counts for this panel, so the stored maximum is put to the test here and not
    // at creation.
    panel.ClosePanel();
    EXPECT_EQ(Prefs::GetInt(tipPanelController::kKey), kMax);

}

TEST_F(TipsTest, RotationTipsHideTwentySecondsAfterTheFirstShowing) {
    auto& go = GameObject::Create("RotationPanelTips");
    auto& arrows = GameObject::Create("Arrows", &go.transform());
    // The object is inactive while the component is added, so that arrows is assigned before
    // activation runs the component's start-up code, which hides them.
    go.SetActive(false);
    auto& tips = go.AddComponent<RotationPanelTips>();
    tips.arrows = &arrows;
    arrows.SetActive(true);
    go.SetActive(true);
    EXPECT_FALSE(arrows.activeSelf()) << "hidden when created";

    RotationPanelTips::ShowRotationTips->Raise();
    EXPECT_TRUE(arrows.activeSelf());
    Seconds(10);
    RotationPanelTips::ShowRotationTips->Raise();
    // 20.1 s after the first event but only 10.1 s after the second: a repeated event must not
    // prolong the showing.
    Seconds(10.1);
    EXPECT_FALSE(arrows.activeSelf());

    // The hide event works at once, without waiting for the countdown.
    RotationPanelTips::ShowRotationTips->Raise();
    RotationPanelTips::HideRotationTips->Raise();
    EXPECT_FALSE(arrows.activeSelf());
}

// Each round is a fresh panel that sees the closings stored by the earlier ones: it is visible
// with 0 to 4 closings and hidden with 5.
TEST_F(TipsTest, TwoFingerHintShowsUntilClosedFiveTimes) {
    for (int closings = 0; closings <= 5; ++closings) {
        auto& panel = GameObject::Create("TipPanel").AddComponent<tipPanelController>();
        EXPECT_EQ(panel.gameObject().activeSelf(), closings < 5) << closings << " closings";
        // A hidden panel is not closed, so the stored count equals the loop variable at the start
        // of each round.
        if (panel.gameObject().activeSelf()) panel.ClosePanel();
        Object::DestroyImmediate(&panel.gameObject());
    }
}

TEST_F(TipsTest, FirstTipShowsAtThreeStartsWithArAndNeverWithout) {
    for (int start = 1; start <= 4; ++start) {
        auto& tip = GameObject::Create("FirstTip").AddComponent<firtsTipCtrl>();
        // No frame has run yet, so the tip must hide itself while it is being added.
        EXPECT_FALSE(tip.gameObject().activeSelf()) << "no AR: hidden at once";
        Object::DestroyImmediate(&tip.gameObject());
    }
    EXPECT_FALSE(Prefs::HasKey(firtsTipCtrl::kKey)) << "no AR: nothing counted";

    // The earlier starts counted nothing, so with AR the count begins at zero and starts 1 to 3
    // show the tip.
    Prefs::SetInt("ARSupported", 1);
    for (int start = 1; start <= 4; ++start) {
        auto& tip = GameObject::Create("FirstTip").AddComponent<firtsTipCtrl>();
        Frames(1);
        EXPECT_EQ(tip.gameObject().activeSelf(), start <= 3) << "start " << start;
        Object::DestroyImmediate(&tip.gameObject());
    }
    auto& tip = GameObject::Create("FirstTip").AddComponent<firtsTipCtrl>();
    // With the count removed, the value read below can only have been written by DontShowAgain.
    Prefs::DeleteKey(firtsTipCtrl::kKey);
    tip.DontShowAgain();
    EXPECT_EQ(Prefs::GetInt(firtsTipCtrl::kKey), firtsTipCtrl::kDontShowAgain);
    EXPECT_FALSE(tip.gameObject().activeSelf());
}

TEST_F(TipsTest, LogoVideoReplacesItsStillAFewFramesAfterThePlayerIsPrepared) {
    const auto clip = root() / "logo.mp4";
    MP4RecorderSettings settings;
    settings.width = 16;
    settings.height = 16;
    settings.frameRate = 10;
    settings.channelCount = 0;
    std::string error;
    auto recorder = MP4Recorder::Create(settings, clip, &error);
    ASSERT_TRUE(recorder) << error;
    Texture2D& frame = AssetStore::Create<Texture2D>(16, 16);
    // Timestamps are in nanoseconds: 0, 0.1 s and 0.2 s, matching ten frames per second.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(recorder->CommitFrame(frame, int64_t{i} * 100'000'000, &error)) << error;
    std::optional<RecordingResult> result;
    recorder->FinishWriting([&](const RecordingResult& r) { result = r; });
    // The result arrives through the callback, so the engine is stepped until it has been set; the
    // clip must be complete before the player opens it.
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return result.has_value(); }));
    ASSERT_TRUE(result->ok) << result->error;

    auto& go = GameObject::Create("Logo");
    auto& ctrl = go.AddComponent<logoVideoPlayerCtrl>();
    ctrl.vp = &go.AddComponent<VideoPlayer>();
    ctrl.image = &CreateUIObject("Video").AddComponent<RawImage>();
    ctrl.image->SetEnabled(false);
    ctrl.preview = &GameObject::Create("Still");
    // The player has no clip yet, so passing frames alone must not remove the still.
    Frames(3);
    EXPECT_TRUE(ctrl.preview->activeSelf()) << "not prepared yet";

    ctrl.vp->url = clip.string();
    ctrl.vp->Prepare();
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return ctrl.vp->isPrepared(); }));
    int frames = 0;
    // Counts the frames from prepared to swapped; the limit of 20 makes a swap that never comes
    // fail the test instead of hanging it.
    while (ctrl.preview->activeSelf() && frames < 20) {
        Frames(1);
        ++frames;
    }
    EXPECT_FALSE(ctrl.preview->activeSelf());
    EXPECT_TRUE(ctrl.image->enabled());
    EXPECT_GE(frames, 4) << "the end of a frame, three frames and the end of the third";
    EXPECT_LE(frames, 5);
}
