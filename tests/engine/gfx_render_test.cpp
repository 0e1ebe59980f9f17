/*
 * Builds small scenes, renders them into render textures and compares pixels read back with values
 * worked out by hand. Quad, Solid, Textured and Drawn make the scene objects, and MakeCamera
 * supplies a camera with its own target and a known background. Most tests call Render on a camera
 * directly, while the camera order test lets the frame loop do it. Objects stay in the scene until
 * destroyed, so tests that render several scenes destroy, deactivate or mask out the earlier ones.
 * Exact equality is used where a colour passes through unchanged, and a tolerance of one step
 * where blending or lighting rounds.
 */
#include <limits>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/light.h"
#include "engine/gfx/line_renderer.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gfx/texture2d.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// A w x h rectangle in the local XY plane around the origin, facing -Z (towards a camera that
// looks along +Z): corners bottom-left, top-left, top-right, bottom-right, wound clockwise as
// seen from that camera. uv (0,0) at the bottom-left.
Mesh& Quad(float w, float h, bool clockwise = true) {
    Mesh& mesh = AssetStore::Create<Mesh>("quad");
    // Half sizes, so that the rectangle is centred on its origin and a position given to Drawn is
    // its middle.
    float x = w / 2, y = h / 2;
    mesh.SetVertices({{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}});
    mesh.SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    if (clockwise)
        mesh.SetTriangles({0, 1, 2, 0, 2, 3});
    else
        mesh.SetTriangles({0, 2, 1, 0, 3, 2});
    // Has to follow the triangles, since the normals come from the winding: the clockwise quad
    // gets -Z, the reversed one +Z. The lit shader test depends on them.
    mesh.RecalculateNormals();
    return mesh;
}

// With a single texel the uv and the filter make no difference, so a covered pixel shows this
// colour wherever it lies on the mesh.
Texture2D& Solid(Color32 c) {
    Texture2D& t = AssetStore::Create<Texture2D>(1, 1);
    t.SetPixel32(0, 0, c);
    return t;
}

// The default shader passes the texture on without lighting, so expected pixels can be written as
// texel values. Tests that need blending or two-sided drawing name another shader.
Material& Textured(Texture* texture, const char* shader = "Unlit/Texture") {
    Material& m = AssetStore::Create<Material>(shader);
    m.SetMainTexture(texture);
    return m;
}

// Mesh and material are referenced, not copied, so one quad can serve several objects. The
// returned object keeps being drawn by later renders until the test removes or hides it.
GameObject& Drawn(const std::string& name, Mesh& mesh, Material& material, const Vector3& position) {
    GameObject& go = GameObject::Create(name);
    go.AddComponent<MeshFilter>().sharedMesh = &mesh;
    go.AddComponent<MeshRenderer>().SetSharedMaterial(&material);
    go.transform().SetPosition(position);
    return go;
}

// Pixel (0, 0) is at the bottom left, the same way up as texture rows and screen points.
Color32 Px(const RenderTexture& rt, int x, int y) { return Color32(rt.GetPixel(x, y)); }

// Allows one step in each channel, for colours that went through blending or lighting and were
// rounded to bytes.
void ExpectNear(Color32 got, Color32 want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1) << what;
    EXPECT_NEAR(got.g, want.g, 1) << what;
    EXPECT_NEAR(got.b, want.b, 1) << what;
    EXPECT_NEAR(got.a, want.a, 1) << what;
}

constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
// Differs from the plain colours above, so a pixel that nothing covered cannot be mistaken for a
// drawn one.
constexpr Color32 kBackground{10, 20, 30, 255};

class RenderTest : public testing_support::EngineTest {
protected:
    // A camera at the origin looking along +Z into a w x h target.
    Camera& MakeCamera(int w, int h, bool orthographic = false, const std::string& name = "camera") {
        GameObject& go = GameObject::Create(name);
        Camera& camera = go.AddComponent<Camera>();
        camera.orthographic = orthographic;
        // Clearing to a colour wipes the picture before each render, so a test that renders
        // repeatedly into one target sees just the latest result.
        camera.clearFlags = CameraClearFlags::SolidColor;
        camera.backgroundColor = kBackground;
        // The aspect follows from the target's size, 200 x 100 giving 2, unless a test sets
        // another with SetAspect.
        camera.targetTexture = &AssetStore::Create<RenderTexture>(w, h);
        return camera;
    }
};

std::ostream& operator<<(std::ostream& os, Color32 c) {
    // The channels are bytes, which a stream would print as characters; the casts make them
    // numbers.
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

}  // namespace

namespace engine {
// gtest looks for PrintTo in the namespace of the argument's type, so this has to be in engine;
// the operator in the unnamed namespace would not be found that way.
inline void PrintTo(Color32 c, std::ostream* os) { *os << c; }
}  // namespace engine

