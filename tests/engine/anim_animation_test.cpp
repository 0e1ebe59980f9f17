/*
 * Plays small clips through the Animation component and reads back the local position, the play
 * state and the state's time. Clips are made in the asset store, added under a name, played by
 * that name and advanced in quarter-second frames. Time, speed and weight belong to the state that
 * anim[name] returns, while the wrap mode can come from the clip, the state or the component.
 * Tests that build on the fixture's mover object start playback themselves.
 */
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class AnimationTest : public testing_support::EngineTest {
protected:
    AnimationTest() : go(GameObject::Create("mover")), anim(go.AddComponent<Animation>()) {
        // With automatic play off, playback begins at the test's own Play call and the frame
        // counts start from there.
        anim.playAutomatically = false;
    }

    // localPosition.x from 0 to 10 over one second.
    AnimationClip& Slide(WrapMode wrap = WrapMode::Default, const char* name = "slide") {
        AnimationClip& clip = AssetStore::Create<AnimationClip>(name);
        // Play refuses a clip without this flag, as the "modern" clip in a later test shows.
        clip.legacy = true;
        clip.wrapMode = wrap;
        clip.SetCurve("", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 10));
        return clip;
    }
    float x() const { return go.transform().localPosition().x; }
    // Quarter-second frames keep the sums exact.
    void Quarters(int n) { Frames(n, 0.25); }

    GameObject& go;
    Animation& anim;
};

}  // namespace

TEST_F(AnimationTest, WrapModesDecideWhatHappensAtTheEnd) {
    struct Case {
        WrapMode wrap;
        int quarters;
        float x;
        bool playing;
    };
    // Five quarters are 1.25 s: Once stays at 10, Loop is 0.25 s into its second run (2.5), and
    // PingPong is on its way back at 0.75 s (7.5). Nine quarters are 2.25 s, where Loop and
    // PingPong both stand at 0.25 s going up.
    const Case cases[] = {
        {WrapMode::Default, 2, 5, true},                                        // Default reads as Once
        {WrapMode::Once, 3, 7.5f, true},       {WrapMode::Once, 5, 10, false},  // stops on the last pose
        {WrapMode::Loop, 5, 2.5f, true},       {WrapMode::Loop, 9, 2.5f, true},
        {WrapMode::PingPong, 5, 7.5f, true},   {WrapMode::PingPong, 9, 2.5f, true},
        {WrapMode::ClampForever, 7, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("wrap " + std::to_string(int(c.wrap)) + " after " + std::to_string(c.quarters) +
                     " quarters");
        go.transform().SetLocalPosition({});
        // The name is reused in each pass, so adding a clip under it has to make "slide" stand for
        // the new clip; otherwise a case would run with the wrap mode of the one before.
        anim.AddClip(&Slide(c.wrap), "slide");
        ASSERT_TRUE(anim.Play("slide"));
        EXPECT_TRUE(anim.isPlaying());
        Quarters(c.quarters);
        EXPECT_FLOAT_EQ(x(), c.x);
        EXPECT_EQ(anim.IsPlaying("slide"), c.playing);
        if (!c.playing) {
            EXPECT_EQ(anim["slide"]->time, 0) << "a finished Once state rewinds";
        }
        // Several cases end while still playing; stopping here keeps them from running on into the
        // next pass.
        anim.Stop();
    }
}

TEST_F(AnimationTest, StateTimeSpeedAndTheComponentWrapMode) {
    anim.AddClip(&Slide(), "slide");
    AnimationState* state = anim["slide"];
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->length(), 1);
    // At speed 2 a quarter-second frame advances the state by 0.5 s, so x is 5 after one frame and
    // the one-second clip is over after two.
    state->speed = 2;
    anim.Play("slide");
    Quarters(1);
    EXPECT_FLOAT_EQ(x(), 5);
    EXPECT_FLOAT_EQ(state->normalizedTime(), 0.5f);

    // Playing again goes on from where it is; Stop rewinds.
    anim.Play("slide");
    Quarters(1);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_FLOAT_EQ(x(), 10);
    anim.Play("slide");
    state->SetNormalizedTime(0.25f);
    // Sample applies the state's pose without a frame passing: a quarter of the clip gives x =
    // 2.5.
    anim.Sample();
    EXPECT_FLOAT_EQ(x(), 2.5f);
    anim.Stop();
    EXPECT_EQ(state->time, 0);

    // A state without its own wrap mode takes the component's.
    state->wrapMode = WrapMode::Default;
    anim.wrapMode = WrapMode::Loop;
    state->speed = 1;
    anim.Play("slide");
    // Six quarters are 1.5 s, which the component's Loop folds back to 0.5 s, so x is 5. Under
    // Once the state would have stopped.
    Quarters(6);
    EXPECT_FLOAT_EQ(x(), 5);
    EXPECT_TRUE(anim.isPlaying());
}

