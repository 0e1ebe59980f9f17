// The plane display's small components: a hidden plane comes back at its next boundary change, a
// wall's occluder goes in its first frame, and the custom visualiser's mesh, feathering, outline
// and collider.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "app/scenes/layers.h"
#include "arworld/planes/custom_plane_visualizer.h"
#include "arworld/planes/plane_activator.h"
#include "arworld/planes/plane_visualization_vertical_fix.h"
#include "app/arworld/plane_world.h"
#include "engine/gfx/line_renderer.h"
#include "engine/gfx/renderer.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using platform::ar::ARPlane;
using platform::ar::ARWorld;
using platform::ar::PlaneAlignment;

namespace {
// Runs the plane components against a simulated room and checks what they leave behind on the
// spawned planes. Build extends the inactive template first and the frames that follow create the
// planes from it, so the additions have to be in place before the first Frames call. Two tests
// then reach planes by id through the shared planes pointer, while the custom visualiser test
// skips Build and drives one hand-made object directly.
class PlaneDisplayTest : public testing_support::EngineTest {
protected:
    PlaneDisplayTest() { app::scenes::RegisterLayers(); }

    // The plane template of the test world gets its plane, the activator and an occluder with the
    // vertical fix, as the camera scene's template has them.
    void Build(ARWorld world) {
        // BuildPlaneWorld has already put a mesh filter, a renderer and a collider on the
        // template, so the lines below add only the remaining parts.
        auto& state = ar_testing::BuildPlaneWorld(std::move(world));
        planes = state.arplaneManager.get();
        GameObject& prefab = *planes->planePrefab;
        auto& trackable = prefab.AddComponent<ARPlane>();
        prefab.AddComponent<engine::LineRenderer>();
        prefab.AddComponent<PlaneActivator>();
        auto& occluder = GameObject::Create("Occluder", &prefab.transform());
        occluder.AddComponent<engine::MeshFilter>();
        occluder.AddComponent<engine::MeshCollider>();
        occluder.AddComponent<PlaneVisualizationVerticalFix>().arPlane = &trackable;
    }
    // The result of GetPlane is dereferenced unchecked, so the id must exist and a frame must have
    // created the plane. Tests write ar_testing::Plane in full because the bare name means this
    // lookup.
    ARPlane& Plane(const std::string& id) { return *planes->GetPlane(id); }
    GameObject& Occluder(const std::string& id) { return *UiChild(Plane(id).gameObject(), "Occluder"); }
    // Returns null when there is no such child, and Occluder dereferences that, so it needs a
    // plane made from the extended template. Inactive children must be found too, as the wall test
    // reads an occluder that is switched off.
    static GameObject* UiChild(GameObject& go, const char* name) {
        engine::Transform* t = go.transform().Find(name);
        return t ? &t->gameObject() : nullptr;
    }

    platform::ar::ARPlaneManager* planes = nullptr;
};
}  // namespace

TEST_F(PlaneDisplayTest, AHiddenPlaneShowsAgainAtItsNextBoundaryChange) {
    ARWorld world;
    auto floor = ar_testing::Plane("floor", {0, 0, 1}, 1, 1);
    // The outline grows from 1 x 1 m to 2 x 2 m at t = 2, the one boundary change in this world.
    floor.updates.push_back({.t = 2, .boundary = std::vector<engine::Vector2>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}});
    world.planes = {floor};
    Build(std::move(world));
    Frames(2);
    GameObject& go = Plane("floor").gameObject();
    auto& activator = *go.GetComponent<PlaneActivator>();
    // Reads the components afresh at each call, in the order collider, mesh renderer, line
    // renderer.
    auto enabled = [&] {
        return std::array<bool, 3>{go.GetComponent<engine::MeshCollider>()->enabled(),
                                   go.GetComponent<engine::MeshRenderer>()->enabled(),
                                   go.GetComponent<engine::LineRenderer>()->enabled()};
    };
    EXPECT_TRUE(activator.isVisible());
    activator.HidePlane();
    EXPECT_FALSE(activator.isVisible());
    EXPECT_EQ(enabled(), (std::array<bool, 3>{false, false, false}));
    // About one second in, the update at t = 2 is still ahead; the 1.5 s further down carry the
    // clock past it.
    Seconds(1, 0.1);
    EXPECT_FALSE(activator.isVisible()) << "no boundary change yet";
    Seconds(1.5, 0.1);
    EXPECT_TRUE(activator.isVisible());
    EXPECT_EQ(enabled(), (std::array<bool, 3>{true, true, true}));
}