TEST_F(RenderTest, ProjectionsPutWorldPointsAtTheExpectedPixels) {
    // Half the view's height at distance 1, for a field of view of 60 degrees. At z = 10 the half
    // height is 10 * t30, so a point at 10 * t30 / 2 lies half-way up the top half, at row 50 + 25
    // = 75.
    const float t30 = std::tan(30.0f * Mathf::Deg2Rad);
    struct Case {
        const char* what;
        bool orthographic;
        Vector3 cameraPosition;
        Vector3 cameraEuler;
        Vector3 world;
        // Where the point should land, as a fraction of a pixel if need be. In the last case the
        // point is 7 units left of the camera at 10 pixels a unit: 100 - 70 = 30.
        Vector2 pixel;
    };
    // 200 x 100 target: aspect 2; vertical field of view 60 degrees; orthographic size 5.
    const Case cases[] = {
        {"centre", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {100, 50}},
        {"up a quarter", false, {0, 0, 0}, {0, 0, 0}, {0, 10 * t30 / 2, 10}, {100, 75}},
        {"right a quarter", false, {0, 0, 0}, {0, 0, 0}, {10 * t30, 0, 10}, {150, 50}},
        {"left-bottom, far", false, {0, 0, 0}, {0, 0, 0}, {-30 * t30, -15 * t30 * 0.5f, 30}, {50, 37.5f}},
        {"moved camera", false, {3, 1, -5}, {0, 0, 0}, {3, 1, 5}, {100, 50}},
        // Turned 90 degrees about Y the camera looks along +X with +Z on its left.
        {"turned camera", false, {0, 0, 0}, {0, 90, 0}, {10, 0, -10 * t30}, {150, 50}},
        {"orthographic centre", true, {0, 0, 0}, {0, 0, 0}, {0, 0, 3}, {100, 50}},
        {"orthographic corner", true, {0, 0, 0}, {0, 0, 0}, {5, 2.5f, 3}, {150, 75}},
        {"orthographic far left", true, {1, 0, 0}, {0, 0, 0}, {-6, -2.5f, 50}, {30, 25}},
    };
    Camera& camera = MakeCamera(200, 100);
    Texture2D& white = Solid({255, 255, 255, 255});
    Mesh& marker = Quad(1, 1);
    Material& material = Textured(&white);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera.orthographic = c.orthographic;
        camera.transform().SetPosition(c.cameraPosition);
        camera.transform().SetEulerAngles(c.cameraEuler);
        // Besides the pixel, z carries the depth in front of the camera. The way back to the world
        // needs it, and so does the marker's size below.
        Vector3 screen = camera.WorldToScreenPoint(c.world);
        EXPECT_NEAR(screen.x, c.pixel.x, 1e-3);
        EXPECT_NEAR(screen.y, c.pixel.y, 1e-3);
        Vector3 back = camera.ScreenToWorldPoint(screen);
        EXPECT_NEAR(Vector3::Distance(back, c.world), 0, 1e-3);
        Ray ray = camera.ScreenPointToRay(screen);
        Vector3 toPoint = c.world - ray.origin;
        // The cross product vanishes when the ray and the line to the point are parallel.
        EXPECT_NEAR(Vector3::Cross(ray.direction, toPoint).magnitude(), 0, 1e-3)
            << "the ray passes through it";
        // A point straight behind the ray's origin would also give a zero cross product; the
        // positive dot product rules that out.
        EXPECT_GT(Vector3::Dot(ray.direction, toPoint), 0);

        // A small marker facing the camera, centred on the point, covers that pixel and not the
        // pixel six to the right.
        GameObject& m = Drawn("marker", marker, material, c.world);
        // Turned with the camera, the quad shows its front and no foreshortening in the 90 degree
        // case too.
        m.transform().SetRotation(camera.transform().rotation());
        // The world height of one pixel: the view's height over 100 rows. That is 10 units in the
        // orthographic view, and 2 * depth * t30 in the perspective one, which grows with
        // distance.
        float perPixel = c.orthographic ? 10.0f / 100 : 2 * screen.z * t30 / 100;
        // Three pixels wide, so the marker reaches 1.5 pixels to each side. Around x = 100 it
        // covers 98.5 to 101.5, which takes in the centres of pixels 99 and 100 but stays well
        // clear of 106.
        m.transform().SetLocalScale(Vector3(3, 3, 1) * perPixel);
        camera.Render();
        const RenderTexture& rt = *camera.targetTexture;
        int px = static_cast<int>(std::floor(c.pixel.x)), py = static_cast<int>(std::floor(c.pixel.y));
        EXPECT_EQ(Px(rt, px, py), Color32(255, 255, 255, 255));
        EXPECT_EQ(Px(rt, px - 1, py - 1), Color32(255, 255, 255, 255));
        EXPECT_EQ(Px(rt, px + 6, py), kBackground);
        EXPECT_EQ(Px(rt, px, py + 6), kBackground);
        // Otherwise this marker would still be in the picture when the next case checks for
        // background.
        GameObject::DestroyImmediate(&m);
    }
}

TEST_F(RenderTest, TexturedQuadShowsTheTextureUprightWithRowZeroAtTheBottom) {
    // 4 x 4 texels, each distinct: red grows to the right, green upwards.
    Texture2D& texture = AssetStore::Create<Texture2D>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texture.SetPixel32(x, y, Color32(uint8_t(x * 80), uint8_t(y * 80), 7, 255));
    // Point filtering gives each texel a flat block of pixels with hard edges, so the pictures can
    // be compared exactly.
    texture.filterMode = FilterMode::Point;
    Camera& camera = MakeCamera(16, 8, true);
    camera.orthographicSize = 1;  // the view is 4 x 2 world units
    // The quad fills the 4 x 2 view, so a texel covers 4 x 2 pixels. Pixel (5, 3) falls in texel
    // (1, 1) and reads (80, 80, 7).
    Drawn("quad", Quad(4, 2), Textured(&texture), {0, 0, 5});
    camera.Render();
    const RenderTexture& rt = *camera.targetTexture;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
            ASSERT_EQ(Px(rt, x, y), Color32(uint8_t(x / 4 * 80), uint8_t(y / 2 * 80), 7, 255));
        }

    // Bilinear at one pixel per texel reads the texels exactly; between them it blends.
    texture.filterMode = FilterMode::Bilinear;
    Camera& small = MakeCamera(4, 4, true, "small");
    small.orthographicSize = 1;
    small.SetAspect(1);
    // Halving the width makes the quad 2 x 2, exactly this camera's view, so four texels meet four
    // pixels and the pixel centres fall on texel centres.
    GameObject::Find("quad")->transform().SetLocalScale({0.5f, 1, 1});
    small.Render();
    // Row 3 is the top row of texels, whose green is 3 * 80 = 240.
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Px(*small.targetTexture, x, 3), Color32(uint8_t(x * 80), 240, 7, 255));

    // Mirrored (u running right to left) at one pixel per texel, with a depth buffer and without:
    // each row is the texture's row backwards, over rows longer than one run of pixels.
    Texture2D& wide = AssetStore::Create<Texture2D>(32, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 32; ++x) wide.SetPixel32(x, y, Color32(uint8_t(x * 8), uint8_t(y * 200), uint8_t(255 - x), 255));
    wide.filterMode = FilterMode::Bilinear;
    Mesh& mirrored = Quad(32, 2);
    mirrored.SetUV({{1, 0}, {1, 1}, {0, 1}, {0, 0}});
    // On a layer of its own, because the first quad is still in the scene at the same depth; the
    // mirror camera's mask picks this one alone.
    Drawn("mirrored", mirrored, Textured(&wide), {0, 0, 5}).layer = 3;
    for (int depthBits : {0, 24}) {
        SCOPED_TRACE(depthBits);
        Camera& mirror = MakeCamera(32, 2, true, "mirror");
        mirror.targetTexture = &AssetStore::Create<RenderTexture>(32, 2, depthBits);
        // A 32 x 2 target has aspect 16, so the view is 32 x 2 units and the quad fills it with
        // one texel per pixel.
        mirror.orthographicSize = 1;
        mirror.cullingMask = 1 << 3;
        mirror.Render();
        // Pixel x shows texel 31 - x, whose blue is 255 - (31 - x) = 224 + x. At x = 0 that is red
        // 248 and blue 224.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(Px(*mirror.targetTexture, x, y), Color32(uint8_t((31 - x) * 8), uint8_t(y * 200), uint8_t(224 + x), 255))
                    << x << "," << y;
        GameObject::DestroyImmediate(&mirror.gameObject());
    }
}

