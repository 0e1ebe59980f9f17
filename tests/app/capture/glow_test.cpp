/*
 * Renders a small scene through a camera carrying a bloom component and reads single pixels back
 * to judge the glow. The fixture lays out the scene with the bloom left off, so the first test can
 * take a plain picture as its baseline before it toggles the effect and compares the same pixels.
 * That test then covers a change of target, a single blur level and switching off again. The
 * second test drives the same bloom through a UI button and checks the flag and the sprite
 * together.
 */
#include <gtest/gtest.h>

#include "capture/filters/fast_mobile_bloom.h"
#include "capture/options/glow_controllrer.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
// A camera looking at a white square in the middle of a dark grey field, into a 32x32 screen.
class GlowTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        Mesh& mesh = AssetStore::Create<Mesh>("quad");
        mesh.SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
        mesh.SetTriangles({0, 1, 2, 0, 2, 3});
        Material& white = AssetStore::Create<Material>("Unlit/Color");
        white.SetColor(Color::white);
        GameObject& quad = GameObject::Create("Bright");
        quad.AddComponent<MeshFilter>().sharedMesh = &mesh;
        quad.AddComponent<MeshRenderer>().SetSharedMaterial(&white);
        quad.transform().SetPosition({0, 0, 10});
        // Half-height 4 shows 8 units over 32 pixels, so 4 pixels a unit. The mesh spans 2 units,
        // scaled to 4, which makes 16 pixels around the centre.
        quad.transform().SetLocalScale({2, 2, 1});  // pixels 8..23 of 32
        GameObject& go = GameObject::Create("Camera");
        camera = &go.AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 4;
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color{0.2f, 0.2f, 0.2f, 1};
        screen = &AssetStore::Create<RenderTexture>(32, 32);
        camera->targetTexture = screen;
        bloom = &go.AddComponent<FastMobileBloom>();
        bloom->fastBloomMaterial = &AssetStore::Create<Material>(FastMobileBloom::EnsureShader());
    }
    Color At(const RenderTexture& t, int x, int y) const { return t.GetPixel(x, y); }

    Camera* camera = nullptr;
    RenderTexture* screen = nullptr;
    FastMobileBloom* bloom = nullptr;
};
}  // namespace

TEST_F(GlowTest, BrightPartsBleedIntoTheTargetTheRenderBeganWith) {
    camera->Render();
    // Counted after a first render with the glow off, so what the scene and that render created is
    // already in the baseline.
    const size_t assets = AssetStore::Count();
    const Color plainNear = At(*screen, 25, 16);  // just outside the square
    EXPECT_NEAR(plainNear.r, 0.2f, 0.01f);

    bloom->toggleBloom();
    camera->Render();
    // The glow may redirect the camera while it works, but the camera must have its own target
    // back when the render ends.
    EXPECT_EQ(camera->targetTexture.get(), screen);
    EXPECT_GT(At(*screen, 25, 16).r, 0.3f) << "the halo spills past the square";
    EXPECT_NEAR(At(*screen, 1, 1).r, 0.2f, 0.02f) << "dark parts stay";
    EXPECT_GT(At(*screen, 16, 16).r, 0.9f);
    EXPECT_EQ(AssetStore::Count(), assets) << "every working texture is released";

    // A one-off render into another target (a photo): the picture goes there, the screen keeps its own.
    RenderTexture& photo = AssetStore::Create<RenderTexture>(64, 64);
    // Blue appears nowhere in the scene, so any write to the screen during the photo render would
    // show.
    screen->Clear(true, true, Color{0, 0, 1, 1});
    camera->targetTexture = &photo;
    camera->Render();
    camera->targetTexture = screen;
    EXPECT_GT(At(photo, 32, 32).r, 0.9f);
    EXPECT_NEAR(At(photo, 2, 2).r, 0.2f, 0.02f);
    EXPECT_EQ(At(*screen, 16, 16), (Color{0, 0, 1, 1}));

    // One level combines the half-size picture without blurring.
    bloom->blurIterations = 1;
    camera->Render();
    EXPECT_GT(At(*screen, 16, 16).r, 0.9f);
    bloom->toggleBloom();
    camera->Render();
    EXPECT_NEAR(At(*screen, 25, 16).r, 0.2f, 0.01f) << "off again: straight to the screen";
}

TEST_F(GlowTest, ButtonFlipsTheGlowAndShowsItsState) {
    auto& go = CreateUIObject("Glow");
    // Inactive until the fields are set, so that enabling the button already finds the bloom, the
    // image and both sprites.
    go.SetActive(false);
    auto& button = go.AddComponent<glowControllrer>();
    button.fmb = bloom;
    button.bg = &go.AddComponent<Image>();
    Texture2D& picture = AssetStore::Create<Texture2D>(2, 2);
    // Both sprites use the same picture and rectangle, so what tells the states apart is which
    // sprite object is shown.
    button.Active = &AssetStore::Create<Sprite>(picture, Rect{0, 0, 2, 2}, Vector2{0.5f, 0.5f}, 100.0f);
    button.Inactive = &AssetStore::Create<Sprite>(picture, Rect{0, 0, 2, 2}, Vector2{0.5f, 0.5f}, 100.0f);
    go.SetActive(true);
    EXPECT_EQ(button.bg->sprite(), button.Inactive);
    button.toggleGlow();
    EXPECT_TRUE(bloom->isBloomMode);
    EXPECT_EQ(button.bg->sprite(), button.Active);
    button.TurnGlow(false);
    EXPECT_FALSE(bloom->isBloomMode);
    EXPECT_EQ(button.bg->sprite(), button.Inactive);
}
