/*
 * Builds small scenes of known size in memory and checks the static helpers of StickerLoadingTool
 * against figures worked out by hand: bounds and fit ratio, width on screen, layer and vertex
 * count, freeing of loaded assets, image resizing and extension tests. The fixture makes meshes
 * with a chosen box and puts them under parents, so that a test can mix active, inactive, skinned
 * and plain objects and see which of them the recursive helpers visit. The image tests work on
 * real files under the fixture's root() folder, and the extension test needs no engine at all.
 */
#include "backend/sticker_loading_tool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/data/files.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gfx/texture2d.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
// Meshes come from Box and objects from WithMesh or Child. Mesh names matter only in the destroy
// test, where they decide what is kept, and the `extra` vertices only in the vertex count.
class StickerToolTest : public testing_support::EngineTest {
protected:
    // A mesh whose box runs from lo to hi, with `extra` more vertices inside it.
    static Mesh& Box(Vector3 lo, Vector3 hi, const std::string& name = "loaded", int extra = 0) {
        Mesh& mesh = AssetStore::Create<Mesh>(name);
        // Two opposite corners fix the box, and the third vertex is another of its corners, so it
        // closes a triangle without widening the bounds. A mesh thus has 3 + `extra` vertices.
        std::vector<Vector3> v{lo, hi, {lo.x, hi.y, lo.z}};
        // The midpoint lies inside the box, so extra vertices change the count and never the
        // bounds.
        for (int i = 0; i < extra; ++i) v.push_back((lo + hi) * 0.5f);
        mesh.SetVertices(v);
        mesh.SetTriangles({0, 1, 2});
        mesh.RecalculateBounds();
        return mesh;
    }
    // `mesh` may be null, which gives an object with a filter and a renderer but nothing to
    // measure or count.
    static GameObject& WithMesh(const std::string& name, Mesh* mesh, Transform* parent = nullptr) {
        GameObject& go = GameObject::Create(name);
        if (parent) go.transform().SetParent(parent, false);
        go.AddComponent<MeshFilter>().sharedMesh = mesh;
        go.AddComponent<MeshRenderer>();
        return go;
    }
    static GameObject& Child(const std::string& name, Transform& parent) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetParent(&parent, false);
        return go;
    }
};
}  // namespace

TEST_F(StickerToolTest, FitRatioScalesOnlyWhenEverySideIsOutOfRange) {
    struct Case {
        Vector3 size;
        float min, max, ratio;
    };
    for (const Case& c : {Case{{0.005f, 0.005f, 0}, 0.01f, 2, 2}, Case{{3, 0.5f, 3}, 0.1f, 2, 1},
                          Case{{4, 5, 8}, 0.1f, 2, 0.25f}, Case{{0.01f, 0.02f, 0.04f}, 0.03f, 0.08f, 1},
                          Case{{0, 0, 0}, 0.01f, 2, 1}}) {
        SCOPED_TRACE(std::to_string(c.size.x) + "x" + std::to_string(c.size.y) + "x" +
                     std::to_string(c.size.z));
        // The box is centred on the object because the object's own position counts towards the
        // bounds; a box off to one side would come out larger than c.size. The zero case uses an
        // object with no mesh at all.
        GameObject& model = c.size == Vector3{} ? GameObject::Create("empty")
                                                : WithMesh("model", &Box(c.size * -0.5f, c.size * 0.5f));
        EXPECT_EQ(StickerLoadingTool::GetBoundsOfObject(model.transform()).size(), c.size);
        EXPECT_FLOAT_EQ(StickerLoadingTool::getFitRatio(model.transform(), c.min, c.max, nullptr, false),
                        c.ratio);
        GameObject::DestroyImmediate(&model);
    }
}

