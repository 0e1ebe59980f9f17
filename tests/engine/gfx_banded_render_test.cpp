// Renders and blits split into bands over a worker pool give the pixels and depths of the same work
// done on the calling thread alone, bit for bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/worker_pool.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/light.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/render_workers.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/scene_renderer.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/canvas.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "support/engine_fixture.h"
#include "support/face_grid_mesh.h"

using namespace engine;

namespace {

// Sizes that do not divide into whole bands.
constexpr int kWidth = 203, kHeight = 117;
// Layer numbers serve as bit positions in a camera's cullingMask: layer 8 is the bit 1 << 8, or
// 256.
constexpr int kVideoLayer = 8, kCanvasLayer = 9;

// Neighbouring texels differ in colour, so a sample taken one texel off shows up in a comparison.
// The casts let the products wrap at 256. Alpha steps through three values: 150 gives 150, 130 and
// 110. Pass at least 40, since a smaller alpha would go below zero and wrap round to a high one.
Texture2D& Pattern(int w, int h, int seed, uint8_t alpha) {
    Texture2D& t = AssetStore::Create<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.SetPixel32(x, y,
                         Color32(uint8_t(x * 37 + seed), uint8_t(y * 23 + seed * 3), uint8_t((x ^ y) * 11),
                                 uint8_t(alpha - ((x + y) % 3) * 20)));
    t.Apply();
    return t;
}

// Centred on the origin, so rotations turn it about its middle. Unrotated it shows its front to a
// camera looking along +z; turned 180 degrees about y it shows its back.
Mesh& Quad(float w, float h) {
    Mesh& mesh = AssetStore::Create<Mesh>("quad");
    float x = w / 2, y = h / 2;
    mesh.SetVertices({{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}});
    mesh.SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh.SetTriangles({0, 1, 2, 0, 2, 3});
    mesh.RecalculateNormals();
    return mesh;
}

// The face-mask form of shader: the main texture tinted, texture layers laid over it by their
// alpha, the alpha limited by the last texture; two-sided, blended, without depth writes.
const Shader& LayeredMaskShader() {
    ShaderPass pass;
    pass.blend = BlendMode::AlphaBlend;
    pass.zWrite = false;
    pass.cull = CullMode::Off;
    pass.fragment = [](const Varyings& in, const ShadingContext& c) {
        Color color = c.mainTexture.Sample(in.uv) * c.color;
        // Indexes into c.textures follow the order in which the texture properties are declared
        // further down: 1 and 2 are the layers, 3 is the alpha limit. Reordering that list would
        // change what each index samples. A layer without a texture is skipped.
        for (size_t i = 1; i <= 2; ++i)
            if (c.textures[i].valid()) {
                Color l = c.textures[i].Sample(in.uv);
                // Moves the colour towards the layer by the layer's alpha and joins the two
                // alphas. With red 0.2 and alpha 0.8 under a layer of red 1 and alpha 0.5, red
                // becomes 0.2 + 0.8 * 0.5 = 0.6 and alpha 0.5 + 0.8 * 0.5 = 0.9.
                color = Color{color.r + (l.r - color.r) * l.a, color.g + (l.g - color.g) * l.a,
                              color.b + (l.b - color.b) * l.a, l.a + color.a * (1 - l.a)};
            }
        // The limit can lower the alpha but never raise it: 0.9 under a limit of 0.7 gives 0.7,
        // while 0.5 stays 0.5.
        if (c.textures[3].valid()) color.a = std::min(color.a, c.textures[3].Sample(in.uv).a);
        return color;
    };
    ShaderDefinition def;
    def.name = "Test/LayeredMask";
    def.renderQueue = RenderQueue::Transparent;
    for (const char* texture : {"_MainTex", "_FirstLayer", "_SecondLayer", "_AlphaLimit"})
        def.properties.push_back({texture, ShaderPropertyType::Texture, {}});
    def.properties.push_back({"_Color", ShaderPropertyType::Vector, {1, 1, 1, 1}});
    def.passes.push_back(std::move(pass));
    return *Shader::Register(std::move(def));
}

// Returns the object so that the caller can still scale it or move it to another layer.
GameObject& Drawn(const std::string& name, Mesh& mesh, Material& material, const Vector3& position,
                  const Vector3& euler = {}) {
    GameObject& go = GameObject::Create(name);
    go.AddComponent<MeshFilter>().sharedMesh = &mesh;
    go.AddComponent<MeshRenderer>().SetSharedMaterial(&material);
    go.transform().SetPosition(position);
    go.transform().SetEulerAngles(euler);
    return go;
}

Material& Textured(const char* shader, Texture* texture) {
    Material& m = AssetStore::Create<Material>(shader);
    m.SetMainTexture(texture);
    return m;
}

// A copy of one target's contents after a run, with four bytes of colour for each pixel.
struct Picture {
    std::vector<uint8_t> color;
    std::vector<float> depth;
};

// Lets a test switch the global render workers between none and its own pool, and compares what
// the two ways of drawing leave behind.
class BandedRenderTest : public testing_support::EngineTest {
protected:
    // The body of a destructor runs before the members are destroyed, so the global setting lets
    // go of pool_ while the pool still exists. This also happens when a failed ASSERT ends a test
    // early.
    ~BandedRenderTest() override { SetRenderWorkers(saved_); }

