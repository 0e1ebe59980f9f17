/*
 * Drives a drawing controller through its event handlers and reads the result from five painter
 * components, each on its own named game object. Tool, colour and texture events decide which
 * painter object is active, while size and alpha events change numbers on the painter itself.
 * State builds up within a test, so a step's result depends on the calls before it. The last test
 * adds a canvas, slider, grip, preview and camera, and follows one size change from the slider to
 * the preview and, on release, to the painter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/texture2d.h"
#include "engine/gfx/camera.h"
#include "engine/gui/canvas.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/slider.h"
#include "maskbuilder/drawing/brush_preview.h"
#include "maskbuilder/drawing/drawing_controller.h"
#include "support/engine_fixture.h"

using namespace engine;
using MaskBuilder::DrawingController;
using MasksBuilder::ToolType;

namespace {

class DrawingToolsTest : public testing_support::EngineTest {
protected:
    DrawingToolsTest() {
        GameObject& go = GameObject::Create("drawing");
        drawing = &go.AddComponent<DrawingController>();
        drawing->paintLine = &Make<PaintSphere>("line");
        drawing->paintClear = &Make<PaintSphere>("clear");
        drawing->paintTexture = &Make<PaintSphere>("texture");
        drawing->paintFill = &Make<PaintFill>("fill");
        drawing->paintSoften = &Make<PaintSphereBlur>("soften");
        // All five painters are assigned before this frame runs, so the controller's start-up
        // already finds them. The first step of the tool test expects none of them to be active
        // afterwards.
        Frames(1);
    }
    // The name given here is what Active() reports, so it must match the strings in the expected
    // lists.
    template <class P>
    P& Make(const char* name) {
        return GameObject::Create(name).AddComponent<P>();
    }
    // The names of the painter objects that are active.
    std::vector<std::string> Active() const {
        // Names come out in the fixed order of the list below, and the vectors are compared in
        // order. Every painter pointer is dereferenced, so all five must be set before this is
        // called.
        std::vector<std::string> names;
        for (const Component* p : std::initializer_list<const Component*>{
                 drawing->paintLine.get(), drawing->paintClear.get(), drawing->paintTexture.get(),
                 drawing->paintFill.get(), drawing->paintSoften.get()})
            if (p->gameObject().activeSelf()) names.push_back(p->gameObject().name());
        return names;
    }
    DrawingController* drawing = nullptr;
};

TEST_F(DrawingToolsTest, OnePainterFollowsTheToolItsColourOrTexture) {
    auto& picture = AssetStore::Create<Texture2D>(4, 4);
    using Names = std::vector<std::string>;
    struct Step {
        const char* name;
        std::function<void()> act;
        Names active;
    };
    // The steps are one running story, not separate cases. The texture arrives while the eraser is
    // in use and shows its effect one step later, when Draw gives "texture" instead of "line";
    // "line" returns only after a colour has dropped the texture. Moving a step changes what the
    // later ones should expect.
    const Step steps[] = {
        {"nothing chosen", [] {}, Names{}},
        {"draw", [&] { drawing->ToolChanged(ToolType::Draw); }, Names{"line"}},
        {"erase", [&] { drawing->ToolChanged(ToolType::Erase); }, Names{"clear"}},
        {"a texture keeps the eraser", [&] { drawing->TextureChanged(&picture); }, Names{"clear"}},
        {"draw with the texture", [&] { drawing->ToolChanged(ToolType::Draw); }, Names{"texture"}},
        {"fill with the texture", [&] { drawing->ToolChanged(ToolType::Fill); }, Names{"fill"}},
        {"a colour drops the texture", [&] { drawing->ColorChanged({Color(0, 0, 1, 1)}); }, Names{"fill"}},
        {"draw plainly again", [&] { drawing->ToolChanged(ToolType::Draw); }, Names{"line"}},
        {"soften", [&] { drawing->ToolChanged(ToolType::Soften); }, Names{"soften"}},
        {"blend changes nothing", [&] { drawing->ToolChanged(ToolType::Blend); }, Names{"soften"}},
        {"paused", [&] { drawing->PausePainting(); }, Names{}},
    };
    // Nothing is reset between steps, and a failed expectation does not stop the loop, so one
    // wrong step can make later ones fail too; the first name reported is the one to look at.
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(Active(), s.active) << s.name;
    }
    // The blue was sent while Fill was chosen and must still be on its painter after four more
    // steps, with the texture gone.
    EXPECT_EQ(drawing->paintFill->color, Color(0, 0, 1, 1));
    EXPECT_FALSE(drawing->paintFill->texture);
}

TEST_F(DrawingToolsTest, ThicknessAndAlphaReachThePainter) {
    // The colour arrives before any tool is chosen, and the line painter must still end up with
    // it. Its alpha of 0.5 becomes the painter's opacity.
    drawing->ColorChanged({Color(1, 0, 0, 0.5f)});
    drawing->ToolChanged(ToolType::Draw);
    // No size has been sent yet, so 0.1 is the controller's starting size, multiplied by
    // brushScale as any later size is.
    EXPECT_FLOAT_EQ(drawing->paintLine->radius, 0.1f * DrawingController::brushScale);
    EXPECT_FLOAT_EQ(drawing->paintLine->opacity, 0.5f);
    drawing->BrushSizeChanged(0.5f);
    EXPECT_FLOAT_EQ(drawing->paintLine->radius, 0.5f * DrawingController::brushScale);
    // NaN compares unequal to everything, so the check below would fail if the value had reached
    // the painter.
    drawing->AlphaChanged(std::nanf(""));
    EXPECT_FLOAT_EQ(drawing->paintLine->opacity, 0.5f) << "a value that is not finite is ignored";
    drawing->ColorChanged({std::nullopt});
    EXPECT_EQ(drawing->paintLine->color, Color(1, 0, 0, 0.5f)) << "an entry without a colour keeps it";
}

}  // namespace

namespace {

// The size slider moves only the preview (sized by the camera's distance); the painted radius
// follows when the grip is released, and the preview shrinks away.
TEST_F(DrawingToolsTest, BrushSizeReachesThePainterOnlyWhenTheGripIsReleased) {
    auto& canvas = CreateUIObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto& holder = CreateUIObject("Preview", &canvas.transform());
    auto& preview = holder.AddComponent<MaskBuilder::BrushPreview>();
    auto& disc = CreateUIObject("Disc", &holder.transform());
    preview._brushPreview = AsRectTransform(disc.transform());
    preview.bg = &disc.AddComponent<Image>();
    // The disc starts hidden so that finding it active after OnShowBrush proves the call showed
    // it.
    disc.SetActive(false);
    auto& sliderObject = CreateUIObject("Slider", &canvas.transform());
    auto& slider = sliderObject.AddComponent<Slider>();
    auto& grip = sliderObject.AddComponent<Velmorant::UI::DragableHandler>();
    auto& camera = GameObject::Create("Camera").AddComponent<Camera>();
    // The camera stands 0.4 from the origin, which is the distance used in the expected preview
    // size below.
    camera.transform().SetPosition({0, 0, -0.4f});
    drawing->mbCamera = &camera;
    drawing->BrushSizeSlider = &slider;
    drawing->_brushPreview = &preview;
    drawing->bSizeHandler = &grip;
    // The controller was first enabled in the fixture, before these fields were set, so it is
    // switched off and on to run its enabling step again with the slider in place.
    drawing->gameObject().SetActive(false);
    drawing->gameObject().SetActive(true);  // subscribes to the slider
    drawing->ToolChanged(ToolType::Draw);
    const float before = drawing->paintLine->radius;

    drawing->OnShowBrush();
    EXPECT_TRUE(disc.activeSelf());
    slider.SetValue(0.5f);
    EXPECT_FLOAT_EQ(drawing->paintLine->radius, before) << "not while the grip is held";
    // With slider value 0.5 and distance 0.4 this is 50 * (20 - 6) = 700, so a camera further away
    // gives a smaller disc.
    EXPECT_NEAR(AsRectTransform(disc.transform())->sizeDelta().x, 0.5f * 100 * (20 - 15 * 0.4f), 1e-3f);
    // Called directly in place of a real release of the grip; the radius takes the slider's value
    // here.
    drawing->OnHideBrush();
    EXPECT_FLOAT_EQ(drawing->paintLine->radius, DrawingController::RadiusOf(0.5f));
    EXPECT_TRUE(preview.shrinking());
    // The shrink is sampled midway: after 0.2 s the scale lies between 0.5 and 1, and by 0.4 s in
    // total the disc is hidden.
    Seconds(0.2);
    EXPECT_LT(disc.transform().localScale().x, 1);
    EXPECT_GE(disc.transform().localScale().x, 0.5f);
    Seconds(0.2);
    EXPECT_FALSE(disc.activeSelf());
}

}  // namespace