// The far box spans 4 to 5 in x and 1 to 2 in y and z, the skinned one 0 to 1 in x and z and -3 to
// 0 in y. Together they run from (0, -3, 0) to (5, 2, 2), which is a size of (5, 5, 2) and a
// centre of (2.5, -0.5, 1).
TEST_F(StickerToolTest, BoundsHoldTheObjectAndItsActiveRenderersAndPlaceTheDisplay) {
    GameObject& root = GameObject::Create("root");
    root.transform().SetPosition({0, 0, 0});
    WithMesh("far", &Box({4, 1, 1}, {5, 2, 2}), &root.transform());
    // If inactive objects were counted, this box would pull the minimum down to -50 on each axis.
    WithMesh("hidden", &Box({-50, -50, -50}, {-40, -40, -40}), &root.transform()).SetActive(false);
    GameObject& skinned = Child("skinned", root.transform());
    skinned.AddComponent<SkinnedMeshRenderer>().sharedMesh = &Box({0, -3, 0}, {1, 0, 1});
    GameObject& display = GameObject::Create("display");
    display.transform().SetPosition({9, 9, 9});

    Bounds box = StickerLoadingTool::GetBoundsOfObject(root.transform());
    EXPECT_EQ(box.min(), Vector3(0, -3, 0)) << "the object's own position is inside";
    EXPECT_EQ(box.max(), Vector3(5, 2, 2));

    // The display object is always scaled to the size of the bounds, but moved to their centre
    // only when the last argument is true. The starting position (9, 9, 9) makes an unwanted move
    // visible. The range 0.1 to 50 holds these sides, so the ratio is 1 here.
    StickerLoadingTool::getFitRatio(root.transform(), 0.1f, 50, &display, false);
    EXPECT_EQ(display.transform().position(), Vector3(9, 9, 9));
    EXPECT_EQ(display.transform().localScale(), Vector3(5, 5, 2));
    StickerLoadingTool::getFitRatio(root.transform(), 0.1f, 50, &display, true);
    EXPECT_EQ(display.transform().position(), Vector3(2.5f, -0.5f, 1));

    // With no renderer the bounds shrink to a point at the object's position, not at the world
    // origin, and the ratio falls back to 1.
    GameObject& bare = GameObject::Create("bare");
    bare.transform().SetPosition({1, 2, 3});
    Bounds none = StickerLoadingTool::GetBoundsOfObject(bare.transform());
    EXPECT_EQ(none.center, Vector3(1, 2, 3));
    EXPECT_EQ(none.size(), Vector3(0, 0, 0));
    EXPECT_EQ(StickerLoadingTool::getFitRatio(bare.transform(), 0.01f, 2, nullptr, false), 1.0f);
}