TEST_F(PlaneDisplayTest, AWallsOccluderGoesInItsFirstFrameAndAFloorsStays) {
    ARWorld world;
    world.planes = {ar_testing::Plane("floor", {0, 0, 1}, 1, 1),
                    ar_testing::Plane("wall", {0, 1, 2}, 1.2f, 0.9f, {90, 0, 0}, PlaneAlignment::Vertical)};
    Build(std::move(world));
    Frames(3);
    EXPECT_TRUE(Occluder("floor").activeSelf());
    EXPECT_NE(Occluder("floor").GetComponent<engine::MeshCollider>(), nullptr);
    EXPECT_FALSE(Occluder("wall").activeSelf());
    // Null here means that the collider component itself is gone, not just disabled along with its
    // object.
    EXPECT_EQ(Occluder("wall").GetComponent<engine::MeshCollider>(), nullptr);
    EXPECT_TRUE(Plane("wall").gameObject().activeSelf()) << "the wall itself stays, for placement on walls";
}

TEST_F(PlaneDisplayTest, TheCustomVisualiserBuildsAFeatheredFanItsOutlineAndItsCollider) {
    auto& go = GameObject::Create("CustomPlane");
    go.AddComponent<engine::MeshFilter>();
    auto& renderer = go.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMaterial(&engine::AssetStore::Create<engine::Material>("Unlit/Color"));
    auto& line = go.AddComponent<engine::LineRenderer>();
    auto& collider = go.AddComponent<engine::MeshCollider>();
    auto& visualiser = go.AddComponent<CustomPlaneVisualizer>();
    visualiser.Initialize();
    // A 2 x 1 rectangle: corners 1.118 m from the centre, so u = 1.118 / 0.918.
    const std::vector<engine::Vector2> boundary{{-1, -0.5f}, {1, -0.5f}, {1, 0.5f}, {-1, 0.5f}};
    visualiser.UpdatePlane(boundary, {1, 2, 3}, engine::Quaternion::identity);
    EXPECT_EQ(go.transform().position(), (engine::Vector3{1, 2, 3}));
    engine::Mesh* mesh = visualiser.mesh();
    ASSERT_NE(mesh, nullptr);
    // Four boundary points plus the centre, which comes last at index 4.
    ASSERT_EQ(mesh->vertexCount(), 5);
    EXPECT_EQ(go.GetComponent<engine::MeshFilter>()->sharedMesh.get(), mesh);
    EXPECT_EQ(collider.sharedMesh.get(), mesh);
    const auto& uv2 = mesh->uv2();
    ASSERT_EQ(uv2.size(), 5u);
    const float d = std::sqrt(1.25f);
    // u grows from 0 at the centre to about 1.218 at a corner, so it passes 1 at 0.918 m, which is
    // 0.2 m short of the corner.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(uv2[i].x, d / (d - 0.2f), 1e-4f) << i;
    EXPECT_EQ(uv2[4].x, 0.0f) << "the centre";
    // All four corners are equally far out, so the shortest value equals each corner's own u.
    EXPECT_NEAR(renderer.material()->GetFloat(CustomPlaneVisualizer::kShortestUV), d / (d - 0.2f), 1e-4f);
    ASSERT_EQ(line.positionCount(), 4);
    // A boundary point (x, y) becomes (x, 0, y) in local space: the plane's position (1, 2, 3) is
    // not added to it.
    EXPECT_EQ(line.positions()[1], (engine::Vector3{1, 0, -0.5f}));

    // A new boundary reuses the one mesh.
    visualiser.UpdatePlane(std::vector<engine::Vector2>{{0, 0}, {1, 0}, {0, 1}}, {}, engine::Quaternion::identity);
    // The same pointer means the filter and the collider, which were handed this mesh, need no new
    // reference.
    EXPECT_EQ(visualiser.mesh(), mesh);
    // Three boundary points plus the centre; vertices of the earlier rectangle must not linger.
    EXPECT_EQ(mesh->vertexCount(), 4);
}