TEST_F(RenderTest, PlainTexturePassesOnBytesMatchTheirFragments) {
    // The built-in texture passes run on bytes; the same fragment declared Custom goes through
    // colours. A tilted quad with a bilinear texture must come out the same to within rounding.
    Texture2D& texture = AssetStore::Create<Texture2D>(8, 8);
    // Each channel follows its own pattern and alpha varies from 40 to 215, so swapped channels or
    // a wrong blend factor would show.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texture.SetPixel32(
                x, y,
                Color32(uint8_t(x * 31), uint8_t(255 - y * 29), uint8_t((x * y) * 4), uint8_t(40 + x * 25)));
    for (const char* builtIn : {"Unlit/Texture", "Unlit/Transparent"}) {
        SCOPED_TRACE(builtIn);
        // Takes over the built-in's passes, fragment included. Changing just the kind below sends
        // the same shading down the other path, and the same queue keeps its place in the drawing
        // order.
        ShaderDefinition definition{"Test/" + std::string(builtIn), 0, {}, Shader::Find(builtIn)->passes()};
        definition.passes[0].kind = PassKind::Custom;
        definition.renderQueue = Shader::Find(builtIn)->renderQueue();
        const Shader* custom = Shader::Register(definition);
        Camera& camera = MakeCamera(40, 30, false, builtIn);
        // A half-transparent background makes the alpha channel of the result part of the
        // comparison as well.
        camera.backgroundColor = Color(0.2f, 0.6f, 0.4f, 0.5f);
        Material& material = Textured(&texture, builtIn);
        GameObject& quad = Drawn("quad", Quad(3, 3), material, {0.3f, -0.2f, 4});
        // Tilted about three axes, the quad needs perspective in its uv and samples the texture
        // between texels.
        quad.transform().SetEulerAngles({35, 25, 10});
        camera.Render();
        std::vector<Color32> bytes = camera.targetTexture->GetPixels32();
        // Only the shader changes between the two renders; quad, camera and material stay, so the
        // pictures can be compared pixel by pixel.
        material.SetShader(custom);
        camera.Render();
        std::vector<Color32> colours = camera.targetTexture->GetPixels32();
        ASSERT_EQ(bytes.size(), colours.size());
        int covered = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            covered += !(bytes[i] == Color32(camera.backgroundColor));
            ASSERT_NEAR(bytes[i].r, colours[i].r, 1) << i;
            ASSERT_NEAR(bytes[i].g, colours[i].g, 1) << i;
            ASSERT_NEAR(bytes[i].b, colours[i].b, 1) << i;
            ASSERT_NEAR(bytes[i].a, colours[i].a, 1) << i;
        }
        // Two empty pictures would match as well, so the quad must really have covered a fair
        // number of pixels.
        EXPECT_GT(covered, 200);
        GameObject::DestroyImmediate(&quad);
    }
}

TEST_F(RenderTest, UvIsPerspectiveCorrectAndWrapModesApply) {
    // A floor from z = 2 to z = 20; v runs 0..1 along it, the texture is black below v = 0.5 and
    // white above. The half-way point in depth (z = 11) is far above the half-way row on screen.
    Texture2D& texture = AssetStore::Create<Texture2D>(1, 2);
    texture.SetPixel32(0, 0, {0, 0, 0, 255});
    texture.SetPixel32(0, 1, {255, 255, 255, 255});
    texture.filterMode = FilterMode::Point;
    Mesh& floor = AssetStore::Create<Mesh>();
    floor.SetVertices({{-5, -1, 2}, {-5, -1, 20}, {5, -1, 20}, {5, -1, 2}});
    floor.SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    floor.SetTriangles({0, 1, 2, 0, 2, 3});
    Camera& camera = MakeCamera(64, 64);
    Drawn("floor", floor, Textured(&texture), {0, 0, 0});
    camera.Render();
    // The screen row at which the floor shows depth z. v is (z - 2) / 18, so z = 10 gives 0.44,
    // black, and z = 12 gives 0.56, white. Interpolated straight along the screen, v would already
    // be about 0.89 at z = 10 and read white.
    auto rowOf = [&](float z) { return static_cast<int>(camera.WorldToScreenPoint({0, -1, z}).y); };
    EXPECT_EQ(Px(*camera.targetTexture, 32, rowOf(10)).r, 0);
    EXPECT_EQ(Px(*camera.targetTexture, 32, rowOf(12)).r, 255);

    // uv 0..2 over a full-view quad: Repeat shows the 2 x 1 texture twice across, Clamp stretches
    // its edge texel over the right half.
    Texture2D& stripes = AssetStore::Create<Texture2D>(2, 1);
    stripes.SetPixel32(0, 0, kRed);
    stripes.SetPixel32(1, 0, kGreen);
    stripes.filterMode = FilterMode::Point;
    Mesh& wide = Quad(2, 2);
    wide.SetUV({{0, 0}, {0, 1}, {2, 1}, {2, 0}});
    Camera& ortho = MakeCamera(8, 2, true, "ortho");
    ortho.orthographicSize = 1;
    // Overrides the aspect of 4 that the 8 x 2 target would give. The view becomes 2 x 2 units,
    // which the quad fills, so u rises by 0.25 per pixel.
    ortho.SetAspect(1);
    // The floor belongs to the first half of the test and is hidden so that it cannot show up
    // here.
    GameObject::Find("floor")->SetActive(false);
    Drawn("wide", wide, Textured(&stripes), {0, 0, 1});
    ortho.Render();
    std::vector<Color32> repeat, clamp;
    for (int x = 0; x < 8; ++x) repeat.push_back(Px(*ortho.targetTexture, x, 0));
    // The texture is changed while the material is using it; the next render must pick up the new
    // mode without the texture being set again.
    stripes.wrapMode = TextureWrapMode::Clamp;
    ortho.Render();
    for (int x = 0; x < 8; ++x) clamp.push_back(Px(*ortho.targetTexture, x, 0));
    // Pixel 5 has its centre at u = 5.5 / 4 = 1.375. Repeat wraps that to 0.375, the red texel;
    // Clamp holds it at the edge, the green one.
    EXPECT_EQ(repeat, (std::vector<Color32>{kRed, kRed, kGreen, kGreen, kRed, kRed, kGreen, kGreen}));
    EXPECT_EQ(clamp, (std::vector<Color32>{kRed, kRed, kGreen, kGreen, kGreen, kGreen, kGreen, kGreen}));
}

