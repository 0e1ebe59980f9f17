/*
 * Builds small canvases in code, renders them with cameras into 200 x 100 textures and compares
 * single pixels or counts of pixels with the expected colours. The fixture makes one world unit
 * one pixel, so an element's centre and size tell which pixels it covers. A typical test goes from
 * MakeCanvas and Element through MakeCamera and Render to Px, then changes a property and renders
 * again into the same texture. Screen overlays are checked through CollectScreenOverlayQuads
 * instead, because cameras leave them out, and one test hands its own quads to DrawOverlayQuads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/canvas.h"
#include "engine/gui/font.h"
#include "engine/gui/gradient_effect.h"
#include "engine/gui/selectable.h"
#include "engine/gui/outline.h"
#include "engine/gui/overlay_capture.h"
#include "engine/gui/shadow.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/sprite.h"
#include "engine/gui/text.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
// What a pixel holds where nothing was drawn: the cameras made below clear their texture to this
// opaque black.
constexpr Color32 kBackground{0, 0, 0, 255};

// A camera looking along +Z at the 200 x 100 rectangle from (0, 0) to (200, 100) of the world.
class CanvasDrawingTest : public testing_support::EngineTest {
protected:
    // The default mask ~0 has all bits set and so takes in all layers. Each call makes a new
    // camera with its own target texture, so two cameras in one test do not overwrite each other's
    // pixels.
    Camera& MakeCamera(int cullingMask = ~0) {
        GameObject& go = GameObject::Create("camera");
        Camera& camera = go.AddComponent<Camera>();
        camera.orthographic = true;
        // Half the height of the view: 2 * 50 = 100 units high and, with the texture's 2:1 shape,
        // 200 wide, which gives one pixel per unit.
        camera.orthographicSize = 50;
        camera.clearFlags = CameraClearFlags::SolidColor;
        camera.backgroundColor = Color(kBackground);
        camera.cullingMask = cullingMask;
        camera.targetTexture = &AssetStore::Create<RenderTexture>(200, 100, 24);
        go.transform().SetPosition({100, 50, -10});
        camera.SetEnabled(false);  // rendered by the test only
        return camera;
    }
    // A canvas whose rectangle covers the camera's view, and an element of size w x h at (x, y).
    Canvas& MakeCanvas(Canvas::RenderMode mode, int layer = 0) {
        GameObject& go = CreateUIObject("canvas");
        go.layer = layer;
        auto& canvas = go.AddComponent<Canvas>();
        canvas.renderMode = mode;
        return canvas;
    }
    GameObject& Element(Canvas& canvas, const char* name, Vector2 centre, Vector2 size) {
        GameObject& go = CreateUIObject(name, &canvas.transform());
        // A position in the world, not relative to the canvas, so tests can think in pixels: a
        // width of 10 at x = 70 covers x 65..75.
        go.transform().SetPosition({centre.x, centre.y, 0});
        AsRectTransform(go.transform())->SetSizeDelta(size);
        return go;
    }
    static Texture2D& Halves(Color32 left, Color32 right) {
        auto& t = AssetStore::Create<Texture2D>(2, 1);
        t.SetPixel32(0, 0, left);
        t.SetPixel32(1, 0, right);
        // Keeps the seam between the texels sharp. A smoothing filter would mix the two colours
        // around it, and exact comparisons near the middle would fail.
        t.filterMode = FilterMode::Point;
        t.Apply();
        return t;
    }
    // Rounds to 8-bit channels so that colours can be compared exactly; y counts upwards from the
    // bottom row.
    static Color32 Px(const RenderTexture& rt, int x, int y) { return Color32(rt.GetPixel(x, y)); }
};
}  // namespace

TEST_F(CanvasDrawingTest, CamerasDrawTheImagesOfWorldSpaceCanvasesInHierarchyOrder) {
    Canvas& canvas = MakeCanvas(Canvas::RenderMode::WorldSpace);
    auto& picture = Halves({255, 0, 0, 255}, {0, 0, 255, 255});
    // Covers x 50..150 and y 25..75, with the seam between red and blue at x = 100.
    Element(canvas, "raw", {100, 50}, {100, 50}).AddComponent<RawImage>().texture = &picture;
    // A sprite of the right (blue) half only, half transparent, over the raw image's red part.
    auto* sprite = Sprite::Create(&picture, Rect(1, 0, 1, 1));
    ASSERT_NE(sprite, nullptr);
    auto& overSprite = Element(canvas, "sprite", {70, 50}, {10, 10}).AddComponent<Image>();
    overSprite.SetSprite(sprite);
    // White leaves the sprite's blue as it is, and alpha 0.5 mixes it evenly with the red below:
    // 0.5 * 255 = 127.5 in both channels.
    overSprite.color = Color(1, 1, 1, 0.5f);
    // An image without a sprite is a plain rectangle of its colour.
    Element(canvas, "plain", {20, 80}, {10, 10}).AddComponent<Image>().color = Color(0, 1, 0, 1);
    Frames(1);

    Camera& camera = MakeCamera();
    camera.Render();
    const RenderTexture& rt = *camera.targetTexture;
    EXPECT_EQ(Px(rt, 60, 50), (Color32{255, 0, 0, 255})) << "left half of the raw image";
    EXPECT_EQ(Px(rt, 120, 40), (Color32{0, 0, 255, 255})) << "right half";
    EXPECT_EQ(Px(rt, 10, 10), kBackground) << "outside every rectangle";
    EXPECT_EQ(Px(rt, 20, 80), (Color32{0, 255, 0, 255}));
    Color32 blended = Px(rt, 70, 50);
    EXPECT_NEAR(blended.r, 128, 2) << "half blue over red";
    EXPECT_NEAR(blended.b, 128, 2);
    EXPECT_EQ(blended.g, 0);
}

TEST_F(CanvasDrawingTest, OverlayCanvasesCulledLayersAndSwitchedOffCanvasesAreNotDrawn) {
    auto& red = Halves({255, 0, 0, 255}, {255, 0, 0, 255});
    // Lies on layer 0, which the first camera's mask includes, so only the render mode can keep
    // this canvas out of the picture.
    Canvas& overlay = MakeCanvas(Canvas::RenderMode::ScreenSpaceOverlay);
    Element(overlay, "raw", {100, 50}, {200, 100}).AddComponent<RawImage>().texture = &red;
    Canvas& otherLayer = MakeCanvas(Canvas::RenderMode::WorldSpace, 5);
    Element(otherLayer, "raw", {100, 50}, {200, 100}).AddComponent<RawImage>().texture = &red;
    auto& hidden = Element(otherLayer, "hidden", {100, 50}, {200, 100});
    hidden.AddComponent<RawImage>().texture = &red;
    Frames(1);

    // All layers but 5, so the world-space canvas is left out by its layer alone.
    Camera& camera = MakeCamera(~(1 << 5));
    camera.Render();
    EXPECT_EQ(Px(*camera.targetTexture, 100, 50), kBackground);

    Camera& uiCamera = MakeCamera(1 << 5);
    // Two ways to switch a graphic off, by object and by component. Both must work, since either
    // of these full-size red images alone would cover the tested pixel.
    hidden.SetActive(false);
    otherLayer.transform().Find("raw")->gameObject().GetComponent<RawImage>()->SetEnabled(false);
    uiCamera.Render();
    EXPECT_EQ(Px(*uiCamera.targetTexture, 100, 50), kBackground) << "inactive and disabled graphics";
    // Bringing one image back shows that the background seen before came from the switches, not
    // from the mask or the canvas.
    otherLayer.transform().Find("raw")->gameObject().GetComponent<RawImage>()->SetEnabled(true);
    uiCamera.Render();
    EXPECT_EQ(Px(*uiCamera.targetTexture, 100, 50), (Color32{255, 0, 0, 255}));

    // A switched-off canvas below the root hides what is below it.
    auto& nested = otherLayer.transform().Find("raw")->gameObject().AddComponent<Canvas>();
    // This canvas sits on the same object as the raw image, so switching it off must hide the
    // graphic beside it as well as any below.
    nested.SetEnabled(false);
    uiCamera.Render();
    EXPECT_EQ(Px(*uiCamera.targetTexture, 100, 50), kBackground) << "below a switched-off canvas";
}

// Screen overlays draw lower sorting order first, a nested canvas with its own sorting in its own
// order (as touches find them); on a canvas kept inside the safe area a panel spanning it is drawn
// out to the screen's edges, what lies on it stays inside.
TEST_F(CanvasDrawingTest, OverlaysDrawInSortingOrderAndPanelsCoverTheCutOuts) {
    Screen::SetSafeInsets(0, 40, 0, 80);
    // The insets are static state that outlasts the test. A destructor puts them back even when a
    // failed ASSERT returns early.
    struct Reset {
        ~Reset() { Screen::SetSafeInsets(0, 0, 0, 0); }
    } reset;
    auto colourOf = [](GameObject& go, Color c) { go.AddComponent<Image>().color = c; };
    GameObject& low = CreateUIObject("Low");
    low.AddComponent<Canvas>().sortingOrder = 0;
    auto& lowPanel = CreateUIObject("LowPanel", &low.transform());
    colourOf(lowPanel, Color(1, 0, 0, 1));
    // A child of the order 0 panel, yet expected last of all: its own order 8 also beats the 5 of
    // the other root canvas.
    auto& raised = CreateUIObject("Raised", &lowPanel.transform());
    auto& raisedCanvas = raised.AddComponent<Canvas>();
    raisedCanvas.overrideSorting = true;
    raisedCanvas.sortingOrder = 8;
    colourOf(raised, Color(0, 0, 1, 1));
    GameObject& high = CreateUIObject("High");
    auto& highCanvas = high.AddComponent<Canvas>();
    highCanvas.sortingOrder = 5;
    highCanvas.insideSafeArea = true;
    auto& panel = CreateUIObject("Panel", &high.transform());
    auto& rect = *AsRectTransform(panel.transform());
    // Anchors on opposite corners with zero offsets make the panel span its parent exactly, which
    // is what gets it drawn out past the safe area.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetOffsetMin({0, 0});
    rect.SetOffsetMax({0, 0});
    colourOf(panel, Color(0, 1, 0, 1));
    auto& button = CreateUIObject("Button", &panel.transform());
    colourOf(button, Color(1, 1, 1, 1));
    // Both anchors meet in the parent's upper left corner, so the button has a place there rather
    // than a span and stays with the safe area.
    AsRectTransform(button.transform())->SetAnchorMin({0, 1});
    AsRectTransform(button.transform())->SetAnchorMax({0, 1});
    Frames(1);

    std::vector<OverlayQuad> quads;
    CollectScreenOverlayQuads(quads);
    // The expected order is low panel (0), panel and button (5), raised (8). This is an ASSERT
    // because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(quads[1].color, Color(0, 1, 0, 1)) << "order 5 over order 0";
    EXPECT_EQ(quads[3].color, Color(0, 0, 1, 1)) << "the nested canvas's order 8 over both";
    // Lowest and highest y among the corners, whatever order they come in.
    auto bounds = [](const OverlayQuad& q) {
        float y0 = q.corners[0].y, y1 = q.corners[0].y;
        for (const auto& c : q.corners) y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
        return std::pair{y0, y1};
    };
    const float height = static_cast<float>(Screen::height());
    EXPECT_EQ(bounds(quads[1]), (std::pair{0.0f, height})) << "the panel out to the screen's edges";
    // The safe area's top is at height - 80. The bound lets the button reach 50 above it, plus
    // half a unit of slack; moved out with the panel, it would sit 80 higher.
    EXPECT_LE(bounds(quads[2]).second, height - 80 + 50.5f) << "its control about the safe area's top";
}

// Below a world-space canvas, an object put on a layer of its own is drawn only by cameras that draw
// that layer too (the editor's controls stay out of the GIF camera's frames); objects on Default go
// with their canvas, and so do the Default children of an object on its own layer.
TEST_F(CanvasDrawingTest, AnObjectOnALayerOfItsOwnIsDrawnOnlyByCamerasOfThatLayer) {
    // The picture is red and what lies on it blue, so an object that is not drawn shows up as red
    // rather than as background.
    auto& red = Halves({255, 0, 0, 255}, {255, 0, 0, 255});
    auto& blue = Halves({0, 0, 255, 255}, {0, 0, 255, 255});
    Canvas& canvas = MakeCanvas(Canvas::RenderMode::WorldSpace, 5);
    Element(canvas, "picture", {100, 50}, {200, 100}).AddComponent<RawImage>().texture = &red;
    auto& controls = Element(canvas, "controls", {50, 50}, {20, 20});
    controls.layer = 14;
    controls.AddComponent<RawImage>().texture = &blue;
    // Gets no layer here, so it has to follow its parent's layer 14 and not the canvas's 5. At x
    // 140..160 it is clear of the parent's 40..60, which gives each its own pixel to test.
    auto& label = CreateUIObject("label", &controls.transform());
    label.transform().SetPosition({150, 50, 0});
    AsRectTransform(label.transform())->SetSizeDelta({20, 20});
    label.AddComponent<RawImage>().texture = &blue;
    Frames(1);

    Camera& screen = MakeCamera((1 << 5) | (1 << 14));
    screen.Render();
    EXPECT_EQ(Px(*screen.targetTexture, 50, 50), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(Px(*screen.targetTexture, 150, 50), (Color32{0, 0, 255, 255}));
    Camera& gif = MakeCamera(1 << 5);
    gif.Render();
    EXPECT_EQ(Px(*gif.targetTexture, 50, 50), (Color32{255, 0, 0, 255})) << "the controls are not drawn";
    EXPECT_EQ(Px(*gif.targetTexture, 150, 50), (Color32{255, 0, 0, 255})) << "nor what they hold";
    EXPECT_EQ(Px(*gif.targetTexture, 100, 20), (Color32{255, 0, 0, 255})) << "the picture is";
}

TEST_F(CanvasDrawingTest, TextsAreDrawnInTheirLayoutCells) {
    Canvas& canvas = MakeCanvas(Canvas::RenderMode::WorldSpace);
    auto& label = Element(canvas, "label", {100, 50}, {200, 100}).AddComponent<Text>();
    label.SetFontSize(40);
    label.alignment = TextAnchor::MiddleCenter;
    label.color = Color(1, 1, 0, 1);
    label.SetText("HI");
    Frames(1);

    Camera& camera = MakeCamera();
    camera.Render();
    const RenderTexture& rt = *camera.targetTexture;
    // "HI" in 40-pixel type is two 20-pixel cells centred on the rectangle: x 80..120, y 26..74.
    auto inked = [&](int x0, int x1, int y0, int y1) {
        // Counts over half-open ranges, x0 to x1 - 1 and y0 to y1 - 1. Yellow ink is strong in red
        // and green, and the limit of 128 leaves out the faint edges of the glyphs.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Px(rt, x, y).r > 128 && Px(rt, x, y).g > 128) ++n;
        return n;
    };
    EXPECT_GT(inked(80, 100, 26, 74), 40) << "the H";
    EXPECT_GT(inked(100, 120, 26, 74), 20) << "the I";
    // The two empty strips stop 5 pixels short of the cells, at 75 and 125, so a slight overhang
    // of a glyph does not fail the test.
    EXPECT_EQ(inked(0, 75, 0, 100), 0) << "nothing left of the text";
    EXPECT_EQ(inked(125, 200, 0, 100), 0) << "nothing right of it";
    // The H has two uprights: its middle column is blank above and below the bar.
    EXPECT_EQ(Px(rt, 90, 68).r, 0);

    // A selectable's tint goes into the text as into an image: a disabled button's label is dimmed.
    auto& button = label.gameObject().AddComponent<Button>();
    button.targetGraphic = &label;
    button.colors.disabledColor = Color(0.4f, 0.4f, 0.4f, 1);
    // Dimmed yellow is 0.4 * 255 = 102, below the 128 that inked asks for and above the 60 counted
    // afterwards. The first count must therefore drop to 0 while the second still finds the
    // letters.
    button.SetInteractable(false);
    camera.Render();
    EXPECT_EQ(inked(80, 120, 26, 74), 0) << "no full-strength ink left";
    int dimmed = 0;
    for (int y = 26; y < 74; ++y)
        for (int x = 80; x < 120; ++x) dimmed += Px(rt, x, y).r > 60;
    EXPECT_GT(dimmed, 60);
}

// Each DejaVu face draws its own glyphs in the same cells; an enabled outline rings them in its
// colour, and a disabled one draws nothing.
TEST_F(CanvasDrawingTest, FontsChooseTheFaceAndOutlinesRingTheGlyphs) {
    std::vector<Font*> fonts = Font::CreateDejaVuFonts();
    ASSERT_GE(fonts.size(), 3u);
    EXPECT_EQ(fonts[0]->name(), "Sans");
    EXPECT_EQ(fonts[1]->name(), "Serif");
    EXPECT_EQ(fonts[2]->name(), "Mono");
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(Font::CreateDejaVuFonts("/nonexistent").empty());

    Canvas& canvas = MakeCanvas(Canvas::RenderMode::WorldSpace);
    auto& go = Element(canvas, "label", {100, 50}, {200, 100});
    auto& label = go.AddComponent<Text>();
    label.SetFontSize(60);
    label.alignment = TextAnchor::MiddleCenter;
    label.color = Color(1, 1, 1, 1);
    label.SetText("Tg");
    Frames(1);
    Camera& camera = MakeCamera();
    // Copies the whole picture out row by row. The copy is needed because the next Render
    // overwrites the same texture.
    auto picture = [&] {
        camera.Render();
        std::vector<Color32> px;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) px.push_back(Px(*camera.targetTexture, x, y));
        return px;
    };
    auto count = [](const std::vector<Color32>& px, auto pred) {
        return std::count_if(px.begin(), px.end(), pred);
    };
    // The limits for white and red lie far apart, so a pixel where the two blend, such as (255,
    // 128, 128), counts as neither.
    auto white = [](Color32 c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    auto red = [](Color32 c) { return c.r > 200 && c.g < 60 && c.b < 60; };

    // Taken before a font is assigned, so this is the face a text has by default.
    const auto mono = picture();
    label.font = fonts[1];
    const auto serif = picture();
    EXPECT_NE(mono, serif) << "the serif face draws other glyphs";
    EXPECT_GT(count(serif, white), 100);

    auto& outline = go.AddComponent<Outline>();
    outline.effectColor = Color(1, 0, 0, 1);
    outline.effectDistance = {3, -3};
    const auto ringed = picture();
    EXPECT_GT(count(ringed, red), 100) << "the ring";
    // Half of the earlier count is enough: had the ring been painted over the letters, hardly any
    // white would be left.
    EXPECT_GT(count(ringed, white), count(serif, white) / 2) << "the glyphs stay on top";
    EXPECT_EQ(count(serif, red), 0);
    outline.SetEnabled(false);
    EXPECT_EQ(count(picture(), red), 0);
}

TEST_F(CanvasDrawingTest, RichTextDrawsBoldRunsWithTheBoldFaceAndHidesTheTags) {
    Canvas& canvas = MakeCanvas(Canvas::RenderMode::WorldSpace);
    auto& label = Element(canvas, "label", {100, 50}, {200, 100}).AddComponent<Text>();
    label.SetFontSize(60);
    label.alignment = TextAnchor::MiddleCenter;
    label.color = Color(1, 1, 1, 1);
    label.richText = true;
    label.SetText("<b>Tg</b>");
    // Read straight after SetText, before any frame or render, so the tags must already be gone by
    // then.
    EXPECT_EQ(label.displayedText(), "Tg");
    ASSERT_EQ(label.GetLines().size(), 1u);
    EXPECT_EQ(label.GetLines()[0].text, "Tg") << "tags are not laid out";
    label.SetText("a<b>b</b>c");
    // One entry for each displayed character: the text shows as "abc" and only index 1 is bold.
    // Tags take up no entries.
    EXPECT_EQ(label.BoldMask(), (std::vector<bool>{false, true, false}));
    Frames(1);
    Camera& camera = MakeCamera();
    // Sets the text, renders and counts the bright pixels. Red alone will do, as the text is
    // white.
    auto ink = [&](const std::string& text) {
        label.SetText(text);
        camera.Render();
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) n += Px(*camera.targetTexture, x, y).r > 128;
        return n;
    };
    // Both show the same two letters, so extra ink comes from the face. The check asks for more
    // than a tenth extra: if regular were 1000, bold would need at least 1101.
    const int regular = ink("Tg"), bold = ink("<b>Tg</b>");
    EXPECT_GT(bold, regular * 11 / 10) << "the bold face puts down more ink";
    label.richText = false;
    // The text drawn is now nine characters long instead of two.
    EXPECT_GT(ink("<b>Tg</b>"), bold) << "without rich text the tags are shown";
}

TEST_F(CanvasDrawingTest, AShadowDrawsTheImageOnceMoreUnderItInItsColour) {
    Canvas& canvas = MakeCanvas(Canvas::RenderMode::WorldSpace);
    auto& icon = Element(canvas, "icon", {100, 50}, {20, 20});
    icon.AddComponent<Image>().color = Color(1, 1, 1, 1);
    auto& shadow = icon.AddComponent<Shadow>();
    shadow.effectColor = Color(1, 0, 0, 1);
    // The icon covers x 90..110, y 40..60, and its shadow x 100..120, y 30..50, so (115, 35) lies
    // in the shadow only. With both signs reversed the shadow would cover x 80..100, y 50..70 and
    // hit (85, 65).
    shadow.effectDistance = {10, -10};
    Frames(1);
    Camera& camera = MakeCamera();
    camera.Render();
    const RenderTexture& rt = *camera.targetTexture;
    EXPECT_EQ(Px(rt, 100, 50), (Color32{255, 255, 255, 255})) << "the image on top";
    EXPECT_EQ(Px(rt, 115, 35), (Color32{255, 0, 0, 255})) << "the shadow below and to the right";
    EXPECT_EQ(Px(rt, 85, 65), kBackground);
    shadow.SetEnabled(false);
    camera.Render();
    EXPECT_EQ(Px(*camera.targetTexture, 115, 35), kBackground);
}

// A group's alpha fades everything below it, nested groups multiply, and a group that ignores its
// parents starts afresh; on screen overlays as in the cameras' drawing.
TEST_F(CanvasDrawingTest, GroupAlphaMultipliesIntoTheGraphicsBelowIt) {
    Canvas& canvas = MakeCanvas(Canvas::RenderMode::WorldSpace);
    auto& panel = Element(canvas, "panel", {100, 50}, {200, 100});
    // The panel has no graphic of its own; its group only hands 0.5 down.
    panel.AddComponent<CanvasGroup>().alpha = 0.5f;
    // Puts a white 20 x 20 image at height 50. The x positions used are at least 40 apart, so
    // neighbours do not touch; only the child of hidden shares its parent's place.
    auto place = [&](const char* name, float x, GameObject& parent) -> GameObject& {
        GameObject& go = CreateUIObject(name, &parent.transform());
        go.transform().SetPosition({x, 50, 0});
        AsRectTransform(go.transform())->SetSizeDelta({20, 20});
        go.AddComponent<Image>().color = Color(1, 1, 1, 1);
        return go;
    };
    place("faded", 30, panel);
    auto& inner = place("nested", 80, panel);
    // A group also counts for the graphic on its own object: 0.5 * 0.5 = 0.25, and 0.25 * 255 is
    // about 64.
    inner.AddComponent<CanvasGroup>().alpha = 0.5f;
    auto& own = place("own", 130, panel);
    auto& ownGroup = own.AddComponent<CanvasGroup>();
    // Cuts off the panel's 0.5, so the image is drawn at 255. Cleared further down, the same image
    // falls to 128 at the next Render.
    ownGroup.ignoreParentGroups = true;
    auto& hidden = place("hidden", 170, panel);
    hidden.AddComponent<CanvasGroup>().alpha = 0;
    // Green, so that it would stand out at x = 170 if the zero were not passed on to children.
    place("child of hidden", 170, hidden).GetComponent<Image>()->color = Color(0, 1, 0, 1);
    Frames(1);
    Camera& camera = MakeCamera();
    camera.Render();
    const RenderTexture& rt = *camera.targetTexture;
    auto grey = [&](int x) { return static_cast<int>(Px(rt, x, 50).r); };
    EXPECT_NEAR(grey(30), 128, 2);
    EXPECT_NEAR(grey(80), 64, 2);
    EXPECT_EQ(grey(130), 255);
    EXPECT_EQ(Px(rt, 170, 50), kBackground) << "alpha 0 hides the subtree";
    ownGroup.ignoreParentGroups = false;
    camera.Render();
    EXPECT_NEAR(grey(130), 128, 2);
    EXPECT_FLOAT_EQ(GroupAlpha(inner), 0.25f);

    canvas.renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
    std::vector<OverlayQuad> quads;
    CollectScreenOverlayQuads(quads);
    // In order: faded, nested, own, hidden and child of hidden. Images with alpha 0 stay in the
    // list, hence five.
    ASSERT_EQ(quads.size(), 5u);
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(quads[1].color.a, 0.25f);
    EXPECT_FLOAT_EQ(quads[4].color.a, 0);
}

TEST_F(CanvasDrawingTest, GradientsRunBetweenTheirColoursAndSelectablesTintTheirGraphic) {
    Canvas& canvas = MakeCanvas(Canvas::RenderMode::WorldSpace);
    // White texels leave the gradient's colours unchanged, so the pixels show the gradient itself.
    auto& white = Halves({255, 255, 255, 255}, {255, 255, 255, 255});
    GameObject& bar = Element(canvas, "bar", {100, 50}, {200, 100});
    bar.AddComponent<RawImage>().texture = &white;
    auto& gradient = bar.AddComponent<GradientEffect>();
    gradient.color1 = Color::red;
    gradient.color2 = Color::blue;
    Camera& camera = MakeCamera();
    camera.Render();
    const RenderTexture& rt = *camera.targetTexture;
    // Row 97 has its centre at 97.5 of 100, so color1 has a share of 0.975, and 0.975 * 255 is
    // about 249. Row 2 mirrors this for color2.
    EXPECT_GT(Px(rt, 100, 97).r, 240) << "color1 at the top";
    EXPECT_GT(Px(rt, 100, 2).b, 240) << "color2 at the bottom";
    Color32 middle = Px(rt, 100, 50);
    EXPECT_NEAR(middle.r, 128, 8);
    EXPECT_NEAR(middle.b, 128, 8);

    gradient.direction = GradientEffect::Direction::Horizontal;
    camera.Render();
    EXPECT_GT(Px(rt, 2, 50).r, 240) << "color1 on the left";
    EXPECT_GT(Px(rt, 197, 50).b, 240);

    // A disabled selectable tints its target graphic with the disabled colour; its own colour stays.
    gradient.SetEnabled(false);
    auto& button = bar.AddComponent<Button>();
    button.targetGraphic = bar.GetComponent<RawImage>();
    button.colors.disabledColor = Color(0.5f, 0.5f, 0.5f, 1);
    button.SetInteractable(false);
    camera.Render();
    EXPECT_NEAR(Px(rt, 100, 50).g, 128, 2);
    // The tint is applied in drawing and not written to the graphic, so making the button
    // interactable again brings back full white with nothing to restore.
    EXPECT_EQ(bar.GetComponent<RawImage>()->color, Color::white);
    button.SetInteractable(true);
    camera.Render();
    EXPECT_EQ(Px(rt, 100, 50), (Color32{255, 255, 255, 255}));
}

TEST_F(CanvasDrawingTest, SlicedImagesKeepTheirBorderAndStretchOnlyTheMiddle) {
    Canvas& canvas = MakeCanvas(Canvas::RenderMode::WorldSpace);
    // 5 x 5 texels, a border of 2: red corners, green edges, a blue middle.
    auto& t = AssetStore::Create<Texture2D>(5, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            // Row 2 and column 2 are the middle. Both flags set make a corner, one an edge, none
            // the centre: (2, 0) is green, (2, 2) blue.
            const bool edgeX = x != 2, edgeY = y != 2;
            t.SetPixel32(x, y, edgeX && edgeY ? Color32{255, 0, 0, 255} : edgeX || edgeY ? Color32{0, 255, 0, 255}
                                                                                          : Color32{0, 0, 255, 255});
        }
    t.filterMode = FilterMode::Point;
    t.Apply();
    auto* sprite = Sprite::Create(&t, Rect(0, 0, 5, 5));
    ASSERT_NE(sprite, nullptr);
    sprite->SetBorder({2, 2, 2, 2});
    auto& image = Element(canvas, "panel", {100, 50}, {100, 60}).AddComponent<Image>();  // x 50..150, y 20..80
    image.SetSprite(sprite);
    image.type = Image::Type::Sliced;
    // Only the borders count, 2 + 2 = 4 and not the sprite's full 5, since the middle may shrink
    // to nothing.
    EXPECT_EQ(image.preferredWidth(), 4);
    Camera& camera = MakeCamera();
    camera.Render();
    const auto& rt = *camera.targetTexture;
    const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    // Points on both sides of the cuts. The borders stay two pixels wide, so the cuts lie at x 52
    // and 148 and at y 22 and 78: x = 51 is still border, x = 52 already middle.
    struct Case {
        int x, y;
        Color32 expected;
    } cases[] = {{50, 20, red},  {51, 21, red},   {148, 78, red},  {51, 50, green}, {100, 21, green},
                 {148, 50, green}, {100, 78, green}, {52, 50, blue}, {100, 50, blue},  {147, 77, blue}};
    for (const Case& c : cases) EXPECT_EQ(Px(rt, c.x, c.y), c.expected) << c.x << ", " << c.y;

    // Borders wider than the rectangle shrink to share it: the middle is gone.
    AsRectTransform(image.transform())->SetSizeDelta({2, 2});
    // The rectangle is now x 99..101, y 49..51. The borders ask for 4 in a width of 2, so each
    // shrinks to one pixel and only the red corners remain.
    camera.Render();
    EXPECT_EQ(Px(rt, 99, 49), red);
    EXPECT_EQ(Px(rt, 100, 50), red);
}

// Quads that meet (a sliced image's parts, a text's glyphs) draw the pixels on their shared edge once:
// a see-through panel cut in two shows no line where a pixel centre falls on the cut.
TEST_F(CanvasDrawingTest, CapturedQuadsThatMeetDrawTheirSharedEdgeOnce) {
    // Filled with opaque black, so the red channel tells directly how much white was laid over a
    // pixel.
    auto& picture = AssetStore::Create<Texture2D>(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) picture.SetPixel(x, y, Color(0, 0, 0, 1));
    auto quad = [](float x0, float x1) {
        OverlayQuad q;
        q.corners = {Vector3(x0, 0, 0), Vector3(x0, 4, 0), Vector3(x1, 4, 0), Vector3(x1, 0, 0)};
        q.color = Color(1, 1, 1, 0.5f);
        return q;
    };
    // At half size the cut at x = 3 lies on the centre of the middle pixel, as does y = 1 of the rows.
    DrawOverlayQuads({quad(0, 3), quad(3, 6)}, picture, 0.5f, 0.5f);
    // White at alpha 0.5 over black gives 0.5. Drawn by both quads, the middle column would reach
    // 0.5 + 0.5 * 0.5 = 0.75; drawn by neither, it would stay 0.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_NEAR(picture.GetPixel(x, y).r, 0.5f, 0.01f) << x << ", " << y;
}

TEST_F(CanvasDrawingTest, ASpritePaintedOnFirstUseIsPaintedOnceWhenItsImageIsFirstDrawn) {
    Canvas& canvas = MakeCanvas(Canvas::RenderMode::WorldSpace);
    auto& texture = AssetStore::Create<Texture2D>(4, 4);
    auto* sprite = Sprite::Create(&texture, Rect(0, 0, 4, 4));
    ASSERT_NE(sprite, nullptr);
    // The callback holds a reference to this local, so it must not run after the test body has
    // ended.
    int paints = 0;
    sprite->PaintOnFirstUse([&paints](Texture& t) {
        ++paints;
        // Valid because the sprite was made from a Texture2D; the cast itself checks nothing.
        auto& drawn = static_cast<Texture2D&>(t);
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) drawn.SetPixel32(x, y, {0, 200, 0, 255});
        drawn.Apply();
    });
    GameObject& shown = Element(canvas, "painted", {100, 50}, {40, 40});
    // Hidden before it gets its image, so neither SetSprite nor a frame and a render with the
    // hidden object may set off the painting.
    shown.SetActive(false);
    shown.AddComponent<Image>().SetSprite(sprite);
    Frames(1);
    Camera& camera = MakeCamera();
    camera.Render();
    EXPECT_EQ(paints, 0) << "a hidden image's sprite is not painted";
    EXPECT_EQ(Px(*camera.targetTexture, 100, 50), kBackground);

    shown.SetActive(true);
    Frames(1);
    camera.Render();
    // The second Render shows that painting is not repeated with each drawing.
    camera.Render();
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(Px(*camera.targetTexture, 100, 50), (Color32{0, 200, 0, 255}));
    // Compares with the texture itself, which shows that the paint went into the sprite's own
    // texture.
    EXPECT_EQ(Px(*camera.targetTexture, 100, 50), Color32(static_cast<Texture2D&>(*sprite->texture()).GetPixel(1, 1)));
}