    Camera& MakeCamera(const std::string& name, bool orthographic, RenderTexture& target) {
        GameObject& go = GameObject::Create(name);
        Camera& camera = go.AddComponent<Camera>();
        camera.orthographic = orthographic;
        // Half the height of an orthographic view, so 3 shows 6 units from bottom to top.
        camera.orthographicSize = 3;
        camera.clearFlags = CameraClearFlags::SolidColor;
        camera.backgroundColor = Color(0.1f, 0.2f, 0.3f, 1);
        camera.targetTexture = &target;
        return camera;
    }

    // Runs `draw` on the calling thread alone and then on the pool, each time from the same
    // starting pixels, and expects the same colour and depth in every target. `minCovered` pixels
    // of each must differ from their starting value, so that the comparison covers real drawing.
    void ExpectSameBothWays(const std::vector<RenderTexture*>& targets, const std::function<void()>& draw,
                            size_t minCovered) {
        std::vector<Picture> pictures[2];
        // Run 0 has no workers and run 1 has the pool; the same numbers index pictures.
        for (int banded = 0; banded < 2; ++banded) {
            SetRenderWorkers(banded ? &pool_ : nullptr);
            for (RenderTexture* target : targets) {
                target->Create();
                target->Clear(true, true, Color(0.5f, 0.25f, 0.75f, 0.5f), 0.75f);
            }
            draw();
            for (RenderTexture* target : targets) {
                auto color = target->colorBuffer();
                auto depth = target->depthBuffer();
                // The buffers are copied because the next run draws into the same targets.
                pictures[banded].push_back({{color.begin(), color.end()}, {depth.begin(), depth.end()}});
            }
        }
        for (size_t i = 0; i < targets.size(); ++i) {
            SCOPED_TRACE(targets[i]->name());
            const Picture &alone = pictures[0][i], &banded = pictures[1][i];
            // The loop below indexes both pictures by one size, so a mismatch has to stop here.
            ASSERT_EQ(alone.color.size(), banded.color.size());
            size_t differing = 0, covered = 0;
            // Steps a pixel at a time, so a pixel that differs in several channels counts once.
            for (size_t p = 0; p < alone.color.size(); p += 4) {
                differing += std::memcmp(&alone.color[p], &banded.color[p], 4) != 0;
                // The clear colour from above as bytes: 0.5 * 255 = 127.5 becomes 128, 0.25 * 255
                // = 63.75 becomes 64 and 0.75 * 255 = 191.25 becomes 191. Change the two together,
                // or untouched pixels would count as covered.
                const uint8_t start[4] = {128, 64, 191, 128};
                covered += std::memcmp(&alone.color[p], start, 4) != 0;
            }
            EXPECT_EQ(differing, 0u) << "pixels that differ";
            EXPECT_GE(covered, minCovered);
            ASSERT_EQ(alone.depth.size(), banded.depth.size());
            // Comparing bytes is stricter than comparing floats: even 0.0 and -0.0 would count as
            // different.
            EXPECT_EQ(std::memcmp(alone.depth.data(), banded.depth.data(), alone.depth.size() * sizeof(float)), 0)
                << "depth";
        }
    }