TEST_F(RenderTest, TrianglesReachingBehindTheCameraAreClippedAtTheNearPlane) {
    // A floor from behind the camera to far ahead covers everything below the horizon row.
    Mesh& floor = AssetStore::Create<Mesh>();
    // Both triangles have vertices behind the camera, at z = -10, where dividing by depth would
    // give meaningless positions unless they were cut first.
    floor.SetVertices({{-50, -1, -10}, {-50, -1, 40}, {50, -1, 40}, {50, -1, -10}});
    floor.SetTriangles({0, 1, 2, 0, 2, 3});
    Camera& camera = MakeCamera(32, 32);
    // Far beyond the floor's end at z = 40, so the far plane cuts nothing off.
    camera.farClipPlane = 1000;
    Drawn("floor", floor, Textured(&Solid(kGreen)), {0, 0, 0});
    camera.Render();
    // The far edge lies at 16 - 16 / (40 * t30), about 15.3. The centre of row 15 is at 15.5, just
    // above it, so row 14 is the last green one.
    int horizon = static_cast<int>(camera.WorldToScreenPoint({0, -1, 40}).y);  // the far edge
    for (int x : {0, 15, 31})
        for (int y = 0; y < 32; ++y) {
            SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
            EXPECT_EQ(Px(*camera.targetTexture, x, y), y <= horizon - 1 ? kGreen : kBackground);
        }
}

TEST_F(RenderTest, DepthTestKeepsTheNearerQuadWhicheverIsDrawnFirst) {
    Camera& camera = MakeCamera(32, 32);
    Mesh& quad = Quad(4, 4);
    // The quads are created in both orders, so the result cannot rest on the order in which the
    // scene lists them.
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near drawn first" : "far drawn first");
        GameObject* a = nullptr;
        GameObject* b = nullptr;
        if (nearFirst) {
            a = &Drawn("near", quad, Textured(&Solid(kRed)), {0, 0, 5});
            b = &Drawn("far", quad, Textured(&Solid(kGreen)), {1, 0, 6});
        } else {
            a = &Drawn("far", quad, Textured(&Solid(kGreen)), {1, 0, 6});
            b = &Drawn("near", quad, Textured(&Solid(kRed)), {0, 0, 5});
        }
        camera.Render();
        const RenderTexture& rt = *camera.targetTexture;
        // Both quads cover the centre: the near one spans x -2 to 2, the far one -1 to 3.
        EXPECT_EQ(Px(rt, 16, 16), kRed);
        // A point that the near quad does not hide: it projects to 2.7 / 6 = 0.45, beyond the near
        // quad's edge at 2 / 5 = 0.4.
        Vector3 farOnly = camera.WorldToScreenPoint({2.7f, 0, 6});
        EXPECT_EQ(Px(rt, int(farOnly.x), int(farOnly.y)), kGreen);
        GameObject::DestroyImmediate(a);
        GameObject::DestroyImmediate(b);
    }
}

TEST_F(RenderTest, DepthMaskHidesTransparentThingsBehindItButNotTheOpaqueBackdrop) {
    Camera& camera = MakeCamera(32, 32);
    Drawn("backdrop", Quad(40, 40), Textured(&Solid(kBlue)), {0, 0, 20});
    // The mask leaves depth at z = 4 without colour. The backdrop's colour is already there and
    // stays, while the sticker at z = 8 comes later and fails the depth test.
    Drawn("mask", Quad(2, 2), AssetStore::Create<Material>("Custom/DepthMask"), {0, 0, 4});
    Drawn("sticker", Quad(6, 6), Textured(&Solid(kRed), "Unlit/Transparent"), {0, 0, 8});
    camera.Render();
    const RenderTexture& rt = *camera.targetTexture;
    EXPECT_EQ(Px(rt, 16, 16), kBlue) << "the mask writes no colour and hides the sticker";
    // The mask's half width is about 7 pixels on screen and the sticker's about 10, so 8 pixels
    // off the centre is sticker without mask.
    EXPECT_EQ(Px(rt, 16 + 8, 16), kRed) << "the sticker around the mask";
    EXPECT_EQ(Px(rt, 1, 1), kBlue);
}

TEST_F(RenderTest, CullingMaskSelectsLayersAndInactiveOrDisabledRenderersDrawNothing) {
    Camera& camera = MakeCamera(16, 16, true);
    Mesh& quad = Quad(20, 20);
    GameObject& onDefault = Drawn("default", quad, Textured(&Solid(kRed)), {0, 0, 5});
    // Behind the red quad, so green shows only when red is left out, by the mask or by being
    // disabled.
    GameObject& onEight = Drawn("eight", quad, Textured(&Solid(kGreen)), {0, 0, 6});
    onEight.layer = 8;
    struct Case {
        int mask;
        Color32 expected;
    };
    // -1 has each bit set and draws both layers, where the nearer red wins. Layer 3 has no
    // objects, which leaves the cleared background.
    for (const Case& c :
         {Case{-1, kRed}, Case{1 << 8, kGreen}, Case{1 << 0, kRed}, Case{1 << 3, kBackground}}) {
        camera.cullingMask = c.mask;
        camera.Render();
        EXPECT_EQ(Px(*camera.targetTexture, 8, 8), c.expected) << "mask " << c.mask;
    }
    // The last case left a mask that matches nothing, so it is opened again before renderers are
    // switched off.
    camera.cullingMask = -1;
    // Two ways of hiding are tried in turn: disabling the renderer component here, and
    // deactivating the whole object below.
    onDefault.GetComponent<MeshRenderer>()->SetEnabled(false);
    camera.Render();
    EXPECT_EQ(Px(*camera.targetTexture, 8, 8), kGreen);
    onEight.SetActive(false);
    camera.Render();
    EXPECT_EQ(Px(*camera.targetTexture, 8, 8), kBackground);
}

