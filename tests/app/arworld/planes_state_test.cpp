// Plane classification and colouring on planes-changed events, and the shadow under placed objects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scenes/layers.h"
#include "arworld/ar_objects_data.h"
#include "arworld/planes_state_manager.h"
#include "engine/core/game_object.h"
#include "engine/gfx/primitives.h"
#include "engine/physics/layer_mask.h"
#include "platform/ar/ar_session.h"
#include "platform/ar/ar_world.h"
#include "app/arworld/plane_world.h"
#include "support/engine_fixture.h"

using namespace platform::ar;
using ARTracking::ARPlaneMaterialController;
using ARTracking::PlanesStateManager;
using engine::GameObject;

namespace {
using ar_testing::Plane;

// Feeds simulated planes to the plane state manager and reads back the layer, colour and shadow
// flag it gives them. Build sets up the world and switches the manager on, the next frame delivers
// the planes, and only then can LayerOf and Look find them by id. The shared planes and state
// pointers belong to the latest Build, so they are stale once its objects are destroyed.
class PlanesStateTest : public testing_support::EngineTest {
protected:
    PlanesStateTest() { app::scenes::RegisterLayers(); }

    void Build(ARWorld world) {
        state = &ar_testing::BuildPlaneWorld(std::move(world));
        planes = state->arplaneManager.get();
        // The mode is set before enabling, so the first planes-changed event is already handled in
        // visualize mode.
        state->SetPlanesMode(PlanesStateManager::ARMode::visualize);
        state->Enable(true);
    }
    // Neither this nor LayerOf checks for a missing plane, so a test must run a frame after Build
    // first.
    ARPlaneMaterialController& Look(const std::string& id) {
        return *planes->GetPlane(id)->GetComponent<ARPlaneMaterialController>();
    }
    std::string LayerOf(const std::string& id) {
        return engine::LayerMask::LayerToName(planes->GetPlane(id)->gameObject().layer);
    }

    ARPlaneManager* planes = nullptr;
    PlanesStateManager* state = nullptr;
};
}  // namespace

TEST_F(PlanesStateTest, ClassifiesAndColoursPlanes) {
    const engine::Color high{0.2f, 0.6f, 1, 0.6f}, red{1, 0, 0, 1};
    // The target names the plane to inspect, so one arrangement can appear twice, once for each of
    // its planes.
    struct Case {
        const char* name;
        std::vector<PlaneEntry> planes;
        std::string target, layer;
        engine::Color colour;
    };
    // At 1 x 1 m this plane would count as blue, as the first case shows; being merged into "big"
    // is what turns it red.
    PlaneEntry subsumed = Plane("t", {0, 0, 0}, 1, 1);
    subsumed.subsumedBy = PlaneSubsumption{"big", 0, 5};
    // The cases bracket the limits: a 0.5 m long floor plane passes at 0.4 m wide and fails at
    // 0.25 m, and a plane above another passes at 30 cm and fails at 10 cm. Layer and colour are
    // separate results: the plane 10 cm up goes to the red layer yet keeps the blue colour.
    const Case cases[] = {
        {"single plane", {Plane("t", {0, 1, 0}, 1, 1)}, "t", "arPlanesBlue", high},
        {"0.5 x 0.4", {Plane("t", {0, 0, 0}, 0.5f, 0.4f)}, "t", "arPlanesBlue", high},
        {"0.5 x 0.25", {Plane("t", {0, 0, 0}, 0.5f, 0.25f)}, "t", "arPlanesRed", red},
        {"1.2 x 1.2 10 cm above a blue plane",
         {Plane("floor", {0, 0, 0}, 2, 2), Plane("t", {0, 0.1f, 0}, 1.2f, 1.2f)}, "t", "arPlanesRed", high},
        {"the blue plane under it", {Plane("floor", {0, 0, 0}, 2, 2), Plane("t", {0, 0.1f, 0}, 1.2f, 1.2f)},
         "floor", "arPlanesBlue", engine::Color{0.1f, 0.2f, 0.9f, 0.6f}},
        {"1.2 x 1.2 30 cm above", {Plane("floor", {0, 0, 0}, 2, 2), Plane("t", {0, 0.3f, 0}, 1.2f, 1.2f)}, "t",
         "arPlanesBlue", high},
        {"tilted 50 degrees", {Plane("t", {0, 0, 0}, 1, 1, {50, 0, 0})}, "t", "arPlanesRed", red},
        {"wall 1.2 x 0.9", {Plane("t", {0, 1, 1}, 1.2f, 0.9f, {-90, 0, 0}, PlaneAlignment::Vertical)}, "t",
         "arPlanesBlue", high},
        {"wall 2 x 0.3", {Plane("t", {0, 1, 1}, 2, 0.3f, {-90, 0, 0}, PlaneAlignment::Vertical)}, "t",
         "arPlanesRed", red},
        {"subsumed", {subsumed, Plane("big", {0, 0, 0}, 3, 3)}, "t", "arPlanesRed", red},
    };
    for (const auto& c : cases) {
        ARWorld world;
        world.planes = c.planes;
        // The frame after this loop lets the destruction take effect, so the previous case's
        // manager and planes are gone before Build makes new ones.
        for (auto* go : GameObject::AllObjects()) engine::Object::Destroy(go);
        Frames(1);
        Build(world);
        Frames(1);
        // Guards the unchecked lookups below; a failure here ends the whole test, not just this
        // case.
        ASSERT_NE(planes->GetPlane(c.target), nullptr) << c.name;
        EXPECT_EQ(LayerOf(c.target), c.layer) << c.name;
        EXPECT_EQ(Look(c.target).requestedColor, c.colour) << c.name;
        EXPECT_EQ(Look(c.target).material()->name(), "NewSurfMatI") << c.name;
    }
}