    WorkerPool pool_{4};
    // Read while the fixture is being built, before a test can change the setting.
    WorkerPool* saved_ = RenderWorkers();
};

}  // namespace

TEST_F(BandedRenderTest, MeshesWithDepthBlendingAndCullingThroughBothProjections) {
    auto& perspectiveTarget = AssetStore::Create<RenderTexture>(kWidth, kHeight);
    perspectiveTarget.SetName("perspective");
    auto& orthographicTarget = AssetStore::Create<RenderTexture>(kWidth, kHeight);
    orthographicTarget.SetName("orthographic");
    MakeCamera("perspective", false, perspectiveTarget);
    MakeCamera("orthographic", true, orthographicTarget).depth = 1;
    GameObject::Create("sun").AddComponent<Light>().transform().SetEulerAngles({30, 40, 0});

    Texture2D& picture = Pattern(64, 48, 5, 255);
    // Point filtering picks a single texel instead of mixing neighbours, so a tiny difference in
    // texture coordinates between bands can show as a wholly different colour.
    picture.filterMode = FilterMode::Point;
    Mesh& quad = Quad(2, 2);
    // A backdrop facing the camera squarely (no perspective across it) and a tilted textured quad
    // in front, partly hidden by a lit sphere.
    Drawn("backdrop", Quad(12, 8), Textured("Unlit/Texture", &Pattern(40, 30, 1, 255)), {0, 0, 6});
    Drawn("tilted", quad, Textured("Unlit/Texture", &picture), {-1, 0.3f, 4}, {30, 50, 10});
    Material& lit = Textured("Standard", &Pattern(16, 16, 9, 255));
    lit.SetColor(Color(0.9f, 0.7f, 0.5f, 1));
    // Its centre at z = 3.3 lies nearer than that of the tilted quad at 4, so the depth test has
    // to decide between them pixel by pixel.
    Drawn("sphere", Primitives::Sphere(), lit, {-0.6f, 0.1f, 3.3f}).transform().SetLocalScale({1.2f, 1.2f, 1.2f});
    // Transparent quads overlapping one another; one turned away (culled), one two-sided sprite
    // turned away (drawn), and one reaching behind the camera (clipped at the near plane).
    Drawn("glass", quad, Textured("Unlit/Transparent", &Pattern(32, 32, 2, 150)), {0.8f, -0.2f, 3.5f}, {0, 0, 20});
    Drawn("glass2", quad, Textured("Unlit/Transparent", &Pattern(32, 32, 7, 120)), {1.3f, 0.4f, 3}, {10, -20, 0});
    Drawn("away", quad, Textured("Unlit/Texture", &picture), {2, -1, 4}, {0, 180, 0});
    Drawn("sprite", quad, Textured("Sprites/Default", &Pattern(8, 8, 3, 200)), {-2, -1, 4}, {0, 160, 0});
    // At 80 degrees the quad lies almost flat. Its half height of 3 reaches 3 * sin(80) = 2.95
    // either way along z, so from 0.5 it runs from about -2.45 to 3.45, past the camera at the
    // origin.
    Drawn("near", Quad(6, 6), Textured("Unlit/Transparent", &Pattern(16, 16, 4, 90)), {1.5f, -1.2f, 0.5f},
          {80, 0, 0});
    // A quad showing the camera's own target: it reads the target as it was before the render.
    Drawn("mirror", quad, Textured("Unlit/Texture", &perspectiveTarget), {2.2f, 1.2f, 5}, {0, 0, 30});
    // A face-like mesh with a blend shape half on.
    auto& face = GameObject::Create("face");
    auto& skinned = face.AddComponent<SkinnedMeshRenderer>();
    skinned.sharedMesh = &testing_support::FaceGridMesh(9, 1.5f);
    skinned.SetSharedMaterial(&Textured("Unlit/Transparent", &Pattern(32, 32, 11, 210)));
    skinned.SetBlendShapeWeight(0, 50);
    face.transform().SetPosition({1.8f, 1, 4});

    // Both targets are filled by one RenderAll, so a single run covers both projections.
    ExpectSameBothWays({&perspectiveTarget, &orthographicTarget}, [] { SceneRenderer::RenderAll(); },
                       kWidth * kHeight / 2);
}