// The result is the width in pixels of the box's cross-section through its centre, or -1 once that
// touches the screen's edge. Horizontally the sides decide: a centre at 79 with extent 20 ends at
// 99 and gives 40, while 80 ends at 100, exactly on the edge, and gives -1. Vertically the centre
// decides: an extent of 1000 around y = 0 still gives 40, but a centre at y = 50 or -50 gives -1.
TEST_F(StickerToolTest, ScreenWidthOfTheMiddleRectangleOrMinusOneAtTheEdge) {
    // Screen settings are static, so the width and height are kept here to be put back at the end.
    const int w = Screen::width(), h = Screen::height();
    Screen::Configure(200, 100, 160);
    // One world unit is one pixel; the screen's centre is at (0, 0).
    GameObject& cameraObject = GameObject::Create("camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.orthographic = true;
    // This is half the height of the view: 2 * 50 units over 100 pixels gives the one-to-one
    // scale, with x visible from -100 to 100 and y from -50 to 50.
    camera.orthographicSize = 50;
    struct Case {
        Vector3 center, extents;
        float width;
    };
    for (const Case& c : {Case{{0, 0, 10}, {20, 5, 3}, 40}, Case{{0, 0, 10}, {20, 1000, 3}, 40},
                          Case{{79, 0, 10}, {20, 5, 3}, 40}, Case{{80, 0, 10}, {20, 5, 3}, -1},
                          Case{{-80, 0, 10}, {20, 5, 3}, -1}, Case{{0, 50, 10}, {20, 5, 3}, -1},
                          Case{{0, -50, 10}, {20, 5, 3}, -1}, Case{{-79, 0, 10}, {20, 5, 3}, 40}}) {
        // Bounds takes the full size, hence the doubling of the extents.
        Bounds b(c.center, c.extents * 2);
        EXPECT_NEAR(StickerLoadingTool::ToScreenSpace(b, camera), c.width, 1e-3)
            << c.center.x << "," << c.center.y << " extents " << c.extents.x;
    }
    // The overload for a transform measures the object first. The mesh is 20 wide, so at x = 95 it
    // reaches from 85 to 105, past the edge at 100, and the answer is -1.
    GameObject& model = WithMesh("model", &Box({-10, -1, -1}, {10, 1, 1}));
    model.transform().SetPosition({0, 0, 10});
    EXPECT_NEAR(StickerLoadingTool::ToScreenSpace(model.transform(), camera), 20, 1e-3);
    model.transform().SetPosition({95, 0, 10});
    EXPECT_EQ(StickerLoadingTool::ToScreenSpace(model.transform(), camera), -1);
    Screen::Configure(w, h, Screen::dpi());
}

// The count is 5 for the root plus 7 for the skinned child, 12 in all; the null mesh adds nothing.
// An inactive object ends the descent, so its own 103 vertices and those of the child below it are
// left out, and both keep layer 0.
TEST_F(StickerToolTest, LayerAndVertexCountSkipInactiveChildren) {
    GameObject& root = WithMesh("root", &Box({0, 0, 0}, {1, 1, 1}, "a", 2));  // 5 vertices
    GameObject& active = Child("active", root.transform());
    active.AddComponent<SkinnedMeshRenderer>().sharedMesh = &Box({0, 0, 0}, {1, 1, 1}, "b", 4);  // 7
    WithMesh("no mesh", nullptr, &active.transform());
    GameObject& inactive = WithMesh("inactive", &Box({0, 0, 0}, {1, 1, 1}, "c", 100), &root.transform());
    inactive.SetActive(false);
    // This object is not switched off itself. It is skipped only because its parent is, which
    // shows that the walk stops at the parent.
    GameObject& under =
        WithMesh("under inactive", &Box({0, 0, 0}, {1, 1, 1}, "d", 100), &inactive.transform());

    EXPECT_EQ(StickerLoadingTool::recursiveVertecCount(root.transform()), 12);
    StickerLoadingTool::recursiveChangeLayer(root.transform(), 9);
    EXPECT_EQ(root.layer, 9);
    EXPECT_EQ(active.layer, 9);
    EXPECT_EQ(active.transform().GetChild(0)->gameObject().layer, 9);
    EXPECT_EQ(inactive.layer, 0);
    EXPECT_EQ(under.layer, 0);
}

// Each object sets up one rule of the cleanup: built-in meshes, head meshes, the head texture and
// render textures survive, as does whatever hangs on an inactive object, while other meshes,
// textures, materials and clips on active objects are destroyed. The Ref handles turn false when
// their object is destroyed, so they can be tested after the call, when a plain reference would
// dangle.
TEST_F(StickerToolTest, DestroyFreesWhatTheLoaderMadeAndKeepsSharedAssets) {
    GameObject& root = WithMesh("model", &Primitives::Cube());
    Texture2D& diffuse = AssetStore::Create<Texture2D>(2, 2);
    Texture2D& head = AssetStore::Create<Texture2D>(2, 2);
    // The name is what saves this texture; diffuse is made the same way and is destroyed.
    head.SetName("MaskBuilder_head_texture");
    RenderTexture& live = AssetStore::Create<RenderTexture>(2, 2);
    Material& material = AssetStore::Create<Material>("Unlit/Texture");
    material.SetTexture("_MainTex", &diffuse);
    // The second slot checks that a texture found twice in a material does no harm when it is
    // freed.
    material.SetTexture("_DetailTex", &diffuse);  // the same texture twice
    material.SetTexture("_HeadTex", &head);
    material.SetTexture("_LiveTex", &live);
    root.GetComponent<MeshRenderer>()->SetSharedMaterial(&material);

    Ref<Mesh> loaded = &Box({0, 0, 0}, {1, 1, 1});
    WithMesh("part", loaded.get(), &root.transform());
    // Mixed case on purpose: for a mesh filter this name still counts as a head mesh, whereas the
    // skinned "Head_Shape" below does not and is destroyed.
    Ref<Mesh> headShape = &Box({0, 0, 0}, {1, 1, 1}, "Head_Shape_New");
    WithMesh("head", headShape.get(), &root.transform());

    GameObject& skinA = Child("skin a", root.transform());
    Ref<Mesh> skinHead = &Box({0, 0, 0}, {1, 1, 1}, "head_shape");
    skinA.AddComponent<SkinnedMeshRenderer>().sharedMesh = skinHead;
    GameObject& skinB = Child("skin b", root.transform());
    Ref<Mesh> skinOther = &Box({0, 0, 0}, {1, 1, 1}, "Head_Shape");
    auto& smr = skinB.AddComponent<SkinnedMeshRenderer>();
    smr.sharedMesh = skinOther;
    Material& skinMaterial = AssetStore::Create<Material>("Unlit/Texture");
    smr.SetSharedMaterial(&skinMaterial);
    // The skinned renderer's materials are taken instead of the mesh renderer's.
    skinB.AddComponent<MeshFilter>();
    Material& unused = AssetStore::Create<Material>("Unlit/Texture");
    skinB.AddComponent<MeshRenderer>().SetSharedMaterial(&unused);

    auto clip = [](const char* name) {
        auto& c = AssetStore::Create<AnimationClip>(name);
        c.legacy = true;
        return &c;
    };
    Ref<AnimationClip> animated = clip("walk"), pivoted = clip("spin"), hidden = clip("hidden");
    root.AddComponent<Animation>().AddClip(animated.get(), "walk");
    // A clip on an object with this name is kept, unlike the one on the root, although both
    // objects are active.
    Child("x_defaultAnimationPivot", root.transform())
        .AddComponent<Animation>()
        .AddClip(pivoted.get(), "spin");
    GameObject& inactive = WithMesh("inactive", &Box({0, 0, 0}, {1, 1, 1}), &root.transform());
    inactive.AddComponent<Animation>().AddClip(hidden.get(), "hidden");
    Ref<Mesh> inactiveMesh = inactive.GetComponent<MeshFilter>()->sharedMesh;
    inactive.SetActive(false);

    Ref<Mesh> cube = root.GetComponent<MeshFilter>()->sharedMesh;
    // These handles have to be taken before the call, while the objects still exist.
    Ref<Texture2D> diffuseRef = &diffuse, headRef = &head;
    Ref<RenderTexture> liveRef = &live;
    Ref<Material> materialRef = &material, skinMaterialRef = &skinMaterial, unusedRef = &unused;

    StickerLoadingTool::recursiveDestroyTextures(root.transform());

    EXPECT_TRUE(cube) << "built-in mesh kept";
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(headShape) << "head meshes are matched in lower case for mesh filters";
    EXPECT_TRUE(skinHead);
    EXPECT_FALSE(skinOther) << "exact case for skinned meshes";
    EXPECT_FALSE(diffuseRef);
    EXPECT_TRUE(headRef);
    EXPECT_TRUE(liveRef) << "only plain 2D textures";
    EXPECT_FALSE(materialRef);
    EXPECT_FALSE(skinMaterialRef);
    EXPECT_TRUE(unusedRef);
    EXPECT_FALSE(animated);
    EXPECT_TRUE(pivoted);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(inactiveMesh);
}

namespace {
// Writes a w x h gradient as PNG or JPEG. The colour channels are bytes, so the pattern repeats
// every 256 pixels. The ASSERT leaves only this helper, so after a failed write the calling test
// runs on.
void WriteImage(const std::filesystem::path& path, int w, int h, bool png = true) {
    auto& t = AssetStore::Create<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.SetPixel32(x, y, Color32{uint8_t(x), uint8_t(y), 90, 255});
    auto bytes = png ? EncodeToPNG(t) : EncodeToJPG(t);
    // The texture is freed at once because the images go up to 3000 x 2001 pixels.
    Object::DestroyImmediate(&t);
    ASSERT_TRUE(files::WriteFileAtomic(path, bytes));
}
}  // namespace

// The width is fitted to the limit first, then the height if it is still too large, and odd or
// fractional results end on an even number. A limit of -1 acts as 1024: 700 / 1100 * 1024 = 651.6,
// which becomes 652. The format of the output follows the target's extension, and ".PNG" in
// capitals is accepted here.
TEST_F(StickerToolTest, CompressTextureKeepsSidesWithinTheLimitAndEven) {
    struct Case {
        int w, h, limit;
        const char* out;
        int outW, outH;
    };
    // 2001 / 3000 * 1024 = 683.008 -> 684; 600 x 900 -> 512 x 768 -> 341.33 -> 342 x 512; the second
    // resize works on the first one's result (100 x 300 -> 64 x 192 -> 21.33 -> 22 x 64).
    for (const Case& c : {Case{3000, 2001, 1024, "a.png", 1024, 684}, Case{600, 900, 512, "b.PNG", 342, 512},
                          Case{100, 300, 64, "c.jpg", 22, 64}, Case{1100, 700, -1, "d.jpeg", 1024, 652}}) {
        SCOPED_TRACE(c.out);
        auto source = root() / "source.png";
        WriteImage(source, c.w, c.h);
        auto target = root() / c.out;
        std::string error;
        ASSERT_TRUE(StickerLoadingTool::CompressTexture(target, source, c.limit, &error)) << error;
        auto bytes = files::ReadFile(target);
        ASSERT_TRUE(bytes);
        // Looking for "jp" covers both .jpg and .jpeg.
        EXPECT_EQ(DetectImageType(*bytes), std::string(c.out).find("jp") != std::string::npos
                                               ? ImageFileType::Jpeg
                                               : ImageFileType::Png);
        DecodedImage image = DecodeImage(*bytes);
        ASSERT_TRUE(image) << image.error;
        EXPECT_EQ(image.width, c.outW);
        EXPECT_EQ(image.height, c.outH);
    }
}

// An image that needs no resizing is copied as it is, so a JPEG does not lose quality by being
// encoded again. An unsupported target extension or a missing source returns false and leaves no
// target file.
TEST_F(StickerToolTest, CompressTextureCopiesSmallImagesAndRefusesOtherTargets) {
    auto png = root() / "small.png";
    WriteImage(png, 800, 600);
    auto target = root() / "copy.png";
    // An older file at the target has to be replaced, not kept or appended to.
    files::WriteFileAtomic(target, std::string_view("old"));
    ASSERT_TRUE(StickerLoadingTool::CompressTexture(target, png));
    EXPECT_EQ(files::ReadFile(target), files::ReadFile(png)) << "copied byte for byte";

    auto jpg = root() / "small.jpg";
    // Both sides are exactly 1024, and the image still counts as small.
    WriteImage(jpg, 1024, 1024, false);
    ASSERT_TRUE(StickerLoadingTool::CompressTexture(root() / "same.jpg", jpg));
    EXPECT_EQ(files::ReadFile(root() / "same.jpg"), files::ReadFile(jpg));

    EXPECT_FALSE(StickerLoadingTool::CompressTexture(root() / "x.gif", png));
    EXPECT_FALSE(std::filesystem::exists(root() / "x.gif"));
    EXPECT_FALSE(StickerLoadingTool::CompressTexture(root() / "y.png", root() / "missing.png"));
    EXPECT_FALSE(std::filesystem::exists(root() / "y.png"));
}

// Extensions match with or without the leading dot, but only in lower case, so ".PNG" is no kind
// at all. A GIF is not counted as a texture or image, and IsImage is held to the same answers as
// IsTexture.
TEST(StickerToolKinds, ExtensionTestsAreExactAndCaseSensitive) {
    struct Case {
        const char* ext;
        bool texture, png, jpg, gif, video;
    };
    for (const Case& c :
         {Case{".png", true, true, false, false, false}, Case{"png", true, true, false, false, false},
          Case{".jpeg", true, false, true, false, false}, Case{"jpg", true, false, true, false, false},
          Case{".PNG", false, false, false, false, false}, Case{".GIF", false, false, false, false, false},
          Case{".gif", false, false, false, true, false}, Case{"mp4", false, false, false, false, true},
          Case{".MP4", false, false, false, false, false}, Case{"", false, false, false, false, false}}) {
        EXPECT_EQ(StickerLoadingTool::IsTexture(c.ext), c.texture) << c.ext;
        EXPECT_EQ(StickerLoadingTool::IsImage(c.ext), c.texture) << c.ext;
        EXPECT_EQ(StickerLoadingTool::IsPNG(c.ext), c.png) << c.ext;
        EXPECT_EQ(StickerLoadingTool::IsJPG(c.ext), c.jpg) << c.ext;
        EXPECT_EQ(StickerLoadingTool::isGif(c.ext), c.gif) << c.ext;
        EXPECT_EQ(StickerLoadingTool::isVideo(c.ext), c.video) << c.ext;
    }
}
