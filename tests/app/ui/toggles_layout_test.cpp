/*
 * Covers switches and labels that follow a toggle, and components that work out anchors, paddings,
 * spacings and turns from sizes or the device orientation. The toggle tests step time after a
 * change because the switch animates, while labels change within the same call. The layout tests
 * use rectangles of known size, so the expected values can be worked out by hand. Several layout
 * components act on their own and get one frame before the check; the scaler and the orientator
 * are driven directly instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ui/layout/orientation_notifier.h"
#include "engine/core/game_object.h"
#include "engine/gui/image.h"
#include "engine/gui/layout_element.h"
#include "engine/gui/layout_group.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "engine/gui/toggle.h"
#include "support/engine_fixture.h"
#include "ui/layout/layout_percentages.h"
#include "ui/layout/ui_orientator.h"
#include "ui/toggles/toggle_controller.h"
#include "ui/toggles/toggle_label_colors.h"

using namespace engine;

namespace {
// The cast result is dereferenced at once, so the object must have a RectTransform, as those from
// CreateUIObject do.
RectTransform& RectOf(GameObject& go) { return *AsRectTransform(go.transform()); }

// A rectangle of the given size under a canvas-less root.
GameObject& SizedUIObject(const char* name, Vector2 size, Transform* parent = nullptr) {
    auto& go = CreateUIObject(name, parent);
    auto& r = RectOf(go);
    // With both anchors on one point the size delta is the size itself, whatever the parent
    // measures.
    r.SetAnchorMin({0.5f, 0.5f});
    r.SetAnchorMax({0.5f, 0.5f});
    r.SetSizeDelta(size);
    return go;
}

class ToggleSwitchTest : public testing_support::EngineTest {
protected:
    void Build(bool on) {
        auto& go = SizedUIObject("Switch", {100, 40});
        // The object stays inactive while it is put together, so the controller has its image,
        // checkmark and toggle state before it first becomes active at the end.
        go.SetActive(false);
        toggle = &go.AddComponent<Toggle>();
        toggle->SetIsOn(on);
        // Two distinct colours let a test tell from the knob alone whether the toggle counted as
        // usable.
        toggle->colors.normalColor = Color::green;
        toggle->colors.disabledColor = Color::red;
        ctrl = &go.AddComponent<UI::ToggleController>();
        ctrl->backgroundImg = &go.AddComponent<Image>();
        auto& knob = CreateUIObject("Knob", &go.transform());
        ctrl->checkmark = &RectOf(knob);
        knobImage = &knob.AddComponent<Image>();
        go.SetActive(true);
    }
    Toggle* toggle = nullptr;
    UI::ToggleController* ctrl = nullptr;
    Image* knobImage = nullptr;
};
}  // namespace

TEST_F(ToggleSwitchTest, EnabledOnShowsTheOnStateNextFrameWithoutAnimation) {
    Build(true);
    // A single frame is enough for the full on state, although a later change takes a good part of
    // a second, so the first display skips the animation.
    Frames(1);
    EXPECT_FLOAT_EQ(ctrl->backgroundImg->color.a, 1);
    EXPECT_EQ(ctrl->checkmark->anchorMin(), ctrl->minActivatedAnchor);
    EXPECT_EQ(ctrl->checkmark->anchorMax(), ctrl->maxActivatedAnchor);
    EXPECT_EQ(knobImage->color, Color::green);
}

TEST_F(ToggleSwitchTest, ChangesAnimateOverTheirTimeAndEndExactly) {
    Build(false);
    Frames(1);
    EXPECT_FLOAT_EQ(ctrl->backgroundImg->color.a, 0);
    toggle->SetIsOn(true);
    // 0.15 s falls near the middle of the change, so alpha and anchor must both lie strictly
    // between their ends. Another 0.2 s, 0.35 s in all, is past its end.
    Seconds(0.15);
    EXPECT_GT(ctrl->backgroundImg->color.a, 0.3f);
    EXPECT_LT(ctrl->backgroundImg->color.a, 0.7f);
    const float x = ctrl->checkmark->anchorMin().x;
    EXPECT_GT(x, ctrl->minDeactivatedAnchor.x);
    EXPECT_LT(x, ctrl->minActivatedAnchor.x);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(ctrl->backgroundImg->color.a, 1);
    EXPECT_EQ(ctrl->checkmark->anchorMax(), ctrl->maxActivatedAnchor);

    // Switched off for use before the toggle changes, so the way back to off ends in the disabled
    // colour rather than the normal green.
    toggle->SetInteractable(false);
    toggle->SetIsOn(false);
    Seconds(0.35);
    EXPECT_FLOAT_EQ(ctrl->backgroundImg->color.a, 0);
    EXPECT_EQ(ctrl->checkmark->anchorMin(), ctrl->minDeactivatedAnchor);
    EXPECT_EQ(knobImage->color, Color::red) << "a toggle that cannot be used shows its disabled colour";
}

TEST_F(ToggleSwitchTest, ADisabledSwitchNoLongerFollowsItsToggle) {
    Build(false);
    Frames(1);
    // Repeated cycles would pile up listeners if disabling did not remove what enabling added. One
    // left over would still follow the toggle after the last disable and raise the alpha.
    for (int i = 0; i < 3; ++i) {
        ctrl->SetEnabled(false);
        ctrl->SetEnabled(true);
        Frames(1);
    }
    ctrl->SetEnabled(false);
    toggle->SetIsOn(true);
    // Longer than the 0.35 s in which a change completes, so a switch that still followed would
    // show alpha 1 by now.
    Seconds(0.4);
    EXPECT_FLOAT_EQ(ctrl->backgroundImg->color.a, 0) << "a disabled switch does not follow";
}

TEST_F(ToggleSwitchTest, LabelsTakeTheColourOfTheState) {
    auto& go = CreateUIObject("Labelled");
    auto& t = go.AddComponent<Toggle>();
    auto& label = CreateUIObject("Label", &go.transform()).AddComponent<Text>();
    // This component is given no toggle and works with the one on its own object. The other kind
    // below is handed its toggle and a label that lies outside the object.
    auto& own = go.AddComponent<ToggleTextColorController>();
    own.text = &label;
    own.activeColor = Color::yellow;
    own.inActiveColor = Color::blue;
    auto& other = CreateUIObject("Other").AddComponent<Text>();
    auto& with = go.AddComponent<ToggleWithTextColor>();
    with.toggle = &t;
    with.label = &other;
    with.activeColor = Color::cyan;
    with.inactiveColor = Color::magenta;
    Frames(1);
    EXPECT_EQ(label.color, Color::blue);
    EXPECT_EQ(other.color, Color::magenta);
    // No frame is stepped after this, so both labels must change inside the call.
    t.SetIsOn(true);
    EXPECT_EQ(label.color, Color::yellow);
    EXPECT_EQ(other.color, Color::cyan);
}

using LayoutTest = testing_support::EngineTest;

TEST_F(LayoutTest, RectAspectFitsTheAspectIntoItsBox) {
    struct Case {
        float aspect;
        Vector2 parent, scale, centre;
        Vector2 min, max;
    };
    // In the first case aspect 1 in a 200 x 100 box gives 100 x 100, half the width, so x runs
    // from 0.25 to 0.75. In the second, aspect 4 gives 200 x 50, half the height. The third box is
    // half the parent each way around (0.25, 0.75), so x spans 0 to 0.5 and y 0.5 to 1; at 50 x 50
    // it already fits.
    const Case cases[] = {
        {1, {200, 100}, {1, 1}, {0.5f, 0.5f}, {0.25f, 0}, {0.75f, 1}},           // box wider than the aspect
        {4, {200, 100}, {1, 1}, {0.5f, 0.5f}, {0, 0.25f}, {1, 0.75f}},           // box higher
        {1, {100, 100}, {0.5f, 0.5f}, {0.25f, 0.75f}, {0, 0.5f}, {0.5f, 1}},     // a quarter box
    };
    for (const Case& c : cases) {
        auto& parent = SizedUIObject("Parent", c.parent);
        auto& child = CreateUIObject("Child", &parent.transform());
        auto& fit = child.AddComponent<RectAspectController>();
        fit.aspect = c.aspect;
        fit.percentageScale = c.scale;
        fit.percentageCenterPos = c.centre;
        Frames(1);
        EXPECT_NEAR(RectOf(child).anchorMin().x, c.min.x, 1e-6) << "aspect " << c.aspect;
        EXPECT_NEAR(RectOf(child).anchorMin().y, c.min.y, 1e-6) << "aspect " << c.aspect;
        EXPECT_NEAR(RectOf(child).anchorMax().x, c.max.x, 1e-6) << "aspect " << c.aspect;
        EXPECT_NEAR(RectOf(child).anchorMax().y, c.max.y, 1e-6) << "aspect " << c.aspect;
        // The anchors carry the whole result; an offset left over would move the edges by a fixed
        // amount at any parent size.
        EXPECT_EQ(RectOf(child).offsetMin(), Vector2(0, 0));
        Object::DestroyImmediate(&parent);
    }
}

TEST_F(LayoutTest, PercentagesSetPaddingsAndSpacingsOnce) {
    auto& parent = SizedUIObject("Parent", {224, 160});
    auto& column = CreateUIObject("Column", &parent.transform());
    RectOf(column).SetAnchorMin({0, 0});
    RectOf(column).SetAnchorMax({1, 1});
    // An inset that the scaler has to clear: the values below are shares of the full 224 x 160
    // parent.
    RectOf(column).SetOffsetMin({10, 10});
    auto& group = column.AddComponent<VerticalLayoutGroup>();
    auto& scaler = column.AddComponent<VerticalContentScaler>();
    scaler.topPercentagePadding = 1.0f / 64;    // 2.5 -> 2 (halves to even)
    scaler.leftPercentagePadding = 1.0f / 64;   // 3.5 -> 4
    scaler.bottomPercentagePadding = 0.125f;    // 20
    scaler.spacingPercentage = 3.0f / 64;       // 7.5 -> 8
    // Top, bottom and spacing are shares of the height, left is a share of the width: 160 * 3 / 64
    // = 7.5 and 224 / 64 = 3.5. Paddings and spacing are rounded to whole units.
    scaler.SetParametersByPercentage();
    EXPECT_EQ(RectOf(column).offsetMin(), Vector2(0, 0)) << "fills its anchors";
    EXPECT_EQ(group.padding().top, 2);
    EXPECT_EQ(group.padding().left, 4);
    EXPECT_EQ(group.padding().bottom, 20);
    EXPECT_EQ(group.padding().right, 0);
    EXPECT_FLOAT_EQ(group.spacing(), 8);

    auto& row = SizedUIObject("Row", {200, 50});
    auto& rowGroup = row.AddComponent<HorizontalLayoutGroup>();
    // For a row the share is taken from the width: 200 * 0.05 = 10.
    row.AddComponent<SpacingCalculator>().spacingPercentage = 0.05f;
    auto& cell = SizedUIObject("Cell", {80, 30});
    auto& element = cell.AddComponent<LayoutElement>();
    // The preferred width follows the height, so the 80 x 30 cell asks for 30 x 30.
    cell.AddComponent<PreferedWidthSync>();
    Frames(1);
    EXPECT_FLOAT_EQ(rowGroup.spacing(), 10);
    EXPECT_FLOAT_EQ(element.preferredWidth(), 30);
    EXPECT_FLOAT_EQ(element.preferredHeight(), 30);
}

TEST_F(LayoutTest, OrientatorTurnsAroundItsFirstAngle) {
    auto* notifier = OrientationNotifier::Instance();
    ASSERT_NE(notifier, nullptr);
    struct Case {
        float start;
        FaceTracker::VisageDeviceOrientation orientation;
        float z;
    };
    using O = FaceTracker::VisageDeviceOrientation;
    // Turns are added to the starting angle: left is -90, seen as 270, and right is +90. Upside
    // down adds none, so a start of 30 stays 30.
    const Case cases[] = {{0, O::LandscapeLeft, 270}, {0, O::LandscapeRight, 90}, {30, O::PortraitUpsideDown, 30}};
    for (const Case& c : cases) {
        // Each case must begin in portrait, because the notifier is shared and still holds the
        // orientation of the case before.
        notifier->CurrOrientation = O::Portrait;
        auto& go = CreateUIObject("Badge");
        go.transform().SetLocalEulerAngles({0, 0, c.start});
        go.AddComponent<UIOrientator>();
        notifier->CurrOrientation = c.orientation;
        // No frame passes between adding the component and the check, so it must take its first
        // angle and subscribe when added, and turn within this call.
        notifier->OnOrientationChanged.Raise(c.orientation);
        // Brings the angle into 0 to 360, so that -90 and 270 compare as equal.
        const float z = std::fmod(go.transform().localEulerAngles().z + 360.0f, 360.0f);
        EXPECT_NEAR(z, c.z, 1e-3) << "from " << c.start;
        Object::DestroyImmediate(&go);
    }
}