TEST_F(BandedRenderTest, CamerasIntoOneTargetWithMasksCanvasOverlaysAndTexts) {
    // A camera picture on its own layer through an orthographic camera, then masks and a canvas
    // through a perspective camera that clears depth only, into the same target.
    auto& screen = AssetStore::Create<RenderTexture>(kWidth, kHeight);
    screen.SetName("screen");
    Camera& video = MakeCamera("video", true, screen);
    video.orthographicSize = 1;
    // The two masks are complements: this camera sees the video layer alone and the other sees
    // everything else, the canvas layer included.
    video.cullingMask = 1 << kVideoLayer;
    Camera& objects = MakeCamera("objects", false, screen);
    objects.cullingMask = ~(1 << kVideoLayer);
    // Keeps the colours the video camera has just drawn but drops its depths, so the plane at z =
    // 1 can't hide anything drawn next.
    objects.clearFlags = CameraClearFlags::Depth;
    // Cameras render in ascending depth, so this one comes after the video camera and draws over
    // its picture.
    objects.depth = 1;
    objects.nearClipPlane = 0.01f;

    // The video view is 2 units high and 2 * 203 / 117 = 3.47 wide. The plane has just that size
    // and its texture that of the target, so one texel falls on one pixel.
    float aspect = float(kWidth) / kHeight;
    GameObject& plane =
        Drawn("plane", Quad(2 * aspect, 2), Textured("Unlit/Texture", &Pattern(kWidth, kHeight, 6, 255)), {0, 0, 1});
    plane.layer = kVideoLayer;

    Material& mask = AssetStore::Create<Material>(&LayeredMaskShader());
    mask.SetMainTexture(&Pattern(32, 32, 8, 230));
    // _SecondLayer is left without a texture, so the shader's check for a missing layer is used as
    // well.
    mask.SetTexture("_FirstLayer", &Pattern(16, 16, 12, 100));
    mask.SetTexture("_AlphaLimit", &Pattern(8, 8, 13, 180));
    mask.SetColor(Color(1, 0.8f, 0.9f, 1));
    Mesh& face = testing_support::FaceGridMesh(9, 0.3f);
    // The four masks stand at x = -0.375, -0.125, 0.125 and 0.375 and differ in blend weight (0 to
    // 75), turn (0 to 45 degrees) and distance. From z = 0.8 to 0.95 they stand on both sides of
    // the canvas at 0.9.
    for (int slot = 0; slot < 4; ++slot) {
        auto& go = GameObject::Create("mask");
        auto& skinned = go.AddComponent<SkinnedMeshRenderer>();
        skinned.sharedMesh = &face;
        skinned.SetSharedMaterial(&mask);
        skinned.SetBlendShapeWeight(0, 25.0f * slot);
        go.transform().SetPosition({(slot - 1.5f) * 0.25f, (slot % 2) * 0.1f - 0.05f, 0.8f + 0.05f * slot});
        go.transform().SetEulerAngles({0, slot * 15.0f, 0});
    }

    // A world-space canvas 1 unit across at z = 0.9: overlapping images and a text.
    GameObject& canvasObject = CreateUIObject("canvas");
    canvasObject.layer = kCanvasLayer;
    auto& canvas = canvasObject.AddComponent<Canvas>();
    canvas.renderMode = Canvas::RenderMode::WorldSpace;
    canvasObject.transform().SetPosition({0, 0, 0.9f});
    // One canvas unit is 0.01 world units, so the label of 80 by 20 measures 0.8 by 0.2 in the
    // world.
    canvasObject.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    // Centre and size are in canvas units. The return type is written out because a deduced one
    // would drop the reference and return a copy of the object.
    auto element = [&](const char* name, Vector2 centre, Vector2 size) -> GameObject& {
        GameObject& go = CreateUIObject(name, &canvasObject.transform());
        go.layer = kCanvasLayer;
        go.transform().SetLocalPosition({centre.x, centre.y, 0});
        AsRectTransform(go.transform())->SetSizeDelta(size);
        return go;
    };
    element("raw", {-20, 10}, {50, 30}).AddComponent<RawImage>().texture = &Pattern(10, 6, 14, 160);
    element("tint", {-5, 0}, {30, 30}).AddComponent<Image>().color = Color(0.2f, 1, 0.4f, 0.5f);
    auto& label = element("label", {10, -15}, {80, 20}).AddComponent<Text>();
    label.SetFontSize(12);
    label.color = Color(1, 1, 0, 0.9f);
    label.SetText("Hello, bands!");
    Frames(1);

    // 23751 * 9 / 10 gives 21375 pixels. The multiplication has to come first, as 9 / 10 alone is
    // 0 in integers.
    ExpectSameBothWays({&screen}, [] { SceneRenderer::RenderAll(); }, kWidth * kHeight * 9 / 10);
}