TEST_F(RenderTest, BackFacesAreCulledUnlessTheShaderCullsNothing) {
    Camera& camera = MakeCamera(16, 16);
    GameObject& facing = Drawn("facing", Quad(2, 2, true), Textured(&Solid(kRed)), {0, 0, 5});
    camera.Render();
    EXPECT_EQ(Px(*camera.targetTexture, 8, 8), kRed) << "clockwise as seen from the camera: front";

    // Half a turn about Y keeps the quad in the same place but makes its winding counter-clockwise
    // as the camera sees it.
    facing.transform().SetEulerAngles({0, 180, 0});
    camera.Render();
    EXPECT_EQ(Px(*camera.targetTexture, 8, 8), kBackground) << "turned around: its back";

    GameObject::DestroyImmediate(&facing);
    GameObject& reversed = Drawn("reversed", Quad(2, 2, false), Textured(&Solid(kRed)), {0, 0, 5});
    camera.Render();
    EXPECT_EQ(Px(*camera.targetTexture, 8, 8), kBackground) << "counter-clockwise: back";
    // Mesh and position stay the same and just the material changes, so the difference in the
    // picture comes from the shader's cull mode.
    reversed.GetComponent<MeshRenderer>()->SetSharedMaterial(&Textured(&Solid(kRed), "Sprites/Default"));
    camera.Render();
    EXPECT_EQ(Px(*camera.targetTexture, 8, 8), kRed) << "Sprites/Default draws both sides";
}

TEST_F(RenderTest, AlphaBlendMixesOverWhatIsBehindAndTransparentsDrawBackToFront) {
    Camera& camera = MakeCamera(16, 16, true);
    Drawn("back", Quad(20, 20), Textured(&Solid(kRed)), {0, 0, 10});
    GameObject& glass =
        Drawn("glass", Quad(20, 20), Textured(&Solid({0, 0, 255, 128}), "Unlit/Transparent"), {0, 0, 5});
    camera.Render();
    // The alpha 128 / 255 is about 0.502: blue gives 255 * 0.502 = 128, and the red behind keeps
    // 255 * 0.498 = 127.
    Color32 mixed = Px(*camera.targetTexture, 8, 8);
    EXPECT_NEAR(mixed.r, 127, 1);
    EXPECT_EQ(mixed.g, 0);
    EXPECT_NEAR(mixed.b, 128, 1);
    EXPECT_EQ(mixed.a, 255);

    // Two transparent layers: the farther is drawn first whatever the scene order, so the near
    // (green) one ends on top.
    Drawn("farther glass", Quad(20, 20), Textured(&Solid({0, 255, 0, 128}), "Unlit/Transparent"), {0, 0, 7});
    glass.GetComponent<MeshRenderer>()->SetSharedMaterial(
        &Textured(&Solid({0, 255, 0, 255}), "Unlit/Transparent"));
    camera.Render();
    EXPECT_EQ(Px(*camera.targetTexture, 8, 8), kGreen);
}

TEST_F(RenderTest, MaterialRenderStateOverridesThePassUntilCleared) {
    // Full white ambient light makes the lit shader show the material's colour undimmed without a
    // light in the scene.
    RenderSettings::SetAmbientLight({1, 1, 1, 1});
    Camera& camera = MakeCamera(16, 16, true);
    Drawn("back", Quad(20, 20), Textured(&Solid(kRed)), {0, 0, 10});
    Material& faded = AssetStore::Create<Material>("Standard");
    faded.SetColor({0, 0, 1, 0.5f});
    Drawn("front", Quad(20, 20), faded, {0, 0, 5});
    // Red must be gone completely. With the pass opaque, the material's alpha of 0.5 has no effect
    // on the colour.
    auto opaqueBlue = [&] {
        Color32 c = Px(*camera.targetTexture, 8, 8);
        return c.r == 0 && c.b == 255;
    };
    camera.Render();
    EXPECT_TRUE(opaqueBlue()) << "the shader's own pass is opaque";

    faded.SetRenderState({BlendMode::AlphaBlend, false, CullMode::Back});
    // The transparent queue draws after the opaque one, so the red quad is already there to be
    // blended with.
    faded.SetRenderQueue(RenderQueue::Transparent);
    // A copy keeps the override.
    Material copy(faded);
    EXPECT_EQ(copy.passes().front().blend, BlendMode::AlphaBlend);
    camera.Render();
    // At alpha 0.5 each of the two colours contributes 127.5, which may round either way.
    Color32 mixed = Px(*camera.targetTexture, 8, 8);
    EXPECT_NEAR(mixed.r, 128, 1);
    EXPECT_NEAR(mixed.b, 128, 1);
    // The override is kept in the material; writing it into the shader would change the other
    // materials that use it.
    EXPECT_EQ(faded.shader()->passes().front().blend, BlendMode::Opaque) << "the shader is untouched";

    // State and queue are separate overrides, so each is taken back by its own call.
    faded.ClearRenderState();
    faded.SetRenderQueue(-1);
    camera.Render();
    EXPECT_TRUE(opaqueBlue());
}

TEST_F(RenderTest, StandardShaderIsLambertLitByDirectionalLightsAndAmbient) {
    RenderSettings::SetAmbientLight({0.1f, 0.1f, 0.1f, 1});
    Camera& camera = MakeCamera(16, 16, true);
    Material& lit = AssetStore::Create<Material>("Standard");
    lit.SetColor({1, 0.5f, 1, 1});
    Drawn("lit", Quad(20, 20), lit, {0, 0, 5});
    camera.Render();
    // Ambient times colour: 0.1 * 255 = 25.5 gives 26, and green at half strength 12.75 gives 13.
    ExpectNear(Px(*camera.targetTexture, 8, 8), {26, 13, 26, 255}, "ambient only");

    GameObject& sun = GameObject::Create("sun");
    Light& light = sun.AddComponent<Light>();
    light.intensity = 0.8f;
    sun.transform().SetEulerAngles({0, 60, 0});  // 60 degrees off the surface normal
    camera.Render();
    // cos 60 is 0.5, so the light adds 0.4 to the ambient 0.1. 0.5 * 255 rounds to 128, and green
    // at half of that to 64.
    ExpectNear(Px(*camera.targetTexture, 8, 8), {128, 64, 128, 255}, "0.1 + 0.8 * cos 60");
}

