/*
 * Draws line segments over a rendered picture and reads single pixels back to see where they
 * landed. The fixture puts a camera with a 64 x 64 target and a callback component on one object.
 * Draw stores a closure in that component and renders, so Graphics::DrawLines runs after the scene
 * is in the target and can be tested against its depth. The closure leaves its result in drawn,
 * which the tests check before they look at pixels.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/renderer.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

constexpr Color32 kBackground{10, 20, 30, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};

// Runs `draw` after each render of the camera on its object.
class PostRender : public Component, public CameraRenderCallbacks {
public:
    // May be empty, in which case the callback does nothing and the camera simply renders the
    // scene.
    std::function<void()> draw;
    void OnPostRender() override {
        if (draw) draw();
    }
};

class LinesTest : public testing_support::EngineTest {
protected:
    // The callback component sits on the camera's own object, since that is the camera whose
    // renders it follows. The line material takes its colour from the vertices, so one material
    // serves every test here.
    LinesTest() {
        GameObject& go = GameObject::Create("camera");
        camera = &go.AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = kBackground;
        camera->targetTexture = &AssetStore::Create<RenderTexture>(64, 64);
        post = &go.AddComponent<PostRender>();
        material = &AssetStore::Create<Material>("Unlit/VertexColor");
    }
    // A red 4 x 4 quad facing the camera, centred at `at`.
    void RedQuad(Vector3 at) {
        Mesh& mesh = AssetStore::Create<Mesh>("quad");
        // The corners run clockwise as seen from the -Z side, where the camera stands, which makes
        // this the front of the quad.
        mesh.SetVertices({{-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}});
        mesh.SetTriangles({0, 1, 2, 0, 2, 3});
        Material& red = AssetStore::Create<Material>("Unlit/Color");
        red.SetColor("_Color", Color(kRed));
        GameObject& go = GameObject::Create("quad");
        go.AddComponent<MeshFilter>().sharedMesh = &mesh;
        go.AddComponent<MeshRenderer>().SetSharedMaterial(&red);
        go.transform().SetPosition(at);
    }
    // Projects the point and truncates to the pixel that contains it. Depth is dropped, so the
    // result is whatever is visible along that line of sight, and the point must project inside
    // the target.
    Color32 At(Vector3 world) const {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return Color32(camera->targetTexture->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)));
    }
    void Draw(std::vector<LineVertex> vertices) {
        // The vertices are captured by value because the closure stays in post after this call
        // returns.
        post->draw = [this, vertices] { drawn = Graphics::DrawLines(*camera, vertices, *material); };
        camera->Render();
    }
    Camera* camera = nullptr;
    PostRender* post = nullptr;
    Material* material = nullptr;
    bool drawn = false;
};

TEST_F(LinesTest, LinesDrawOverThePictureAndHideBehindNearerSurfaces) {
    RedQuad({-2, 0, 5});  // covers the left of the view
    const Color green(kGreen);
    // Two segments, each a pair of vertices: one at depth 8, beyond the quad at depth 5, and one
    // at depth 3, before it. The quad spans x -4 to 0. The sight line to (-1, 0.5, 8) crosses
    // depth 5 at x = -0.625 and hits it, while the one to (2, 0.5, 8) crosses at x = 1.25 and
    // misses.
    Draw({{{-3, 0.5f, 8}, green}, {{3, 0.5f, 8}, green}, {{-3, -0.5f, 3}, green}, {{3, -0.5f, 3}, green}});
    ASSERT_TRUE(drawn);
    EXPECT_EQ(At({2, 0.5f, 8}), kGreen) << "in the open";
    EXPECT_EQ(At({-1, 0.5f, 8}), kRed) << "behind the quad";
    EXPECT_EQ(At({-1, -0.5f, 3}), kGreen) << "in front of the quad";
    EXPECT_EQ(At({2, 1.5f, 8}), kBackground) << "one pixel wide";
}

TEST_F(LinesTest, ASegmentReachingBehindTheCameraIsClippedAtTheNearPlane) {
    const Color green(kGreen);
    // The first segment runs from five units behind the camera to ten in front, so part of it must
    // survive clipping. The second lies between z = -3 and z = -1 and must vanish completely.
    Draw({{{0, -0.5f, -5}, green}, {{0, -0.5f, 10}, green}, {{1, 1, -3}, green}, {{1, 2, -1}, green}});
    ASSERT_TRUE(drawn);
    EXPECT_EQ(At({0, -0.5f, 10}), kGreen);
    EXPECT_EQ(At({0, -0.5f, 2}), kGreen);
    int lit = 0;
    const RenderTexture& rt = *camera->targetTexture;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) lit += Color32(rt.GetPixel(x, y)) == kGreen;
    // The visible part starts just below the centre and runs downwards, so it lights fewer pixels
    // than a full column of 64.
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 64) << "one column below the centre, nothing from the segment wholly behind";
}

TEST_F(LinesTest, RefusesOddCountsTooManySegmentsAndACameraWithoutTarget) {
    Draw({{{0, 0, 5}, Color::white}});
    EXPECT_FALSE(drawn) << "odd count";
    // An even count, one segment over the limit, so that the limit and not the odd-count rule is
    // what refuses it.
    Draw(std::vector<LineVertex>(2 * (Graphics::kMaxLineSegments + 1), LineVertex{{0, 0, 5}, Color::white}));
    EXPECT_FALSE(drawn) << "too many";
    camera->targetTexture = nullptr;
    const std::vector<LineVertex> one{{{0, 0, 5}, Color::white}, {{1, 0, 5}, Color::white}};
    // Called directly rather than through Draw, with a valid pair of vertices, so the missing
    // target is the reason for the refusal.
    EXPECT_FALSE(Graphics::DrawLines(*camera, one, *material));
}

}  // namespace