TEST_F(AnimationTest, PlayingOneStateStopsTheOthersAndBadRequestsAreRefused) {
    // This clip moves y alone, so x tells whether "slide" is still applied and y tells how far
    // "up" has come.
    AnimationClip& up = AssetStore::Create<AnimationClip>("up");
    up.legacy = true;
    up.SetCurve("", "localPosition.y", AnimationCurve::Linear(0, 0, 1, 4));
    anim.AddClip(&Slide(), "slide");
    anim.AddClip(&up, "up");
    EXPECT_EQ(anim.GetClipCount(), 2);
    anim.Play("slide");
    Quarters(2);
    // The old state is stopped and rewound at once, not when the fade length has passed. After the
    // next quarter y is 4 * 0.25 = 1, and x stays where it was left instead of returning to the
    // start of "slide".
    ASSERT_TRUE(anim.CrossFade("up", 0.2f));
    EXPECT_FALSE(anim.IsPlaying("slide"));
    EXPECT_EQ(anim["slide"]->time, 0);
    Quarters(1);
    EXPECT_FLOAT_EQ(x(), 5) << "the stopped state no longer moves x";
    EXPECT_FLOAT_EQ(go.transform().localPosition().y, 1);

    LogCapture log;
    EXPECT_FALSE(anim.Play("nothing"));
    AnimationClip& modern = AssetStore::Create<AnimationClip>("modern");
    // The legacy flag is left unset here, so adding the clip works but playing it is refused with
    // a logged message.
    modern.SetCurve("", "localPosition.z", AnimationCurve::Linear(0, 0, 1, 1));
    anim.AddClip(&modern, "modern");
    EXPECT_FALSE(anim.Play("modern"));
    EXPECT_EQ(log.Count("legacy"), 1);
    EXPECT_TRUE(anim.IsPlaying("up")) << "a refused Play changes nothing";
    // Removing the clip of the playing state takes the state away too, which leaves the component
    // with nothing playing.
    anim.RemoveClip("up");
    EXPECT_EQ(anim["up"], nullptr);
    EXPECT_FALSE(anim.isPlaying());
}

TEST_F(AnimationTest, TheDefaultClipPlaysAutomaticallyOnStartAndAgainOnReenable) {
    GameObject& other = GameObject::Create("auto");
    auto& automatic = other.AddComponent<Animation>();
    // The clip is assigned without AddClip and before the first frame; the component makes a state
    // for it when it starts.
    automatic.clip = &Slide(WrapMode::Loop, "auto");
    Quarters(1);
    EXPECT_TRUE(automatic.isPlaying());
    EXPECT_TRUE(automatic.IsPlaying("auto")) << "the default clip's state is named after it";
    EXPECT_FLOAT_EQ(other.transform().localPosition().x, 2.5f);
    automatic.Stop();
    other.SetActive(false);
    // Playback must resume on the switch itself, as no frame is stepped before the check.
    other.SetActive(true);
    EXPECT_TRUE(automatic.isPlaying());

    // The copy of an object plays its own states.
    GameObject& copy = GameObject::Instantiate(other);
    auto* copied = copy.GetComponent<Animation>();
    ASSERT_NE(copied, nullptr);
    // The copy must have a state of the same name but at another address; with a shared state, a
    // change of time or speed on one object would show on the other.
    ASSERT_NE((*copied)["auto"], nullptr);
    EXPECT_NE((*copied)["auto"], automatic["auto"]);
}

TEST_F(AnimationTest, BlendedStatesPlayTogetherAndMixByWeight) {
    // ClampForever keeps this state playing once its time reaches the end, so it still counts in
    // the mix after four quarters.
    AnimationClip& slide = Slide(WrapMode::ClampForever);
    AnimationClip& hold = AssetStore::Create<AnimationClip>("hold");
    hold.legacy = true;
    hold.wrapMode = WrapMode::ClampForever;
    hold.SetCurve("", "localPosition.x", AnimationCurve::Constant(0, 1, 30));
    hold.SetCurve("", "localPosition.y", AnimationCurve::Constant(0, 1, 4));
    anim.AddClip(&slide, "slide");
    anim.AddClip(&hold, "hold");
    ASSERT_TRUE(anim.Play("slide"));
    // The weights are 1 for "slide" and 3 for "hold", so x is (10 + 90) / 4 = 25. The sum is
    // divided by the weights of the states that bind the property: y is bound by "hold" alone and
    // stays 4, not 3.
    ASSERT_TRUE(anim.Blend("hold", 3));
    EXPECT_TRUE(anim.IsPlaying("slide"));
    Quarters(4);  // slide at 10
    EXPECT_NEAR(x(), (10 * 1 + 30 * 3) / 4.0f, 1e-4);
    EXPECT_NEAR(go.transform().localPosition().y, 4, 1e-4) << "bound by one state only";
    EXPECT_FALSE(anim.Blend("missing"));
}