TEST_F(RenderTest, CamerasRenderEachFrameInDepthOrderOnceOneIsEnabled) {
    // Created before the base camera on purpose for the check: the order of creation would draw it
    // first, and just its higher depth puts it second.
    Camera& overlay = MakeCamera(16, 16, true, "overlay");
    Camera& base = MakeCamera(16, 16, true, "base");
    RenderTexture& shared = *base.targetTexture;
    // Both cameras draw into one picture, replacing the target that MakeCamera gave the overlay.
    overlay.targetTexture = &shared;
    overlay.depth = 1;
    // Clears depth but keeps the colours. The badge at z = 50 lies behind the world quad at z = 5
    // and would fail the depth test against the base camera's depths.
    overlay.clearFlags = CameraClearFlags::Depth;
    overlay.cullingMask = 1 << 5;
    base.cullingMask = 1 << 0;
    Drawn("world", Quad(20, 20), Textured(&Solid(kRed)), {0, 0, 5});
    GameObject& badge = Drawn("badge", Quad(2, 2), Textured(&Solid(kGreen)), {0, 0, 50});
    badge.layer = 5;
    // Runs the frame loop instead of calling Render, since the order of cameras is decided there.
    Frames(1);
    EXPECT_EQ(Px(shared, 8, 8), kGreen) << "the overlay draws after the base over its picture";
    EXPECT_EQ(Px(shared, 1, 1), kRed);

    overlay.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(Px(shared, 8, 8), kRed);
    // The overlay is disabled already, so this leaves no camera to render.
    base.gameObject().SetActive(false);
    // The nearest object on the base camera's layer, which would turn the picture blue if that
    // camera still rendered. The red is what the frame before left in the target.
    Drawn("later", Quad(20, 20), Textured(&Solid(kBlue)), {0, 0, 1});
    Frames(1);
    EXPECT_EQ(Px(shared, 8, 8), kRed) << "no camera renders";
}

TEST_F(RenderTest, CameraRegistryFindsTheMainCameraAmongEnabledOnes) {
    Camera& a = MakeCamera(4, 4, false, "a");
    Camera& b = MakeCamera(4, 4, false, "b");
    // Two enabled cameras are not enough: without the tag there is no main camera.
    EXPECT_EQ(Camera::main(), nullptr);
    b.gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), &b);
    EXPECT_EQ(Camera::allCamerasCount(), 2);
    // Disabling takes the camera out of the list as well as out of the search for the main one,
    // though its tag stays.
    b.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{&a});
}

TEST_F(RenderTest, BlendShapesMoveVerticesByWeight) {
    Camera& camera = MakeCamera(16, 4, true);
    camera.orthographicSize = 1;  // 8 x 2 world units
    Mesh& mesh = Quad(2, 2);
    // "slide" moves the quad 4 units right at 100.
    mesh.AddBlendShapeFrame("slide", 100, std::vector<Vector3>(4, {4, 0, 0}));
    GameObject& go = GameObject::Create("face");
    go.transform().SetPosition({-3, 0, 5});  // covers x -4..-2: pixels 0..3
    auto& skinned = go.AddComponent<SkinnedMeshRenderer>();
    skinned.sharedMesh = &mesh;
    skinned.SetSharedMaterial(&Textured(&Solid(kRed)));
    // Renders and turns one row into text, '#' for red, so that a failure shows where the quad
    // lies. A world unit is 2 pixels wide here.
    auto covered = [&] {
        camera.Render();
        std::string row;
        for (int x = 0; x < 16; ++x) row += Px(*camera.targetTexture, x, 2) == kRed ? '#' : '.';
        return row;
    };
    EXPECT_EQ(covered(), "####............");
    // Half the weight moves the quad by half of 4 units, which is 4 pixels.
    skinned.SetBlendShapeWeight(0, 50);
    EXPECT_EQ(covered(), "....####........");
    skinned.SetBlendShapeWeight(0, 100);
    EXPECT_EQ(covered(), "........####....");

    skinned.SetBlendShapeWeight(0, 50);
    Mesh& baked = AssetStore::Create<Mesh>();
    skinned.BakeMesh(baked);
    // The corner (-1, -1, 0) moved by 2. The object's own position of -3 is not in it, because
    // baking gives the renderer's local space.
    EXPECT_EQ(baked.vertices()[0], Vector3(1, -1, 0));
    EXPECT_EQ(baked.vertices()[2], Vector3(3, 1, 0));
    EXPECT_EQ(baked.GetTriangles(0), mesh.GetTriangles(0));
    // The weight is already worked into the baked vertices; a shape kept in the result could be
    // applied a second time.
    EXPECT_EQ(baked.blendShapeCount(), 0);

    // Weights beyond 0..100 extrapolate the shape, either way; non-finite ones are ignored.
    for (float weight : {-25.0f, 150.0f}) {
        skinned.SetBlendShapeWeight(0, weight);
        // Set after a finite weight, so the check below shows that the earlier weight is kept, not
        // reset.
        skinned.SetBlendShapeWeight(0, std::numeric_limits<float>::quiet_NaN());
        skinned.SetBlendShapeWeight(0, std::numeric_limits<float>::infinity());
        EXPECT_EQ(skinned.GetBlendShapeWeight(0), weight);
        skinned.BakeMesh(baked);
        // At -25 the corner goes from -1 to -2, at 150 to 5; clamping would give -1 and 3.
        EXPECT_FLOAT_EQ(baked.vertices()[0].x, -1 + 4 * weight / 100) << weight;
    }
}