TEST_F(BandedRenderTest, BlitsOnBytesAndThroughFragments) {
    Texture2D& same = Pattern(kWidth, kHeight, 15, 200);
    // Matches the targets in neither direction, so blits from it have to scale, unlike those from
    // the texture above.
    Texture2D& smaller = Pattern(37, 23, 16, 170);
    auto& copy = AssetStore::Create<RenderTexture>(kWidth, kHeight);
    copy.SetName("copy");
    auto& scaled = AssetStore::Create<RenderTexture>(kWidth, kHeight);
    scaled.SetName("scaled");
    auto& grey = AssetStore::Create<RenderTexture>(kWidth, kHeight);
    grey.SetName("grey");
    auto& blended = AssetStore::Create<RenderTexture>(kWidth, kHeight);
    blended.SetName("blended");
    Material& greyscale = AssetStore::Create<Material>("Hidden/Grayscale");
    Material& transparent = AssetStore::Create<Material>("Unlit/Transparent");
    Material& sprite = AssetStore::Create<Material>("Sprites/Default");
    sprite.SetColor(Color(1, 0.5f, 0.5f, 0.7f));

    // Four targets keep the results of the different blits apart, so a mismatch is reported under
    // the name of the one that caused it.
    ExpectSameBothWays(
        {&copy, &scaled, &grey, &blended},
        [&] {
            Graphics::Blit(same, copy);
            Graphics::Blit(smaller, scaled);
            Graphics::Blit(same, grey, &greyscale);
            Graphics::Blit(smaller, blended, &transparent);
            // Has to follow the blit before it, whose result it reads. If a band read pixels that
            // another band had already replaced, the outcome would depend on timing.
            Graphics::Blit(blended, blended, &sprite);  // reading the texture it writes
        },
        kWidth * kHeight / 2);
    // The plain copy of a texture of the same size is its pixels.
    auto raw = same.GetRawTextureData();
    // The target still holds the result of the second run, so this ties the copy made on the pool
    // to the source itself.
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), copy.colorBuffer().begin()));
}

