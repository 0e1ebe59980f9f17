/*
 * Checks the drawn look of the interface from the pixels up: shapes rasterised by VectorCanvas,
 * the icons made as sprites, and then the toasts and toggles as they appear on a canvas. The shape
 * tests compare alpha values with geometry worked out separately. The toast and toggle tests
 * change a state, run a frame and read back positions or colours, because the look follows the
 * state only when a frame runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/game_object.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/selectable.h"
#include "engine/gui/canvas.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/sprite.h"
#include "support/engine_fixture.h"
#include "ui/style/controls.h"
#include "ui/style/icons.h"
#include "ui/style/vector_canvas.h"

using namespace engine;
namespace style = Velmorant::UI::Style;

namespace {
// The cast is unchecked, so the texture passed in must really be a Texture2D.
float AlphaAt(const Texture& texture, int x, int y) {
    return static_cast<const Texture2D&>(texture).GetPixel(x, y).a;
}

// How much of the texture the figure covers, 0..1.
float Coverage(const Texture& texture) {
    double sum = 0;
    for (int y = 0; y < texture.height(); ++y)
        for (int x = 0; x < texture.width(); ++x) sum += AlphaAt(texture, x, y);
    return static_cast<float>(sum / (texture.width() * texture.height()));
}

class StyleTest : public testing_support::EngineTest {};
}  // namespace

TEST_F(StyleTest, ShapesAreFilledInsideEmptyOutsideAndSmoothAtTheirEdges) {
    // Cut turns the disc that follows it into a hole, which leaves a ring between radius 4 and
    // radius 12.3. Canvas and texture are both 32 wide, so units equal pixels here.
    auto& disc = style::VectorCanvas(32, 32).Disc({16, 16}, 12.3f).Cut().Disc({16, 16}, 4).Rasterise(32, 32);
    EXPECT_FLOAT_EQ(AlphaAt(disc, 10, 16), 1) << "inside the ring";
    EXPECT_FLOAT_EQ(AlphaAt(disc, 16, 16), 0) << "the cut centre";
    EXPECT_FLOAT_EQ(AlphaAt(disc, 0, 0), 0) << "outside";
    // The edge pixel centred at x = 3.5 lies 0.2 pixels outside the disc's edge at x = 3.7.
    EXPECT_NEAR(AlphaAt(disc, 3, 16), 0.3f, 0.01f);
    // Outer area less the hole: 3.14159 * (151.29 - 16) / 1024, about 0.415.
    const float expected = (3.14159f * (12.3f * 12.3f - 16)) / (32 * 32);
    EXPECT_NEAR(Coverage(disc), expected, 0.02f);

    // A stretched canvas maps its units onto the texture: a box over its left half.
    auto& box = style::VectorCanvas(2, 1).Box({0, 0}, {1, 1}).Rasterise(40, 10);
    // Each pixel is 2 / 40 = 0.05 units wide, so column 5 is centred at 0.275, inside the box, and
    // column 35 at 1.775, beyond its edge at 1.
    EXPECT_FLOAT_EQ(AlphaAt(box, 5, 5), 1);
    EXPECT_FLOAT_EQ(AlphaAt(box, 35, 5), 0);
}

// Whole tiles inside or outside a figure are filled without looking at each pixel: the picture must
// be the one each pixel's own distance gives, for every kind of shape and on stretched canvases.
TEST_F(StyleTest, RasterisingGivesEachPixelTheCoverageOfItsOwnDistance) {
    struct Case {
        const char* name;
        float canvasWidth, canvasHeight;
        style::VectorCanvas canvas;
        int width, height;
    };
    const Case cases[] = {
        {"rounded box", 300, 170, style::VectorCanvas(300, 170).Box({0, 0}, {300, 170}, 40), 300, 170},
        {"box, stretched", 24, 24, style::VectorCanvas(24, 24).Box({2, 3}, {20, 21}, 5), 101, 37},
        {"ring and cut disc", 24, 24,
         style::VectorCanvas(24, 24).Ring({12, 12}, 9, 2).Disc({12, 12}, 5).Cut().Disc({12, 12}, 2), 96, 96},
        {"arc and stroke", 24, 24,
         style::VectorCanvas(24, 24).Arc({12, 12}, 8, 2.5f, 30, 300).Stroke({{3, 3}, {12, 20}, {21, 3}}, 1.5f), 77, 77},
        {"polygon and frame", 24, 24,
         style::VectorCanvas(24, 24).Polygon({{2, 2}, {22, 5}, {12, 22}, {9, 10}}).Frame({1, 1}, {23, 23}, 3, 1), 120,
         64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Texture2D& texture = c.canvas.Rasterise(c.width, c.height);
        const auto bytes = texture.GetRawTextureData();
        const float sx = c.canvasWidth / static_cast<float>(c.width), sy = c.canvasHeight / static_cast<float>(c.height);
        // The smaller scale sets the width of the smoothed edge on both axes. For 24 x 24 onto 101
        // x 37 the scales are about 0.238 and 0.649, so one step of smoothing is 0.238 units.
        const float unit = std::min(sx, sy);
        int mismatches = 0, edge = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const Vector2 centre{(static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(y) + 0.5f) * sy};
                // Distance is negative inside the figure. A centre on the edge gives 0.5, one 0.2
                // steps outside gives 0.3, and from half a step on either side the value clamps to
                // 1 or 0.
                const uint8_t alpha =
                    Color32::ToByte(std::clamp(0.5f - c.canvas.Distance(centre) / unit, 0.0f, 1.0f));
                if (alpha != 0 && alpha != 255) ++edge;
                const uint8_t* p = bytes.data() + (static_cast<size_t>(y) * static_cast<size_t>(c.width) + x) * 4;
                // Colour must stay white even where alpha is 0; alpha alone carries the figure.
                if (p[0] != 255 || p[1] != 255 || p[2] != 255 || p[3] != alpha) ++mismatches;
            }
        EXPECT_EQ(mismatches, 0);
        EXPECT_GT(edge, c.width / 2) << "the figure has a smoothed edge";
    }
}

TEST_F(StyleTest, EveryIconDrawsAFigureOnceForEachSize) {
    std::set<std::string_view> names;
    // Relies on the icon values running from 0 without gaps up to Count, so an icon added before
    // Count is covered at once.
    for (int i = 0; i < static_cast<int>(style::Icon::Count); ++i) {
        const auto icon = static_cast<style::Icon>(i);
        const std::string_view name = style::IconName(icon);
        SCOPED_TRACE(std::string(name));
        EXPECT_TRUE(names.insert(name).second) << "names are unique";
        EXPECT_EQ(style::IconNamed(name), icon);
        Sprite* sprite = style::IconSprite(icon, 48);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->texture()->width(), 48);
        const float covered = Coverage(*sprite->texture());
        EXPECT_GT(covered, 0.04f) << "draws something";
        EXPECT_LT(covered, 0.7f) << "is a figure, not a block";
        EXPECT_EQ(style::IconSprite(icon, 48), sprite) << "one sprite per size";
        EXPECT_NE(style::IconSprite(icon, 96), sprite);
    }
    EXPECT_FALSE(style::IconNamed("no-such-icon"));
}

// Pop-ups shown together stack in one column, the newest at the foot; one going lets the others down.
TEST_F(StyleTest, ToastsStackNewestAtTheBottomOnWhicheverCanvas) {
    // Each toast gets a canvas of its own, so the checks below also show that one column is shared
    // across canvases. It is returned inactive, which lets the order of activation decide which is
    // newest.
    auto toast = [](const char* name) -> GameObject& {
        auto& canvas = CreateUIObject((std::string(name) + "Canvas").c_str());
        canvas.AddComponent<Canvas>();
        auto& go = CreateUIObject(name, &canvas.transform());
        AsRectTransform(go.transform())->SetSizeDelta({900, 180});
        auto& text = style::AddText(go, "Message", "hello");
        style::ToastLook(go, text);
        go.SetActive(false);
        return go;
    };
    auto& first = toast("First");
    auto& second = toast("Second");
    auto bottom = [](GameObject& go) { return AsRectTransform(go.transform())->ScreenRect().y; };
    first.SetActive(true);
    Frames(1);
    EXPECT_NEAR(bottom(first), style::Units(style::ToastSlot::kFoot), 0.5f);
    second.SetActive(true);
    Frames(1);
    EXPECT_NEAR(bottom(second), style::Units(style::ToastSlot::kFoot), 0.5f) << "the newest at the foot";
    // Lower edge of the older toast: the foot, plus the 180 height of the newer one, plus one gap.
    EXPECT_NEAR(bottom(first), style::Units(style::ToastSlot::kFoot) + 180 + style::Units(style::ToastSlot::kGap), 0.5f)
        << "the older one above it, clear of it";
    second.SetActive(false);
    Frames(1);
    EXPECT_NEAR(bottom(first), style::Units(style::ToastSlot::kFoot), 0.5f);
    // A column full up to the title bar lets its oldest toast go.
    second.SetActive(true);
    auto& third = toast("Third");
    // Activated last, it takes the foot; second moves up one place, and first would need a third
    // place, which the column has no room for.
    third.SetActive(true);
    Frames(1);
    EXPECT_FALSE(first.activeSelf()) << "pushed past the ceiling";
    EXPECT_TRUE(second.activeSelf());
    EXPECT_NEAR(bottom(second), style::Units(style::ToastSlot::kFoot) + 180 + style::Units(style::ToastSlot::kGap), 0.5f);

    // The column keeps clear of a control shown where it would stand: below it, where there is room.
    second.SetActive(false);
    third.SetActive(false);
    auto& screen = CreateUIObject("ScreenCanvas");
    screen.AddComponent<Canvas>();
    auto& cell = CreateUIObject("Cell", &screen.transform());
    auto& rect = *AsRectTransform(cell.transform());
    rect.SetAnchorMin({0.5f, 0});
    rect.SetAnchorMax({0.5f, 0});
    rect.SetPivot({0.5f, 0});
    rect.SetSizeDelta({300, 300});
    // The cell starts 50 above the foot, so a toast 180 high standing at the foot would run into
    // it.
    rect.SetAnchoredPosition({-200, style::Units(style::ToastSlot::kFoot) + 50});
    cell.AddComponent<Image>();
    cell.AddComponent<Button>();
    second.SetActive(true);
    Frames(1);
    const Rect cellRect = rect.ScreenRect();
    // The toast's top edge ends one gap under the cell, which puts its lower edge below the usual
    // foot.
    EXPECT_NEAR(bottom(second), cellRect.y - 180 - style::Units(style::ToastSlot::kGap), 0.5f);
    cell.SetActive(false);
    Frames(1);
    EXPECT_NEAR(bottom(second), style::Units(style::ToastSlot::kFoot), 0.5f) << "back at its foot once the cell goes";
}

TEST_F(StyleTest, ToggleLookShowsTheStateInTheAccentColour) {
    auto& canvas = CreateUIObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto& go = CreateUIObject("Mirror", &canvas.transform());
    auto& toggle = go.AddComponent<Toggle>();
    auto& look = style::MakeToggleLook(toggle, style::Icon::Mirror);
    Frames(1);
    EXPECT_EQ(look.background->color, style::Palette::kControl);
    // No change event is sent, so the look has to pick up the toggle's state itself by the end of
    // the next frame.
    toggle.SetIsOnWithoutNotify(true);
    Frames(1);
    EXPECT_EQ(look.background->color, style::Palette::kAccent);
    EXPECT_EQ(look.content->color, style::Palette::kOnAccent) << "the icon reads on the accent";
}