namespace {
// A 2 x 4 strip with its top two vertices on bone 1 and its bottom two on bone 0, bound where
// the bones are now (bone 0 at the root of the renderer, bone 1 two units up).
struct Rig {
    // These point into the scene and own nothing, so they hold good as long as the rig's objects
    // exist.
    GameObject* root;
    SkinnedMeshRenderer* skinned;
    Transform* lower;
    Transform* upper;
};

Rig MakeRig(Material& material) {
    Mesh& mesh = AssetStore::Create<Mesh>("strip");
    mesh.SetVertices({{-1, -2, 0}, {-1, 2, 0}, {1, 2, 0}, {1, -2, 0}});
    mesh.SetTriangles({0, 1, 2, 0, 2, 3});
    BoneWeight lower, upper;
    // A bone index refers to the same place in the mesh's bind poses and in the renderer's bones,
    // so both lists must keep the order lower, upper.
    lower.weight0 = 1, lower.boneIndex0 = 0;
    upper.weight0 = 1, upper.boneIndex0 = 1;
    // In the order of the vertices: bottom left, top left, top right, bottom right.
    mesh.SetBoneWeights({lower, upper, upper, lower});
    GameObject& root = GameObject::Create("rig");
    GameObject& b0 = GameObject::Create("lower", &root.transform());
    GameObject& b1 = GameObject::Create("upper", &b0.transform());
    // Must come before the bind poses, which record where the bones are at that moment.
    b1.transform().SetLocalPosition({0, 2, 0});
    // A bind pose takes a point from the renderer's space into the bone's space. For the upper
    // bone the corner (-1, 2, 0) becomes (-1, 0, 0); while the bones have not moved, applying the
    // bone's own matrix brings it back unchanged.
    mesh.SetBindposes({b0.transform().worldToLocalMatrix() * root.transform().localToWorldMatrix(),
                       b1.transform().worldToLocalMatrix() * root.transform().localToWorldMatrix()});
    auto& skinned = root.AddComponent<SkinnedMeshRenderer>();
    skinned.sharedMesh = &mesh;
    skinned.bones = {&b0.transform(), &b1.transform()};
    skinned.rootBone = &b0.transform();
    skinned.SetSharedMaterial(&material);
    return {&root, &skinned, &b0.transform(), &b1.transform()};
}
}  // namespace

TEST_F(RenderTest, SkinnedBonesMoveTheirVerticesAndInstantiateRemapsTheBones) {
    Camera& camera = MakeCamera(16, 16, true);  // 10 x 10 world units
    Rig rig = MakeRig(Textured(&Solid(kRed)));
    // The bones hang below the root and move with it, so the baked vertices, being local, do not
    // change.
    rig.root->transform().SetPosition({0, 0, 5});
    Mesh& baked = AssetStore::Create<Mesh>();
    rig.skinned->BakeMesh(baked);
    EXPECT_EQ(baked.vertices()[1], Vector3(-1, 2, 0)) << "in the bind pose the mesh is unchanged";

    rig.upper->SetLocalPosition({3, 2, 0});  // the top edge slides 3 right
    rig.skinned->BakeMesh(baked);
    EXPECT_EQ(baked.vertices()[0], Vector3(-1, -2, 0));
    // Only the corners on the upper bone follow it: x goes from -1 to 2 and from 1 to 4, while
    // vertex 0 stays.
    EXPECT_EQ(baked.vertices()[1], Vector3(2, 2, 0));
    EXPECT_EQ(baked.vertices()[2], Vector3(4, 2, 0));
    camera.Render();
    auto at = [&](float x, float y) {
        Vector3 s = camera.WorldToScreenPoint({x, y, 5});
        return Px(*camera.targetTexture, int(s.x), int(s.y));
    };
    // The strip now leans: at y = 1.5 it runs from x = 1.625 to 3.625, so 3 is inside and -0.5
    // outside.
    EXPECT_EQ(at(3.0f, 1.5f), kRed) << "the moved top";
    EXPECT_EQ(at(-0.5f, 1.5f), kBackground) << "where the top was";
    EXPECT_EQ(at(0.0f, -1.5f), kRed) << "the bottom stays";

    // The copy's bones are its own: moving the original's bone leaves the copy alone.
    GameObject& copy = GameObject::Instantiate(*rig.root);
    auto* copied = copy.GetComponent<SkinnedMeshRenderer>();
    ASSERT_EQ(copied->bones.size(), 2u);
    // References to objects inside the cloned tree are turned into their counterparts in the copy,
    // found here by the same path; the mesh lies outside the tree and stays shared.
    EXPECT_EQ(copied->bones[1].get(), copy.transform().Find("lower/upper"));
    EXPECT_EQ(copied->rootBone.get(), copy.transform().Find("lower"));
    EXPECT_EQ(copied->sharedMesh.get(), rig.skinned->sharedMesh.get()) << "assets are shared";
    // The copy was taken while the bone was 3 to the right. Putting the original back must not
    // straighten the copy.
    rig.upper->SetLocalPosition({0, 2, 0});
    copied->BakeMesh(baked);
    EXPECT_EQ(baked.vertices()[1], Vector3(2, 2, 0));
}

// Baking with the renderer's scale gives its local space; without, only its position and
// rotation are taken out, so the scale stays in the vertices. Skinned or not, the same.
TEST_F(RenderTest, BakeMeshWithoutScaleKeepsTheRenderersScaleInTheVertices) {
    Rig rig = MakeRig(Textured(&Solid(kRed)));
    Transform& t = rig.root->transform();
    t.SetPosition({1, 2, 3});
    t.SetEulerAngles({0, 0, 90});
    t.SetLocalScale({2, 2, 2});
    rig.upper->SetLocalPosition({1, 2, 0});  // the top edge one bone unit right
    // The same position, rotation and scale as the rig but without bones, so both ways of baking
    // are held to one rule.
    GameObject& plain = GameObject::Create("plain");
    plain.transform().SetPosition({1, 2, 3});
    plain.transform().SetEulerAngles({0, 0, 90});
    plain.transform().SetLocalScale({2, 2, 2});
    auto& unskinned = plain.AddComponent<SkinnedMeshRenderer>();
    unskinned.sharedMesh = &Quad(2, 2);

    struct Case {
        SkinnedMeshRenderer* renderer;
        int vertex;
        // The vertex expected in the renderer's own space. For the rig the corner (-1, 2, 0) moves
        // one to the right with the upper bone, giving (0, 2, 0).
        Vector3 local;
    };
    for (const Case& c : {Case{rig.skinned, 1, {0, 2, 0}}, Case{&unskinned, 2, {1, 1, 0}}}) {
        Mesh& scaled = AssetStore::Create<Mesh>();
        Mesh& unscaled = AssetStore::Create<Mesh>();
        c.renderer->BakeMesh(scaled, true);
        c.renderer->BakeMesh(unscaled, false);
        const Vector3 a = scaled.vertices()[static_cast<size_t>(c.vertex)];
        const Vector3 b = unscaled.vertices()[static_cast<size_t>(c.vertex)];
        EXPECT_NEAR((a - c.local).magnitude(), 0, 1e-5f) << c.renderer->gameObject().name();
        // Without scale removal the factor 2 stays in the vertex, (0, 4, 0) for the rig. The
        // position and the quarter turn must not show in either result.
        EXPECT_NEAR((b - c.local * 2).magnitude(), 0, 1e-5f) << c.renderer->gameObject().name();
    }
}