// A camera picture painting every pixel first spares the target's colour clear and the depth test
// against it; what the camera leaves must be what it leaves over a target cleared beforehand, for
// pictures that cover the target and for those that do not.
TEST_F(BandedRenderTest, APictureDrawnFirstOverTheWholeTargetLeavesWhatAClearedTargetWould) {
    struct Case {
        const char* name;
        bool orthographic;
        float size;  // of the picture, in heights of the view at its distance
        Vector3 euler;
    };
    const Case cases[] = {
        {"one texel a pixel", true, 1, {}},
        {"larger than the view", true, 1.5f, {}},
        {"through perspective", false, 1.2f, {}},
        {"smaller than the view", true, 0.8f, {}},
        {"tilted", false, 1.6f, {25, 10, 0}},
    };
    const float aspect = float(kWidth) / kHeight;
    // The height seen at that distance with a vertical field of view of 60 degrees: 2 * 2 *
    // tan(30) = 2.31 units.
    const float distance = 2, viewHeight = 2 * distance * std::tan(30.0f * 3.14159265f / 180);
    Texture2D& picture = Pattern(kWidth, kHeight, 6, 255);
    Material& mask = Textured("Unlit/Transparent", &Pattern(32, 32, 8, 200));
    Material& hidden = Textured("Unlit/Texture", &Pattern(16, 16, 3, 255));
    Mesh& face = testing_support::FaceGridMesh(9, 0.6f);
    // Objects of earlier cases stay in the scene, so each case takes a layer of its own, from 10
    // to 14, and its cameras look at that layer alone.
    int layer = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the orthographic cases 1.5 gives 3 units, more than the 2 in view, and 0.8 gives 1.6,
        // which leaves a border where the background must show. Through perspective 1.2 gives 2.31
        // * 1.2 = 2.77.
        const float height = (c.orthographic ? 2.0f : viewHeight) * c.size;
        GameObject& plane =
            Drawn("plane", Quad(height * aspect, height), Textured("Unlit/Texture", &picture), {0, 0, distance}, c.euler);
        // Stands one unit beyond the picture, so it may not show through. That fails if the
        // picture's depths are missing or wrong.
        GameObject& behind = Drawn("behind", Quad(1, 1), hidden, {0.3f, 0.2f, distance + 1});
        GameObject& front = GameObject::Create("mask");
        auto& skinned = front.AddComponent<SkinnedMeshRenderer>();
        skinned.sharedMesh = &face;
        skinned.SetSharedMaterial(&mask);
        skinned.SetBlendShapeWeight(0, 50);
        front.transform().SetPosition({0.2f, -0.1f, distance - 0.5f});
        for (GameObject* go : {&plane, &behind, &front}) go->layer = layer;

        auto& cleared = AssetStore::Create<RenderTexture>(kWidth, kHeight);
        cleared.SetName("cleared by the camera");
        auto& reference = AssetStore::Create<RenderTexture>(kWidth, kHeight);
        reference.SetName("cleared beforehand");
        Camera& clearing = MakeCamera("clearing", c.orthographic, cleared);
        Camera& drawing = MakeCamera("drawing", c.orthographic, reference);
        // Takes the clear out of the camera's hands: it draws on what the target already holds,
        // which makes its result the reference.
        drawing.clearFlags = CameraClearFlags::Nothing;
        for (Camera* camera : {&clearing, &drawing}) {
            // Gives the view 2 units of height, which the picture sizes above count on.
            camera->orthographicSize = 1;
            camera->cullingMask = 1 << layer;
        }
        for (int banded = 0; banded < 2; ++banded) {
            SCOPED_TRACE(banded ? "on the pool" : "on the calling thread");
            SetRenderWorkers(banded ? &pool_ : nullptr);
            for (RenderTexture* target : {&cleared, &reference}) {
                target->Create();
                // A colour and depth unlike the background, so a pixel that is neither cleared nor
                // painted gives itself away.
                target->Clear(true, true, Color(0.9f, 0.5f, 0.1f, 0.6f), 0.25f);  // what the camera replaces
            }
            // Done by hand with the other camera's background colour, so both pictures should end
            // on the same ground.
            reference.Clear(true, true, clearing.backgroundColor);
            clearing.Render();
            drawing.Render();
            auto a = cleared.colorBuffer(), b = reference.colorBuffer();
            EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << "colour";
            auto da = cleared.depthBuffer(), db = reference.depthBuffer();
            ASSERT_EQ(da.size(), db.size());
            EXPECT_EQ(std::memcmp(da.data(), db.data(), da.size() * sizeof(float)), 0) << "depth";
        }
        ++layer;
    }
}