// The large plane's downward ray starts on its own collider, on "arPlanesBlue" from the last
// event: it must not turn the plane red (and then blue again) at every change.
TEST_F(PlanesStateTest, LargePlaneStaysBlueOverRepeatedEvents) {
    ARWorld world;
    world.planes = {Plane("floor", {0, 0, 0}, 2, 2)};
    // Four pose changes at 0.1 to 0.4 s lift the plane 1 cm each; the boundary stays unset, so
    // only the pose moves.
    for (int i = 1; i <= 4; ++i) world.planes[0].updates.push_back({0.1 * i, std::nullopt, Pose{{0, 0.01f * i, 0}, {}}});
    Build(world);
    // Five frames of 0.1 s span the four updates. The layer is checked after each one because a
    // plane that flips back and forth could look right at the end.
    for (int i = 0; i < 5; ++i) {
        Frames(1, 0.1);
        EXPECT_EQ(LayerOf("floor"), "arPlanesBlue") << "event " << i;
    }
}

TEST_F(PlanesStateTest, ShadowUnderThePlacedObjectOnly) {
    ARWorld world;
    world.planes = {Plane("floor", {0, 0, 0}, 2, 2), Plane("table", {3, 0.75f, 0}, 1, 0.6f)};
    Build(world);
    Frames(1);
    auto& cube = GameObject::Create("Cube");
    cube.AddComponent<engine::MeshFilter>().sharedMesh = &engine::Primitives::Cube();
    cube.AddComponent<engine::MeshRenderer>();
    cube.transform().SetPosition({0.3f, 0.5f, 0.2f});
    // The recorded point lies at height 0 inside the floor's 2 x 2 m, which ties the cube to the
    // floor.
    cube.AddComponent<Velmorant::ARObjectController>().fixationPoint = {0.3f, 0, 0.2f};
    std::vector<GameObject*> placed{&cube};
    state->ActivateShadowsForPlanes(&placed);
    EXPECT_EQ(Look("floor").material()->GetInt("UseShadow"), 1);
    EXPECT_EQ(Look("table").material()->GetInt("UseShadow"), 0);
    cube.transform().SetPosition({3, 2, 0});  // high over the table, no record: the ray finds it
    // Removal must be immediate: no frame runs before the next call, and a record still in place
    // would keep pointing at the floor.
    engine::Object::DestroyImmediate(cube.GetComponent<Velmorant::ARObjectController>());
    state->ActivateShadowsForPlanes(&placed);
    // The second call also has to clear the flag that the first one set on the floor.
    EXPECT_EQ(Look("floor").material()->GetInt("UseShadow"), 0);
    EXPECT_EQ(Look("table").material()->GetInt("UseShadow"), 1);
}