// A line lies as a thin ribbon through its points, world-space points staying put when the object
// moves and local ones moving with it; fewer than two points draw nothing.
TEST_F(RenderTest, LineRendererDrawsAThinRibbonThroughItsPoints) {
    Camera& camera = MakeCamera(40, 40, true);
    camera.orthographicSize = 2;  // 10 pixels a unit
    camera.transform().SetPosition({0, 5, 0});
    camera.transform().SetEulerAngles({90, 0, 0});  // looking down; screen up is world +z
    GameObject& go = GameObject::Create("line");
    auto& line = go.AddComponent<LineRenderer>();
    line.SetSharedMaterial(&Textured(&Solid(Color32(255, 255, 255, 255))));
    line.widthMultiplier = 0.2f;
    line.SetPositions({{-1, 0, 0}, {1, 0, 0}, {1, 0, 1}});
    // Moving the object must not move the line yet, since its points start out as world positions.
    go.transform().SetPosition({0, 0, -1});
    camera.Render();
    // The same target is used by both renders, so this reference shows the newest picture after
    // each.
    const RenderTexture& rt = *camera.targetTexture;
    const Color32 white(255, 255, 255, 255);
    EXPECT_EQ(Px(rt, 20, 20), white) << "on the first segment";
    // The pixel's centre is at x = 0.95, z = 0.55, within 0.1 of the second segment, which runs
    // along x = 1.
    EXPECT_EQ(Px(rt, 29, 25), white) << "on the second";
    // Three rows up is z = 0.35, outside the ribbon, which reaches 0.1 to each side of the line.
    EXPECT_EQ(Px(rt, 20, 23), kBackground) << "beside the line";

    line.useWorldSpace = false;  // the same points now under the object, one unit back
    camera.Render();
    // One unit back is 10 rows down, from row 20 to row 10.
    EXPECT_EQ(Px(rt, 20, 10), white);
    EXPECT_EQ(Px(rt, 20, 20), kBackground);

    // Shrinking keeps the points at the front, but a single point has no length to draw, so there
    // is no mesh.
    line.SetPositionCount(1);
    EXPECT_EQ(line.GetPosition(0), Vector3(-1, 0, 0));
    EXPECT_EQ(line.drawnMesh(), nullptr);
}

TEST_F(RenderTest, ATextureOfOneTexelColoursEveryCoveredPixelWithItsTexel) {
    // A flat (orthographic) quad over a one-texel texture, in every format and filter, opaque and
    // blended: the byte passes give what the colour path gives, the texel itself where opaque.
    struct Case {
        TextureFormat format;
        FilterMode filter;
        const char* shader;
        Color32 shown;  // the texel as read: RGB24 and R8 read opaque
    };
    // The half alpha tells apart the formats that store it from those that read as opaque.
    const Color32 texel{200, 90, 30, 128};
    const Case cases[] = {
        {TextureFormat::RGBA32, FilterMode::Bilinear, "Unlit/Texture", texel},
        {TextureFormat::RGBA32, FilterMode::Point, "Unlit/Texture", texel},
        {TextureFormat::RGB24, FilterMode::Bilinear, "Unlit/Texture", {200, 90, 30, 255}},
        {TextureFormat::R8, FilterMode::Point, "Unlit/Texture", {200, 0, 0, 255}},
        {TextureFormat::RGBA32, FilterMode::Bilinear, "Unlit/Transparent", texel},
        {TextureFormat::RGB24, FilterMode::Point, "Unlit/Transparent", {200, 90, 30, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shader) + " format " + std::to_string(int(c.format)) + " filter " +
                     std::to_string(int(c.filter)));
        Texture2D& texture = AssetStore::Create<Texture2D>(1, 1, c.format);
        texture.SetPixel32(0, 0, texel);
        texture.filterMode = c.filter;
        // Cases that share a shader register the same name again, which replaces the definition in
        // place.
        ShaderDefinition definition{std::string("Test/One texel ") + c.shader, 0, {}, Shader::Find(c.shader)->passes()};
        definition.passes[0].kind = PassKind::Custom;
        definition.renderQueue = Shader::Find(c.shader)->renderQueue();
        const Shader* custom = Shader::Register(definition);
        Camera& camera = MakeCamera(64, 48, true, c.shader);
        Material& material = Textured(&texture, c.shader);
        // At 4.8 pixels a unit the quad covers roughly 29 x 22 pixels, so the comparison takes in
        // its edges and background as well as its inside.
        GameObject& quad = Drawn("quad", Quad(6, 4.5f), material, {0.1f, -0.05f, 4});
        camera.Render();
        const std::vector<Color32> bytes = camera.targetTexture->GetPixels32();
        const Color32 centre = Px(*camera.targetTexture, 32, 24);
        material.SetShader(custom);
        camera.Render();
        const std::vector<Color32> colours = camera.targetTexture->GetPixels32();
        ASSERT_EQ(bytes.size(), colours.size());
        int covered = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            covered += !(bytes[i] == kBackground);
            ASSERT_NEAR(bytes[i].r, colours[i].r, 1) << i;
            ASSERT_NEAR(bytes[i].g, colours[i].g, 1) << i;
            ASSERT_NEAR(bytes[i].b, colours[i].b, 1) << i;
            ASSERT_NEAR(bytes[i].a, colours[i].a, 1) << i;
        }
        EXPECT_GT(covered, 300);
        EXPECT_LT(covered, 64 * 48);
        // A blended texel is mixed with the background, so its exact colour can be expected just
        // for the opaque shader; the blended cases rest on the comparison of the two paths.
        if (std::string(c.shader) == "Unlit/Texture") EXPECT_EQ(centre, c.shown);
        // Each case makes its own quad and camera, and a quad left behind would appear in the next
        // case's picture.
        GameObject::DestroyImmediate(&quad);
        GameObject::DestroyImmediate(&camera.gameObject());
    }
}
