/*
 * Checks keyed curves by themselves, then clips that bind such curves to objects below a root. A
 * curve turns a time into a value through its keys, tangents and wrap modes. A clip maps an object
 * path and a property name to a curve, and SampleAnimation writes the curves' values at one time
 * into the objects found. The curve tests need no engine and are plain tests, while the clip tests
 * build objects and assets inside the engine fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_curve.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
class ClipTest : public testing_support::EngineTest {};
}  // namespace

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndHoldsTheEnds) {
    struct Case {
        const char* what;
        AnimationCurve curve;
        float time;
        float value;
    };
    // An infinite tangent makes the segment a step: the left key's value holds up to the next
    // key's time, so the curve gives 1 at 0.99 and 5 at 1.
    const float inf = std::numeric_limits<float>::infinity();
    // Flat tangents give the smooth-step shape: 0.5 -> 0.5, 0.25 -> 0.15625.
    AnimationCurve eased({Keyframe(0, 0), Keyframe(1, 1)});
    // p(s) = h00 * 0 + h10 * 2 + h01 * 1 + h11 * 0 at s = 0.5: 0.25 + 0.5.
    AnimationCurve steep({Keyframe(0, 0, 0, 2), Keyframe(1, 1, 0, 0)});
    // An empty curve gives 0, and a lone key gives its value before its time as well as after. In
    // the linear cases 2.5 lies three quarters of the way from 1 to 3, so the value is 10 + 0.75 *
    // 10 = 17.5. The "keys sorted" case passes its keys out of order, and the later one must still
    // be the end of the curve.
    const Case cases[] = {
        {"empty", AnimationCurve(), 3, 0},
        {"single key", AnimationCurve({Keyframe(2, 7)}), -5, 7},
        {"linear middle", AnimationCurve::Linear(1, 10, 3, 20), 2.5f, 17.5f},
        {"linear before", AnimationCurve::Linear(1, 10, 3, 20), 0, 10},
        {"linear after", AnimationCurve::Linear(1, 10, 3, 20), 9, 20},
        {"constant", AnimationCurve::Constant(0, 4, 3), 2, 3},
        {"eased half", eased, 0.5f, 0.5f},
        {"eased quarter", eased, 0.25f, 0.15625f},
        {"out tangent", steep, 0.5f, 0.75f},
        {"stepped", AnimationCurve({Keyframe(0, 1, 0, inf), Keyframe(1, 5, inf, 0)}), 0.99f, 1},
        {"stepped end", AnimationCurve({Keyframe(0, 1, 0, inf), Keyframe(1, 5, inf, 0)}), 1, 5},
        {"keys sorted", AnimationCurve({Keyframe(2, 20), Keyframe(0, 0)}), 2, 20},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-5) << c.what;

    // AddKey returns the index the key takes in time order, so the second key, being earlier, also
    // gets 0. A duplicate time gives -1 and leaves the existing keys as they are.
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(1, 1), 0);
    EXPECT_EQ(curve.AddKey(0, 0), 0);
    EXPECT_EQ(curve.AddKey(1, 5), -1) << "a key at that time exists";
    EXPECT_EQ(curve.length(), 2);
}

TEST(AnimationCurveTest, WrapModesRepeatOrBounceTheKeyedSpan) {
    // 10 at t = 1 rising to 20 at t = 3.
    struct Case {
        WrapMode pre, post;
        float time, value;
    };
    // The span is 2 s long. At 3.5, half a second past the end, Loop reads t = 1.5 (12.5) and
    // PingPong reads t = 2.5 (17.5). Before the start the same folding runs backwards: at 0.5 Loop
    // reads t = 2.5 (17.5) and PingPong mirrors to t = 1.5 (12.5). A Loop time that falls a whole
    // number of spans away gives the start value, not the end value.
    const Case cases[] = {
        {WrapMode::Clamp, WrapMode::Clamp, 7, 20},
        {WrapMode::Clamp, WrapMode::Clamp, -7, 10},
        {WrapMode::Clamp, WrapMode::Loop, 3.5f, 12.5f},
        {WrapMode::Clamp, WrapMode::Loop, 9, 10},       // three spans on: the start again
        {WrapMode::Clamp, WrapMode::PingPong, 3.5f, 17.5f},
        {WrapMode::Clamp, WrapMode::PingPong, 5.5f, 12.5f},  // on its way up again
        {WrapMode::Loop, WrapMode::Clamp, 0.5f, 17.5f},
        {WrapMode::PingPong, WrapMode::Clamp, 0.5f, 12.5f},
        {WrapMode::PingPong, WrapMode::Clamp, -1, 20},
        {WrapMode::ClampForever, WrapMode::ClampForever, 8, 20},
    };
    for (const Case& c : cases) {
        AnimationCurve curve = AnimationCurve::Linear(1, 10, 3, 20);
        curve.preWrapMode = c.pre;
        curve.postWrapMode = c.post;
        EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-4) << "t " << c.time;
    }
    AnimationCurve single({Keyframe(2, 7)});
    single.postWrapMode = WrapMode::Loop;
    EXPECT_EQ(single.Evaluate(5), 7) << "a single key has no span to repeat";
}

TEST(AnimationCurveTest, SmoothKeysTakeTheSlopeOfTheirNeighbours) {
    AnimationCurve curve;
    // The keys go in as 1, 3, 2, so the last one lands between two keys that already have
    // tangents, and those must be worked out again.
    EXPECT_EQ(curve.AddKeySmooth(1, 5), 0);
    EXPECT_EQ(curve.keys()[0].outTangent, 0) << "a lone key";
    curve.AddKeySmooth(3, 9);
    curve.AddKeySmooth(2, 8);  // inserted between: all three are smoothed again
    EXPECT_EQ(curve.AddKeySmooth(2, 100), -1) << "a keyed time is refused";
    const auto& k = curve.keys();
    ASSERT_EQ(k.size(), 3u);
    // An end key has one neighbour and takes the slope towards it: (8 - 5) / 1 = 3 at the start
    // and (9 - 8) / 1 = 1 at the end. The middle key's slope joins its two neighbours, so its own
    // value of 8 plays no part in it.
    EXPECT_FLOAT_EQ(k[0].outTangent, 3);  // to its neighbour (2, 8)
    EXPECT_FLOAT_EQ(k[1].inTangent, 2);   // (9 - 5) / (3 - 1)
    EXPECT_FLOAT_EQ(k[1].outTangent, 2);
    EXPECT_FLOAT_EQ(k[2].inTangent, 1);
    EXPECT_FLOAT_EQ(k[1].value, 8);
}

TEST_F(ClipTest, SamplingSetsTheBoundPropertiesAndAResetClipRestoresThePose) {
    GameObject& root = GameObject::Create("root");
    // Curve paths are child names joined by "/", counted from the object that is sampled; the
    // empty path is that object itself.
    GameObject& arm = GameObject::Create("arm", &root.transform());
    GameObject& hand = GameObject::Create("hand", &arm.transform());
    // The starting pose differs from the defaults, so a component that sampling wrongly overwrites
    // will show.
    hand.transform().SetLocalPosition({0, 1, 0});
    hand.transform().SetLocalScale({5, 5, 5});

    AnimationClip& wave = AssetStore::Create<AnimationClip>("wave");
    ASSERT_TRUE(wave.SetCurve("", "localPosition.x", AnimationCurve::Linear(0, 0, 2, 4)));
    ASSERT_TRUE(wave.SetCurve("arm", "localEulerAngles.z", AnimationCurve::Linear(0, 0, 2, 90)));
    ASSERT_TRUE(wave.SetCurve("arm/hand", "localScale.y", AnimationCurve::Linear(0, 1, 2, 3)));
    // The "m_LocalPosition" spelling binds the same property as "localPosition", which the reset
    // clip below uses to undo it.
    ASSERT_TRUE(wave.SetCurve("arm/hand", "m_LocalPosition.z", AnimationCurve::Constant(0, 1, 5)));
    // SetCurve knows no object tree, so it accepts a path that nothing matches. Sampling then has
    // to pass over this curve and still apply the others.
    ASSERT_TRUE(wave.SetCurve("arm/missing", "localPosition.y", AnimationCurve::Constant(0, 1, 9)));
    // The length is the latest key time among the curves; the constant curves end at 1 and do not
    // shorten it.
    EXPECT_EQ(wave.length(), 2);

    // Time 1 is the middle of the linear curves: x is 2, the arm's angle 45 and the hand's y scale
    // 2.
    wave.SampleAnimation(root, 1);
    EXPECT_EQ(root.transform().localPosition(), Vector3(2, 0, 0));
    EXPECT_EQ(arm.transform().localRotation(), Quaternion::Euler(0, 0, 45));
    EXPECT_EQ(hand.transform().localScale(), Vector3(5, 2, 5)) << "unbound components keep their values";
    wave.SampleAnimation(root, 2);
    EXPECT_EQ(hand.transform().localScale(), Vector3(5, 3, 5));
    EXPECT_EQ(hand.transform().localPosition(), Vector3(0, 1, 5));
    // The world position has to go through the arm's newly sampled rotation, not the one from
    // before the sample.
    EXPECT_EQ(hand.transform().position(), arm.transform().TransformPoint({0, 1, 5}));

    // A reset clip holds the rest pose in single keys; sampling it puts everything back.
    AnimationClip& reset = AssetStore::Create<AnimationClip>("reset");
    reset.SetCurve("", "localPosition.x", AnimationCurve({Keyframe(0, 0)}));
    for (const char* c : {"localRotation.x", "localRotation.y", "localRotation.z"})
        reset.SetCurve("arm", c, AnimationCurve({Keyframe(0, 0)}));
    // The wave clip turned the arm through an Euler angle, while this one sets the four quaternion
    // components. Together they must give (0, 0, 0, 1), the identity, so w needs its own key of 1.
    reset.SetCurve("arm", "localRotation.w", AnimationCurve({Keyframe(0, 1)}));
    reset.SetCurve("arm/hand", "localScale.y", AnimationCurve({Keyframe(0, 5)}));
    reset.SetCurve("arm/hand", "localPosition.z", AnimationCurve({Keyframe(0, 0)}));
    // A single-key curve has the same value at every time, so the time passed here does not
    // matter.
    reset.SampleAnimation(root, 0);
    EXPECT_EQ(root.transform().localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(arm.transform().localRotation(), Quaternion::identity);
    EXPECT_EQ(hand.transform().localScale(), Vector3(5, 5, 5));
    EXPECT_EQ(hand.transform().localPosition(), Vector3(0, 1, 0));
}

TEST_F(ClipTest, BlendShapeAndActivityBindingsAndUnknownProperties) {
    GameObject& root = GameObject::Create("root");
    GameObject& face = GameObject::Create("face", &root.transform());
    GameObject& glasses = GameObject::Create("glasses", &root.transform());
    Mesh& mesh = AssetStore::Create<Mesh>();
    mesh.SetVertices({{0, 0, 0}});
    // One vertex is enough, because the test reads the weight and not the deformed mesh.
    mesh.AddBlendShapeFrame("smile", 100, {{0, 1, 0}});
    auto& skinned = face.AddComponent<SkinnedMeshRenderer>();
    skinned.sharedMesh = &mesh;

    AnimationClip& clip = AssetStore::Create<AnimationClip>("blink");
    clip.SetCurve("face", "blendShape.smile", AnimationCurve::Linear(0, 0, 1, 100));
    // Both keys have flat tangents, so at 0.1 s the curve has eased down to about 0.9 and the
    // object is still active. At 0.75 s the time is past the last key, the value is 0 and the
    // object is switched off.
    clip.SetCurve("glasses", "m_IsActive", AnimationCurve({Keyframe(0, 1), Keyframe(0.5f, 0, 0, 0)}));
    clip.SampleAnimation(root, 0.1f);
    EXPECT_FLOAT_EQ(skinned.GetBlendShapeWeight(0), 10);
    EXPECT_TRUE(glasses.activeSelf());
    clip.SampleAnimation(root, 0.75f);
    EXPECT_FLOAT_EQ(skinned.GetBlendShapeWeight(0), 75);
    EXPECT_FALSE(glasses.activeSelf());

    LogCapture log;
    // Both a wrong component letter and an unsupported property are refused when the curve is set,
    // each with a logged message, rather than later when the clip is sampled.
    EXPECT_FALSE(clip.SetCurve("", "localPosition.q", AnimationCurve::Constant(0, 1, 1)));
    EXPECT_FALSE(clip.SetCurve("", "color.r", AnimationCurve::Constant(0, 1, 1)));
    EXPECT_EQ(log.Count("cannot animate"), 2);

    // Setting a curve without keys removes the binding.
    EXPECT_NE(clip.GetCurve("face", "blendShape.smile"), nullptr);
    clip.SetCurve("face", "blendShape.smile", AnimationCurve());
    EXPECT_EQ(clip.GetCurve("face", "blendShape.smile"), nullptr);
}
