/*
 * Exercises painting on a textured sheet in a scene, from the blending of one texel up to a finger
 * stroke on the screen. The fixture builds a quad that can be both drawn and hit, and its tests
 * add layers and painters to it. A painter writes to the layer it targets, the layer shows its
 * working texture through a slot of the shared material, and the tests read texels back from that
 * texture. A state is stored before a stroke, so that undo has the earlier content to return to.
 * The screen tests drive the longest path, from touches through a camera and a connector to the
 * sheet.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/canvas.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/event_system.h"
#include "engine/paint/blend_mode.h"
#include "engine/paint/hit_connector.h"
#include "engine/paint/hit_screen.h"
#include "engine/paint/paint_decal.h"
#include "engine/paint/paint_fill.h"
#include "engine/paint/paint_sphere.h"
#include "engine/paint/paint_sphere_blur.h"
#include "engine/paint/paint_surface.h"
#include "engine/paint/paintable_texture.h"
#include "engine/physics/mesh_collider.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Side of the test layers in texels. On the unit quad one texel is 1/16 = 0.0625 wide, the measure
// behind the radii chosen below.
constexpr int kSide = 16;

// A unit square in the XY plane around the origin, facing -Z, uv (0, 0) at its bottom left and
// (1, 1) at its top right: texel (x, y) of a 16 x 16 layer lies at ((x + 0.5) / 16 - 0.5, (y + 0.5) / 16 - 0.5).
Mesh& Quad() {
    // The corners run bottom left, top left, top right, bottom right, and the uv arrays follow the
    // same order. A change to one array has to be made in the others too.
    Mesh& mesh = AssetStore::Create<Mesh>("quad");
    mesh.SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
    mesh.SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // The second channel spans only the lower left quarter of the texture, so the two channels
    // give the same point on the sheet different texels.
    mesh.SetUV2({{0, 0}, {0, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}});
    // The winding sets the facing: for 0, 1, 2 the edges (0, 1, 0) and (1, 1, 0) have the cross
    // product (0, 0, -1). Reversing the order would turn the front to +Z.
    mesh.SetTriangles({0, 1, 2, 0, 2, 3});
    mesh.RecalculateNormals();
    return mesh;
}

// Centre of a texel in the sheet's local space, found by undoing the uv mapping of the quad. Texel
// (8, 8) gives 8.5 / 16 - 0.5 = 0.03125 on both axes. It is a world point only while the sheet
// stays at the origin, unturned.
Vector3 TexelPoint(int x, int y) {
    return {(static_cast<float>(x) + 0.5f) / kSide - 0.5f, (static_cast<float>(y) + 0.5f) / kSide - 0.5f, 0};
}

// Reads the layer's content straight from its colour buffer, four bytes per texel, row after row.
// In a layer 16 wide, texel (3, 2) starts at byte (2 * 16 + 3) * 4 = 140. There is no range check,
// so x and y must lie inside the layer.
Color32 Texel(const PaintableTexture& layer, int x, int y) {
    auto pixels = layer.Current()->colorBuffer();
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * layer.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Scene shared by the painting tests: one sheet whose filter and collider use the same mesh, so
// what is drawn and what is hit agree.
class PaintTest : public testing_support::EngineTest {
protected:
    PaintTest() {
        GameObject& go = GameObject::Create("sheet");
        mesh = &Quad();
        go.AddComponent<MeshFilter>().sharedMesh = mesh;
        auto& renderer = go.AddComponent<MeshRenderer>();
        // Kept in a member because a layer binds its texture here, and the tests look the binding
        // up again by slot name.
        material = &AssetStore::Create<Material>("Unlit/Texture");
        renderer.SetSharedMaterial(material);
        go.AddComponent<MeshCollider>().sharedMesh = mesh;
        sheet = &go;
    }
    // Adds an active layer of kSide x kSide to the sheet. The fields are filled in before
    // Activate, which builds the working texture from them. The check is an EXPECT because a gtest
    // ASSERT returns from the function without a value, which a function returning a reference
    // cannot do.
    PaintableTexture& Layer(const std::string& slot, Color start = Color(1, 1, 1, 1)) {
        auto& layer = sheet->AddComponent<PaintableTexture>();
        layer.slot = slot;
        layer.width = layer.height = kSide;
        layer.startingColor = start;
        EXPECT_TRUE(layer.Activate());
        return layer;
    }
    // Puts each painter on an object of its own, so several can aim at one layer with different
    // settings. Only the target is set; colour, radius and the like keep their defaults until the
    // test changes them.
    template <class P>
    P& MakePainter(PaintableTexture& layer) {
        GameObject& go = GameObject::Create("painter");
        auto& painter = go.AddComponent<P>();
        painter.target = &layer;
        return painter;
    }
    GameObject* sheet = nullptr;
    Mesh* mesh = nullptr;
    Material* material = nullptr;
};

// Feeds single texels to the blend function, without a scene, so a wrong result points at the
// arithmetic and not at the choice of texels.
TEST(BlendModeTest, EachModeMeetsATexelAsDocumented) {
    struct Case {
        const char* name;
        paint::BlendMode mode;
        Color32 dst;
        Color src;
        float strength;
        Color32 expected;
    };
    // Half values round up: opaque red at strength 0.5 over opaque blue gives 255 * 0.5 = 127.5,
    // stored as 128. Over a fully transparent texel the red stays 255 and only alpha becomes 128,
    // because a colour without alpha must not darken the result. Erase scales alpha alone, here
    // from 200 to 100. A strength of 7 counts as 1.
    const Case cases[] = {
        {"over opaque, full", paint::BlendMode::AlphaBlend, {0, 0, 255, 255}, {1, 0, 0, 1}, 1, {255, 0, 0, 255}},
        {"over opaque, half", paint::BlendMode::AlphaBlend, {0, 0, 255, 255}, {1, 0, 0, 1}, 0.5f, {128, 0, 128, 255}},
        {"over transparent keeps the colour", paint::BlendMode::AlphaBlend, {0, 0, 0, 0}, {1, 0, 0, 1}, 0.5f, {255, 0, 0, 128}},
        {"colour alpha counts", paint::BlendMode::AlphaBlend, {0, 0, 0, 0}, {0, 1, 0, 0.5f}, 1, {0, 255, 0, 128}},
        {"erase full", paint::BlendMode::Erase, {10, 20, 30, 255}, {1, 1, 1, 1}, 1, {10, 20, 30, 0}},
        {"erase half", paint::BlendMode::Erase, {10, 20, 30, 200}, {1, 1, 1, 1}, 0.5f, {10, 20, 30, 100}},
        {"replace full takes alpha too", paint::BlendMode::Replace, {255, 255, 255, 255}, {0, 0, 0, 0}, 1, {0, 0, 0, 0}},
        {"replace half", paint::BlendMode::Replace, {0, 0, 0, 0}, {1, 1, 1, 1}, 0.5f, {128, 128, 128, 128}},
        {"zero strength leaves it", paint::BlendMode::Replace, {1, 2, 3, 4}, {1, 1, 1, 1}, 0, {1, 2, 3, 4}},
        {"strength is clamped", paint::BlendMode::AlphaBlend, {0, 0, 255, 255}, {1, 0, 0, 1}, 7, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        // BlendTexel changes the texel in place, so each case works on its own copy of dst.
        uint8_t texel[4] = {c.dst.r, c.dst.g, c.dst.b, c.dst.a};
        paint::BlendTexel(c.mode, texel, c.src, c.strength);
        // The extra parentheses keep the preprocessor from taking the commas inside the braces for
        // separators between macro arguments.
        EXPECT_EQ((Color32{texel[0], texel[1], texel[2], texel[3]}), c.expected) << c.name;
    }
}

// The starting texture is multiplied by the starting colour: with red, the white half becomes
// (255, 0, 0) and the blue half (0, 0, 0), both opaque.
TEST_F(PaintTest, ActivateBindsTheWorkingTextureFromStartTextureAndColour) {
    auto& start = AssetStore::Create<Texture2D>(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) start.SetPixel32(x, y, x < kSide / 2 ? Color32{255, 255, 255, 255} : Color32{0, 0, 255, 255});
    auto& layer = sheet->AddComponent<PaintableTexture>();
    layer.slot = "_FLayerTex";
    layer.width = layer.height = kSide;
    layer.startingTexture = &start;
    layer.startingColor = Color(1, 0, 0, 1);
    // An ASSERT, since without a working texture the reads below would have nothing to read.
    ASSERT_TRUE(layer.Activate());
    EXPECT_EQ(material->GetTexture("_FLayerTex"), layer.Current());
    EXPECT_EQ(Texel(layer, 0, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(Texel(layer, kSide - 1, 0), (Color32{0, 0, 0, 255}));
    // Activating again keeps the content, and a new starting texture only counts for a clear.
    MakePainter<PaintFill>(layer).PaintAt({}, 1);
    // Taking the starting texture away while the layer is active must leave the white fill in
    // place. The colour alone is left for the next clear.
    layer.startingTexture = {};
    ASSERT_TRUE(layer.Activate());
    EXPECT_EQ(Texel(layer, 0, 0), (Color32{255, 255, 255, 255}));
    // Clear rebuilds from the present starting values. The last column was black at first and is
    // red now, which shows that the old picture no longer takes part.
    layer.Clear();
    EXPECT_EQ(Texel(layer, kSide - 1, 0), (Color32{255, 0, 0, 255}));
}

TEST_F(PaintTest, SpherePaintsExactlyTheTexelsWithinItsRadiusOfTheSurfacePoint) {
    auto& layer = Layer("_FLayerTex", Color(0, 0, 0, 0));
    auto& sphere = MakePainter<PaintSphere>(layer);
    sphere.color = Color(1, 0, 0, 1);
    // 0.2 is 3.2 texels, so the disc holds the 37 texels whose offsets satisfy dx * dx + dy * dy
    // <= 10. The next possible sum is 13, or 0.225 away, so no texel lies near enough to the rim
    // for rounding to decide.
    sphere.radius = 0.2f;
    // The sheet moved and turned: the sphere works in world space.
    sheet->transform().SetPosition({3, 0, 0});
    sheet->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    // Taken after the sheet was placed and turned; computed earlier, the point would belong to the
    // old pose and miss the surface.
    const Vector3 centre = sheet->transform().TransformPoint(TexelPoint(4, 9));
    sphere.PaintAt(centre, 1);
    int painted = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Distances may be measured in local space because the sheet is only moved and turned,
            // not scaled, which leaves lengths as they are in the world.
            const bool inside = (TexelPoint(x, y) - TexelPoint(4, 9)).magnitude() <= 0.2f;
            const Color32 texel = Texel(layer, x, y);
            EXPECT_EQ(texel, (inside ? Color32{255, 0, 0, 255} : Color32{0, 0, 0, 0})) << x << "," << y;
            painted += inside;
        }
    // Guards the loop itself: if the expected disc were empty, the comparisons above would pass on
    // a blank layer.
    EXPECT_GT(painted, 20);
    // A point off the surface paints nothing; no target paints nothing.
    sphere.PaintAt({3, 5, 0}, 1);
    sphere.target = {};
    sphere.PaintAt(centre, 1);
    EXPECT_EQ(Texel(layer, 0, 0), (Color32{0, 0, 0, 0}));
}

// A fill takes no notice of the point it is given, so an empty one will do. The three texels lie
// far apart, and the half opacity over a transparent layer shows up in alpha alone: 128 with full
// green.
TEST_F(PaintTest, FillCoversTheLayerAndFillOnceUsesItsTexture) {
    auto& layer = Layer("_SLayerTex", Color(0, 0, 0, 0));
    auto& fill = MakePainter<PaintFill>(layer);
    fill.color = Color(0, 1, 0, 1);
    fill.opacity = 0.5f;
    fill.PaintAt({}, 1);
    for (auto [x, y] : {std::pair{0, 0}, {15, 15}, {7, 3}}) {
        EXPECT_EQ(Texel(layer, x, y), (Color32{0, 255, 0, 128}));
    }
    auto& picture = AssetStore::Create<Texture2D>(kSide, kSide);
    // One blue texel is set, and the others stay transparent. That makes the two checks below
    // differ: one finds the picture's blue, the other finds the earlier green gone.
    picture.SetPixel32(2, 3, {0, 0, 255, 255});
    // White at full opacity leaves the picture's own values unchanged.
    fill.color = Color(1, 1, 1, 1);
    fill.opacity = 1;
    // Replace is what lets transparent picture texels clear the layer. With AlphaBlend they would
    // leave the green underneath as it was.
    fill.blendMode = paint::BlendMode::Replace;
    fill.FillOnce(&picture);
    EXPECT_EQ(Texel(layer, 2, 3), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(Texel(layer, 0, 0), (Color32{0, 0, 0, 0}));
}

TEST_F(PaintTest, BlurSoftensInsideTheSphereOnly) {
    auto& layer = Layer("_FLayerTex", Color(0, 0, 0, 1));
    auto& fill = MakePainter<PaintFill>(layer);
    fill.color = Color(1, 1, 1, 1);
    auto& picture = AssetStore::Create<Texture2D>(kSide, kSide);
    // A hard step from white to black between columns 7 and 8, the only place where a blur has
    // anything to change.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) picture.SetPixel32(x, y, x < 8 ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 255});
    fill.blendMode = paint::BlendMode::Replace;
    fill.FillOnce(&picture);
    auto& blur = MakePainter<PaintSphereBlur>(layer);
    // 0.15 is 2.4 texels around texel (8, 8), enough to take in both sides of the step in row 8.
    // Row 0 lies 8 texels away, so its step has to stay sharp.
    blur.radius = 0.15f;
    blur.sigma = 1;
    blur.PaintAt(TexelPoint(8, 8), 1);
    // Beside the edge inside the sphere the step is softened; far from it nothing changed.
    EXPECT_LT(Texel(layer, 7, 8).r, 255);
    EXPECT_GT(Texel(layer, 8, 8).r, 0);
    EXPECT_EQ(Texel(layer, 7, 0).r, 255);
    EXPECT_EQ(Texel(layer, 8, 0).r, 0);
}

// Each step: an action and the fill colour painted after it; then whether undo and redo are
// possible and which colour the layer shows.
TEST_F(PaintTest, UndoAndRedoFollowTheStateStack) {
    enum class Do { Store, Undo, Redo };
    // One action with the stroke that may follow it, and the state expected after both.
    struct Step {
        Do action;
        // Zero can stand for no stroke because the layer starts at red 0 and no case paints that
        // value.
        int paint;  // 0 none, else that red value
        bool canUndo, canRedo;
        uint8_t shows;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // In the long case the states before the undos are 0, 10 and 20, with 30 on show. The first
    // undo has to keep 30 as well, or redo could not return to it. Storing again at 10 drops 20
    // and 30, so after the stroke of 40 the undos give 10 and 0, and the redos 10 and 40.
    const std::vector<Case> cases = {
        {"nothing stored", {{Do::Undo, 0, false, false, 0}, {Do::Redo, 0, false, false, 0}}},
        {"store, paint, undo, redo",
         {{Do::Store, 10, true, false, 10}, {Do::Undo, 0, false, true, 0}, {Do::Redo, 0, true, false, 10}}},
        {"three strokes, two undos, a new stroke drops redo",
         {{Do::Store, 10, true, false, 10},
          {Do::Store, 20, true, false, 20},
          {Do::Store, 30, true, false, 30},
          {Do::Undo, 0, true, true, 20},
          {Do::Undo, 0, true, true, 10},
          {Do::Store, 40, true, false, 40},
          {Do::Undo, 0, true, true, 10},
          {Do::Undo, 0, false, true, 0},
          {Do::Redo, 0, true, true, 10},
          {Do::Redo, 0, true, false, 40}}},
        {"undo past the oldest does nothing",
         {{Do::Store, 10, true, false, 10}, {Do::Undo, 0, false, true, 0}, {Do::Undo, 0, false, true, 0}}},
    };
    for (const Case& c : cases) {
        // A new layer per case, so that no states carry over from the one before.
        auto& layer = Layer("_FLayerTex", Color(0, 0, 0, 1));
        auto& fill = MakePainter<PaintFill>(layer);
        fill.blendMode = paint::BlendMode::Replace;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            // The store comes before the stroke, so the state holds the content as it was without
            // that stroke, and undo returns to it.
            if (s.action == Do::Store) layer.StoreState();
            if (s.action == Do::Undo) layer.Undo();
            if (s.action == Do::Redo) layer.Redo();
            if (s.paint) {
                // Dividing by 255 lets the value come back as the same byte, so shows can be
                // compared exactly.
                fill.color = Color(s.paint / 255.0f, 0, 0, 1);
                fill.PaintAt({}, 1);
            }
            EXPECT_EQ(layer.CanUndo(), s.canUndo) << c.name << " step " << i;
            EXPECT_EQ(layer.CanRedo(), s.canRedo) << c.name << " step " << i;
            EXPECT_EQ(Texel(layer, 5, 5).r, s.shows) << c.name << " step " << i;
        }
        // The next case uses the same slot on the same sheet, so this layer has to be gone at once
        // and not at some later point of the frame.
        Object::DestroyImmediate(&layer);
    }
}

TEST_F(PaintTest, PastTheLimitTheOldestStateGoes) {
    auto& layer = Layer("_FLayerTex", Color(0, 0, 0, 1));
    // Set before the first store, so the limit holds for each of the five. The stores take 0, 10,
    // 20, 30 and 40, of which 20, 30 and 40 remain, with 50 on show.
    layer.stateLimit = 3;
    auto& fill = MakePainter<PaintFill>(layer);
    fill.blendMode = paint::BlendMode::Replace;
    for (int i = 1; i <= 5; ++i) {
        layer.StoreState();
        fill.color = Color(i * 10 / 255.0f, 0, 0, 1);
        fill.PaintAt({}, 1);
    }
    EXPECT_EQ(layer.stateCount(), 3);
    int undos = 0;
    // The first undo adds 50 as a state, which pushes 20 out, and shows 40. The second shows 30,
    // now the oldest, and the loop ends.
    while (layer.CanUndo()) {
        layer.Undo();
        ++undos;
    }
    // The newest content took a place of its own: 50 is kept, then 40 and 30 remain.
    EXPECT_EQ(undos, 2);
    EXPECT_EQ(Texel(layer, 0, 0).r, 30);
    while (layer.CanRedo()) layer.Redo();
    EXPECT_EQ(Texel(layer, 0, 0).r, 50);
}

TEST_F(PaintTest, ClearingOneLayerKeepsTheOthersAndEveryBinding) {
    auto& first = Layer("_FLayerTex", Color(0, 0, 0, 0));
    auto& second = Layer("_SLayerTex", Color(0, 0, 0, 0));
    // Both layers get a stored state and a white fill, so any effect of clearing the second on the
    // first would be visible.
    for (PaintableTexture* layer : {&first, &second}) {
        auto& fill = MakePainter<PaintFill>(*layer);
        layer->StoreState();
        fill.PaintAt({}, 1);
    }
    // Clear resets the picture and ClearStates empties the undo stack. Both are called because a
    // reset picture with old states could still be undone.
    second.Clear();
    second.ClearStates();
    EXPECT_EQ(Texel(second, 3, 3), (Color32{0, 0, 0, 0}));
    EXPECT_FALSE(second.CanUndo());
    EXPECT_EQ(Texel(first, 3, 3), (Color32{255, 255, 255, 255}));
    EXPECT_TRUE(first.CanUndo());
    EXPECT_EQ(material->GetTexture("_FLayerTex"), first.Current());
    EXPECT_EQ(material->GetTexture("_SLayerTex"), second.Current());
    // Storing every active layer at once.
    PaintStates::StoreAllActive();
    // The second layer had no states left, so being able to undo again can only come from the call
    // that stores every active layer.
    EXPECT_TRUE(second.CanUndo());
}

TEST_F(PaintTest, SurfaceKnowsEachTexelsTriangleAndGrowsOneTexelOfBorder) {
    // The quad's uvs over the left half of the texture only.
    Mesh& half = AssetStore::Create<Mesh>("half");
    // The same corner positions as the sheet with u halved, so 8 columns of texels span the full
    // width of the square.
    half.SetVertices(mesh->vertices());
    half.SetUV({{0, 0}, {0, 1}, {0.5f, 1}, {0.5f, 0}});
    half.SetTriangles({0, 1, 2, 0, 2, 3});
    PaintSurface surface(half, kSide, kSide, 0);
    // The diagonal runs from uv (0, 0) to (0.5, 1). Texel (1, 12) lies to its left, in triangle 0,
    // 1, 2; texel (6, 2) lies to its right, in triangle 0, 2, 3.
    EXPECT_EQ(surface.at(1, 12).triangle, 0);  // above the diagonal
    EXPECT_EQ(surface.at(6, 2).triangle, 1);
    EXPECT_GE(surface.at(8, 5).triangle, 0);  // the border column
    // -1 marks a texel that belongs to no triangle, so callers have to test for it before using
    // the index.
    EXPECT_EQ(surface.at(9, 5).triangle, -1);
    // Eight columns under the triangles and one of border make 9 * 16 = 144. The other three sides
    // touch the edge of the texture, where a border has no room.
    EXPECT_EQ(surface.covered().size(), static_cast<size_t>(9 * kSide));
    const auto& texel = surface.at(2, 12);
    // x is divided by 8 and not 16 because of the halved u: 2.5 / 8 - 0.5 = -0.1875, while y is
    // 12.5 / 16 - 0.5 = 0.28125.
    const Vector3 expected{(2.5f / 8) - 0.5f, 12.5f / 16 - 0.5f, 0};
    EXPECT_NEAR((texel.point - expected).magnitude(), 0, 1e-5f);
    EXPECT_NEAR(texel.barycentric.x + texel.barycentric.y + texel.barycentric.z, 1, 1e-5f);
    // A channel the mesh lacks gives an empty surface.
    EXPECT_TRUE(PaintSurface(half, kSide, kSide, 1).empty());
}

// A camera at z = -2 looking at the sheet along +Z, screen 1080 x 1920.
// A picture red on its left half and blue on its right, laid flat on the sheet around a texel.
TEST_F(PaintTest, DecalLaysItsTurnedPictureInItsBoxOnSurfacesFacingIt) {
    auto& picture = AssetStore::Create<Texture2D>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) picture.SetPixel32(x, y, x < 2 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255});
    picture.Apply();
    const Color32 red{255, 0, 0, 255}, blue{0, 0, 255, 255}, none{0, 0, 0, 0};
    const Vector3 centre = TexelPoint(8, 8);
    struct Case {
        const char* name;
        float angle;
        Vector3 forward;  // the decal's facing; the sheet's normal is -z
        Color32 left, right;
    };
    const Case cases[] = {
        {"facing the sheet", 0, Vector3::forward, red, blue},
        {"turned half round", 180, Vector3::forward, blue, red},
        {"from behind paints nothing", 0, Vector3::back, none, none},
    };
    for (const Case& c : cases) {
        auto& layer = Layer("_TLayerTex", Color(0, 0, 0, 0));
        auto& decal = MakePainter<PaintDecal>(layer);
        decal.texture = &picture;
        // Radius times scale gives the half sides of the box: 0.2 wide and 0.1 high. That covers
        // columns 5 to 11 and rows 7 to 9.
        decal.radius = 0.2f;
        decal.scale = {1, 0.5f};
        decal.angle = c.angle;
        // The first argument is the preview flag, and false makes the paint last. The rotation
        // sets the way the decal looks: along +Z it meets the front of the sheet, while along -Z
        // it comes from behind and is turned away.
        decal.HandleHitPoint(false, nullptr, centre, Quaternion::LookRotation(c.forward), 1, nullptr);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const Vector3 d = TexelPoint(x, y) - centre;
                const bool inside = std::abs(d.x) <= 0.2f && std::abs(d.y) <= 0.1f;
                // Close to the middle the two halves of the picture may mix, so there the texel is
                // compared with itself. With texels 0.0625 apart and a margin of 0.05 this exempts
                // column 8 alone; columns 7 and 9 are still checked.
                const Color32 want = !inside ? none : d.x < -0.05f ? c.left : d.x > 0.05f ? c.right : Texel(layer, x, y);
                EXPECT_EQ(Texel(layer, x, y), want) << c.name << " at " << x << "," << y;
            }
        // Painting through the hit handler stores no state by itself.
        EXPECT_EQ(layer.stateCount(), 0) << c.name;
    }
}

// A preview shows in a copy bound for the frame it was painted in; the content and the states stay.
TEST_F(PaintTest, DecalPreviewShowsForOneFrameAndIsNeverKept) {
    auto& picture = AssetStore::Create<Texture2D>(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) picture.SetPixel32(x, y, Color32{0, 255, 0, 255});
    picture.Apply();
    auto& layer = Layer("_TLayerTex", Color(0, 0, 0, 0));
    auto& decal = MakePainter<PaintDecal>(layer);
    decal.texture = &picture;
    decal.radius = 0.2f;
    // True asks for a preview. The identity rotation looks along +Z, towards the front of the
    // sheet.
    decal.HandleHitPoint(true, nullptr, TexelPoint(8, 8), Quaternion::identity, 1, nullptr);
    // GetTexture returns the general texture type, and the cast gives access to the pixels of the
    // copy. The copy is read before the frame below runs, since that frame takes it off the
    // material.
    auto* shown = dynamic_cast<RenderTexture*>(material->GetTexture("_TLayerTex"));
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, layer.Current());
    EXPECT_EQ(Color32(shown->GetPixel(8, 8)), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(Texel(layer, 8, 8), (Color32{0, 0, 0, 0}));
    Frames(1);
    EXPECT_EQ(material->GetTexture("_TLayerTex"), layer.Current()) << "the next frame shows the content again";
    EXPECT_EQ(layer.stateCount(), 0);
    EXPECT_EQ(Texel(layer, 8, 8), (Color32{0, 0, 0, 0}));
}

// Adds a camera and a brush to the sheet, so that touches on the screen can end as paint. The
// connector passes a hit on to the painter on the same object, which is why the three brush
// components sit together.
class HitScreenTest : public PaintTest {
protected:
    HitScreenTest() {
        GameObject& go = GameObject::Create("camera");
        camera = &go.AddComponent<Camera>();
        // Two units in front of the sheet on its front side, looking along +Z, so texel points can
        // be projected to the screen and hit again from there.
        go.transform().SetPosition({0, 0, -2});
        layer = &Layer("_FLayerTex", Color(0, 0, 0, 0));
        GameObject& painterObject = GameObject::Create("brush");
        painterObject.AddComponent<HitConnector>();
        sphere = &painterObject.AddComponent<PaintSphere>();
        sphere->target = layer;
        // 0.05 is less than the 0.0625 between texels, so a dab on a texel's centre colours that
        // texel alone. Gaps between dabs would therefore show up as unpainted texels.
        sphere->radius = 0.05f;
        sphere->color = Color(1, 0, 0, 1);
        screen = &painterObject.AddComponent<HitScreen>();
        screen->camera = camera;
    }
    // Screen position over a texel. It passes the local point on as a world point, which holds
    // because these tests leave the sheet at the origin.
    Vector2 ScreenOf(int x, int y) {
        const Vector3 s = camera->WorldToScreenPoint(TexelPoint(x, y));
        return {s.x, s.y};
    }
    // Sets the one touch and runs a frame so that it is handled. The finger id is the same in each
    // call, so Began, Moved and Ended join into a single stroke.
    void Finger(TouchPhase phase, Vector2 at) {
        Input::SetTouches({Touch{7, at, {}, phase}});
        Frames(1);
    }
    Camera* camera = nullptr;
    PaintableTexture* layer = nullptr;
    PaintSphere* sphere = nullptr;
    HitScreen* screen = nullptr;
};

TEST_F(HitScreenTest, AStrokePaintsAlongTheFingersPathWithOneStoredState) {
    Frames(1);
    Finger(TouchPhase::Began, ScreenOf(2, 8));
    Finger(TouchPhase::Moved, ScreenOf(13, 8));  // one long move: the dabs fill the path
    Finger(TouchPhase::Ended, ScreenOf(13, 8));
    Frames(1);
    for (int x = 2; x <= 13; ++x) EXPECT_EQ(Texel(*layer, x, 8), (Color32{255, 0, 0, 255})) << x;
    EXPECT_EQ(Texel(*layer, 8, 12), (Color32{0, 0, 0, 0}));
    // One state for the whole stroke, however many dabs it took, so a single undo removes it.
    EXPECT_EQ(layer->stateCount(), 1);
    layer->Undo();
    EXPECT_EQ(Texel(*layer, 8, 8), (Color32{0, 0, 0, 0}));
}

TEST_F(HitScreenTest, InactiveObjectsAndStrokesBegunOverTheInterfacePaintNothing) {
    Frames(1);
    // Two interface graphics under the finger: over the interface.
    GameObject& canvasObject = CreateUIObject("canvas");
    canvasObject.AddComponent<Canvas>();
    for (const char* name : {"backdrop", "button"}) {
        GameObject& element = CreateUIObject(name, &canvasObject.transform());
        // Larger than the 1080 x 1920 screen, so each touch used here falls on both graphics.
        AsRectTransform(element.transform())->SetSizeDelta({4000, 4000});
        element.AddComponent<Image>();
    }
    Finger(TouchPhase::Began, ScreenOf(8, 8));
    Finger(TouchPhase::Moved, ScreenOf(12, 8));
    Finger(TouchPhase::Ended, ScreenOf(12, 8));
    EXPECT_EQ(Texel(*layer, 8, 8).a, 0);
    // A stroke that is refused must not store a state either, or the user would have an undo step
    // that changes nothing.
    EXPECT_EQ(layer->stateCount(), 0);
    // With the canvas hidden, the interface can no longer be what blocks the stroke. The inactive
    // brush is then the only reason left for the layer to stay empty.
    canvasObject.SetActive(false);
    screen->gameObject().SetActive(false);
    Finger(TouchPhase::Began, ScreenOf(8, 8));
    Finger(TouchPhase::Ended, ScreenOf(8, 8));
    EXPECT_EQ(Texel(*layer, 8, 8).a, 0);
    // A hit handed to the connector of the inactive object still paints.
    screen->gameObject().GetComponent<HitConnector>()->HandleHitPoint(false, nullptr, TexelPoint(8, 8),
                                                                        Quaternion::identity, 1, nullptr);
    EXPECT_EQ(Texel(*layer, 8, 8), (Color32{255, 0, 0, 255}));
}

}  // namespace
