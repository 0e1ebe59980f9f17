/*
 * Checks three pieces of the mask builder: the paintable head, the table of screen transitions and
 * the brush radius. The head tests copy a template, step one frame and then read the material,
 * layer pixels or stored preferences to see what a call did. Preferences and the skin colour event
 * are static, so the skin test clears the former and destroys its head before the next case. The
 * last two tests call functions that need no scene, so they run without the engine fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/gfx/material.h"
#include "engine/physics/physics.h"
#include "maskbuilder/drawing/drawing_controller.h"
#include "maskbuilder/flow/screen_state.h"
#include "maskbuilder/head/draw_view_changer.h"
#include "maskbuilder/head/head_template.h"
#include "maskbuilder/head/surface_point.h"
#include "support/engine_fixture.h"

using namespace engine;
using MaskBuilder::DrawViewChanger;

namespace {

class HeadTest : public testing_support::EngineTest {
protected:
    // Stored preferences must be set before this call, because the new head takes its starting
    // colour from them. The frame lets the copy's components start before a test reads them.
    DrawViewChanger& MakeHead() {
        GameObject& copy = GameObject::Instantiate(*templateObject);
        copy.SetActive(true);
        Frames(1);
        return *copy.GetComponent<DrawViewChanger>();
    }
    // Pixels are row by row with four bytes each, so in a layer 512 wide texel (10, 10) starts at
    // byte (10 * 512 + 10) * 4 = 20520. The caller must keep x and y inside the layer.
    static Color32 Texel(const PaintableTexture& layer, int x, int y) {
        auto pixels = layer.Current()->colorBuffer();
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * layer.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // gtest constructs a new fixture object for each test, so this initialiser asks for the
    // template again before each test body.
    GameObject* templateObject = &MaskBuilder::BuildHeadTemplate();
};

TEST_F(HeadTest, ThreeLayersBoundBySlotAndAFrontRayMeetsTheFaceAtItsUv) {
    DrawViewChanger& head = MakeHead();
    // The position in this array is the slot number, so the order must match the head's own slot
    // numbering.
    const char* slots[] = {"_FLayerTex", "_SLayerTex", "_TLayerTex"};
    Material* material = head.smr->sharedMaterial();
    ASSERT_NE(material, nullptr);
    for (int slot = 0; slot < 3; ++slot) {
        PaintableTexture* layer = head.GetPaintableTexture(slot);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(material->GetTexture(slots[slot]), layer->Current()) << slot;
        EXPECT_EQ(layer->Current()->width(), MaskBuilder::kPaintLayerSize);
        EXPECT_EQ(Texel(*layer, 256, 256).a, 0) << "starts transparent";
    }
    // Slots run from 0 to 2; a number past either end gives null.
    EXPECT_EQ(head.GetPaintableTexture(3), nullptr);
    EXPECT_EQ(head.GetTexture2d(-1), nullptr);
    // From the camera's side (-z) a ray reaches the face, not the occluder, at the uv asked for.
    for (Vector2 uv : {Vector2{0.5f, 0.55f}, Vector2{0.3f, 0.55f}, Vector2{0.7f, 0.4f}}) {
        auto point = MaskBuilder::SurfacePointAt(*head.GetCollider(), uv);
        ASSERT_TRUE(point) << uv.x;
        RaycastHit hit;
        // The ray starts at the target's own x and y, so it runs straight along z and meets the
        // surface at the point under test.
        ASSERT_TRUE(Physics::Raycast(Ray({point->x, point->y, -0.43f}, *point - Vector3{point->x, point->y, -0.43f}), hit));
        EXPECT_EQ(hit.collider.get(), head.GetCollider()) << uv.x;
        EXPECT_NEAR(hit.textureCoord.x, uv.x, 1e-3f);
        EXPECT_NEAR(hit.textureCoord.y, uv.y, 1e-3f);
    }
    // u grows to the viewer's right.
    EXPECT_LT(MaskBuilder::SurfacePointAt(*head.GetCollider(), {0.3f, 0.5f})->x,
              MaskBuilder::SurfacePointAt(*head.GetCollider(), {0.7f, 0.5f})->x);
}

// A stored index outside the five colours shows colour 0, not 7 % 5 = 2, and the stored 7 stays
// until a change is made. That change then counts from the shown colour, so it stores 1.
TEST_F(HeadTest, SkinTonesFollowTheStoredKeyAndWrap) {
    struct Case {
        const char* name;
        std::function<void()> store;
        int shown;
        int changes;
        int afterChanges;
        // Empty means there is no integer to compare; the key must then be absent or still hold
        // the string "3".
        std::optional<int> stored;
    };
    const std::vector<Case> cases = {
        {"no key", [] {}, 0, 0, 0, std::nullopt},
        {"seven of five", [] { Prefs::SetInt("MB_SkinColor", 7); }, 0, 0, 0, 7},
        {"seven, then a change", [] { Prefs::SetInt("MB_SkinColor", 7); }, 0, 1, 1, 1},
        {"the last wraps", [] { Prefs::SetInt("MB_SkinColor", 4); }, 4, 1, 0, 0},
        {"another type reads absent", [] { Prefs::SetString("MB_SkinColor", "3"); }, 0, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a row would inherit the key written by the row before it.
        Prefs::DeleteAll();
        c.store();
        DrawViewChanger& head = MakeHead();
        EXPECT_EQ(head.currColor, c.shown);
        EXPECT_EQ(head.smr->sharedMaterial()->GetColor("_Color"), head.maskColors[static_cast<size_t>(c.shown)]);
        EXPECT_EQ(head.occluder->sharedMaterial()->GetColor("_Color"), head.headColors[static_cast<size_t>(c.shown)]);
        // The event is static and reaches whichever head is alive, so the head under test should
        // be the one left to answer it.
        for (int i = 0; i < c.changes; ++i) DrawViewChanger::ChangeSkinColorE.RaiseIfExists();
        EXPECT_EQ(head.currColor, c.afterChanges);
        if (c.stored)
            EXPECT_EQ(Prefs::GetInt("MB_SkinColor", -1), *c.stored);
        else if (Prefs::HasKey("MB_SkinColor"))
            EXPECT_EQ(Prefs::GetString("MB_SkinColor"), "3");
        // Destroyed at once, not at the end of a frame, so that this head cannot react to the next
        // row's events.
        Object::DestroyImmediate(&head.gameObject());
    }
}

// Slots 0, 1 and 2 are filled with red, green and blue, so a texel tells which layer it came from.
TEST_F(HeadTest, ClearingTheStampLayerKeepsTheOthersAndTheCopyStaysApart) {
    DrawViewChanger& head = MakeHead();
    GameObject& brush = GameObject::Create("brush");
    auto& fill = brush.AddComponent<PaintFill>();
    for (int slot = 0; slot < 3; ++slot) {
        fill.target = head.GetPaintableTexture(slot);
        // The state is stored before painting, which gives the later undo a transparent layer to
        // return to.
        head.GetPaintableTexture(slot)->StoreState();
        fill.color = Color(slot == 0, slot == 1, slot == 2, 1);
        fill.PaintAt({}, 1);
    }
    // Taken after the fill, so it holds red; undoing layer 0 below must leave it red.
    Texture2D* copy = head.GetTexture2d(0);
    ASSERT_NE(copy, nullptr);
    head.ClearPaintableTexture(1);
    EXPECT_EQ(Texel(*head.GetPaintableTexture(1), 10, 10).a, 0);
    // Passing true asks about undo; the same flag makes FirstLayerDoAction step back below.
    EXPECT_FALSE(head.SecondLayerHasAction(true));
    EXPECT_EQ(Texel(*head.GetPaintableTexture(0), 10, 10), (Color32{255, 0, 0, 255}));
    EXPECT_TRUE(head.FirstLayerHasAction(true));
    EXPECT_TRUE(head.ThirdLayerHasAction(true));
    head.FirstLayerDoAction(true);
    EXPECT_EQ(Texel(*head.GetPaintableTexture(0), 10, 10).a, 0);
    EXPECT_EQ(Color32(copy->GetPixel(10, 10)), (Color32{255, 0, 0, 255})) << "the copy does not follow";
    Material* material = head.smr->sharedMaterial();
    // Clearing may change which texture is current, so the material must be bound to the one in
    // use now.
    EXPECT_EQ(material->GetTexture("_SLayerTex"), head.GetPaintableTexture(1)->Current());
}

// An empty target means the state refuses the event. Pairs left out of the table, such as Main
// with Close, are not checked here.
TEST(BuilderScreenStateTest, EachStateTakesItsEvents) {
    using MaskBuilder::ScreenEvent;
    using MaskBuilder::ScreenState;
    struct Case {
        ScreenState from;
        ScreenEvent event;
        std::optional<ScreenState> to;
    };
    const Case cases[] = {
        {ScreenState::Main, ScreenEvent::OpenTexturePanel, ScreenState::TextureEdit},
        {ScreenState::Main, ScreenEvent::Preview, ScreenState::Preview},
        {ScreenState::Main, ScreenEvent::Done, std::nullopt},
        {ScreenState::Main, ScreenEvent::ExitPreview, std::nullopt},
        {ScreenState::TextureEdit, ScreenEvent::Done, ScreenState::Main},
        {ScreenState::TextureEdit, ScreenEvent::Cancel, ScreenState::Main},
        {ScreenState::TextureEdit, ScreenEvent::Preview, std::nullopt},
        {ScreenState::TextureEdit, ScreenEvent::Close, std::nullopt},
        {ScreenState::Preview, ScreenEvent::ExitPreview, ScreenState::Main},
        {ScreenState::Preview, ScreenEvent::OpenTexturePanel, std::nullopt},
        {ScreenState::Preview, ScreenEvent::Close, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskBuilder::NextScreenState(c.from, c.event), c.to)
            << static_cast<int>(c.from) << " " << static_cast<int>(c.event);
}

// The scale is 0.04 per unit of thickness: 0.1 gives 0.004, while 10 would give 0.4 and is cut to
// kMostRadius.
TEST(BrushRadiusTest, ThicknessScalesIntoTheHeadsUnitsWithinBounds) {
    using MaskBuilder::DrawingController;
    EXPECT_FLOAT_EQ(DrawingController::RadiusOf(0.1f), 0.004f);
    EXPECT_FLOAT_EQ(DrawingController::RadiusOf(1), 0.04f);
    EXPECT_FLOAT_EQ(DrawingController::RadiusOf(10), DrawingController::kMostRadius);
    for (float bad : {0.0f, -1.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
        // Zero, negative and non-finite thicknesses must still give a usable radius. A NaN result
        // would fail both comparisons below, since NaN compares false with everything.
        const float r = DrawingController::RadiusOf(bad);
        EXPECT_GT(r, 0) << bad;
        EXPECT_LE(r, DrawingController::kMostRadius) << bad;
    }
}

}  // namespace
