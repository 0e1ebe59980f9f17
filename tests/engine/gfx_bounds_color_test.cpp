/*
 * Checks the world-space box that a mesh renderer reports and the conversion of colours between
 * gamma and linear space. The bounds test asks the renderer before and after its filter gets a
 * mesh, under a moved and scaled parent; the colour test needs no engine fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/color_space.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/renderer.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class RendererBoundsTest : public testing_support::EngineTest {};

TEST_F(RendererBoundsTest, WorldBoxOfTheDrawnMesh) {
    Mesh& cube = AssetStore::Create<Mesh>("cube");
    cube.SetVertices({{0, 0, 0}, {1, 1, 1}, {0, 1, 0}});
    cube.SetTriangles({0, 1, 2});
    GameObject& parent = GameObject::Create("parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& go = GameObject::Create("drawn", &parent.transform());
    go.transform().SetLocalRotation(Quaternion::Euler(0, 45, 0));
    auto& filter = go.AddComponent<MeshFilter>();
    auto& renderer = go.AddComponent<MeshRenderer>();

    // Nothing to draw: a zero box where the object is.
    EXPECT_EQ(renderer.bounds().center, (Vector3{10, 0, 0}));
    EXPECT_EQ(renderer.bounds().extents, Vector3::zero);

    filter.sharedMesh = &cube;
    // The box encloses the turned corners of the mesh's local box, not its turned vertices: these
    // three alone would be flat along one horizontal axis.
    const Bounds b = renderer.bounds();
    // The unit box around (0.5, 0.5, 0.5), turned 45 degrees and doubled: sqrt(2) each side in X and Z.
    const float half = std::sqrt(2.0f);
    EXPECT_NEAR(b.extents.x, half, 1e-4f);
    EXPECT_NEAR(b.extents.y, 1, 1e-4f);
    EXPECT_NEAR(b.extents.z, half, 1e-4f);
    EXPECT_EQ(b.center, go.transform().TransformPoint({0.5f, 0.5f, 0.5f}));
}

TEST(ColorSpace, GammaAndLinearConversions) {
    // Each pair is checked in both directions. 0.02 lies on the straight part of the curve, where
    // the value is divided by 12.92, and the last pair shows that values above 1 are not clamped.
    struct Case {
        float gamma, linear;
    } cases[] = {{0, 0}, {0.02f, 0.02f / 12.92f}, {0.5f, 0.2140411f}, {1, 1}, {1.353256f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gamma);
        EXPECT_NEAR(GammaToLinearSpace(c.gamma), c.linear, 1e-5f);
        EXPECT_NEAR(LinearToGammaSpace(c.linear), c.gamma, 1e-5f);
    }
    // Only the colour channels are converted; the alpha of 0.5 stays as it is.
    const Color linear = ToLinear(Color(0.5f, 1, 0, 0.5f));
    EXPECT_EQ(linear, Color(0.2140411f, 1, 0, 0.5f));
    EXPECT_EQ(ToGamma(linear), Color(0.5f, 1, 0, 0.5f));
}

}  // namespace
