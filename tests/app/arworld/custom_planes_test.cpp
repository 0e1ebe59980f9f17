// Custom planes laid over detected planes: the outline simplification, the edit button and the
// spawn, the look by mode and orientation, shadows, corner handles and their drags, the hand-over
// when a plane is taken in, and placement and shadows on an edited floor.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "app/arworld/plane_world.h"
#include "app/scenes/layers.h"
#include "app/scenes/plane_tools_objects.h"
#include "arworld/ar_instantiate_controller.h"
#include "arworld/custom_planes/ar_plane_tools.h"
#include "arworld/custom_planes/custom_occlusion_corner.h"
#include "arworld/custom_planes/draggable.h"
#include "arworld/custom_planes/segment.h"
#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/render_texture.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "platform/ar/ar_anchor_manager.h"
#include "ui/input/global_events.h"
#include "support/engine_fixture.h"

using namespace platform::ar;
using ARTracking::ARPlaneMaterialController;
using ARTracking::PlanesStateManager;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Mode = CustomOcclusionPlane::PlaneMode;
using Velmorant::ARPlaneConvexCustom;
using Velmorant::ARPlaneTools;

namespace {
using ar_testing::Plane;

// Eight points round (cx, cy), radius r, counter-clockwise.
std::vector<Vector2> Octagon(float cx, float cy, float r) {
    // Starting half a step round puts the corners at 22.5, 67.5 degrees and so on. The edges are
    // then equally long, apart from rounding.
    std::vector<Vector2> points;
    for (int i = 0; i < 8; ++i) {
        const double a = (i + 0.5) * std::numbers::pi / 4;
        points.push_back({cx + r * static_cast<float>(std::cos(a)), cy + r * static_cast<float>(std::sin(a))});
    }
    return points;
}

// The comparison is strict, so a distance equal to the tolerance fails. It expects rather than
// asserts, so a caller's loop goes on and reports each bad corner by its label.
void ExpectNear(Vector3 a, Vector3 b, float tolerance, const std::string& what) {
    EXPECT_LT(Vector3::Distance(a, b), tolerance) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") against ("
                                                  << b.x << ", " << b.y << ", " << b.z << ")";
}

// Holds one plane world, one camera and one placer per case. The constructor sets up just the
// layers and the screen; a case must call Build before it uses the pointers or the helpers below.
class CustomPlanesTest : public testing_support::EngineTest {
protected:
    // The screen size is static and outlives a case, so it is read in the initialisers, before the
    // body configures 360 x 640, and put back by the destructor.
    CustomPlanesTest() : savedWidth_(engine::Screen::width()), savedHeight_(engine::Screen::height()) {
        app::scenes::RegisterLayers();
        engine::Screen::Configure(360, 640, 160);
    }
    ~CustomPlanesTest() override { engine::Screen::Configure(savedWidth_, savedHeight_, 160); }

    // A floor 2 m ahead of a camera 1.4 m up looking 30 degrees down, with an octagonal outline whose
    // middle lies off the plane's origin, and what else the case adds.
    void Build(std::vector<PlaneEntry> extra = {}, std::optional<PlaneSubsumption> floorTakenIn = {}) {
        // The outline's middle at (0.3, -0.2) is about 0.36 m from the plane's origin. A mix-up
        // between origin and middle would therefore shift the corners far beyond the tolerances
        // used here.
        PlaneEntry floor = Plane("floor", {0, 0, 2}, 4, 4);
        floor.boundary = Octagon(0.3f, -0.2f, 1.2f);
        floor.subsumedBy = floorTakenIn;
        ARWorld world;
        world.planes = {floor};
        for (auto& p : extra) world.planes.push_back(std::move(p));
        state = &ar_testing::BuildPlaneWorld(std::move(world));
        planes = state->arplaneManager.get();
        // The anchor manager shares the plane manager's object and is kept in a member so that a
        // case can switch it off and have the anchor refused.
        anchors = &planes->gameObject().AddComponent<ARAnchorManager>();

        camera = &ar_testing::MakeARCamera();
        // The plane prefab is handed over here, ahead of the frames run at the end of Build.
        // Tools() later expects to find the tools component on the planes themselves.
        app::scenes::BuildPlaneTools(*planes->planePrefab, GameObject::Create("PlaneTools"), *camera);

        auto& placerObject = GameObject::Create("Placer");
        // The object stays inactive while the component is added and wired, so the camera, the
        // plane manager and the state are in place when it is activated.
        placerObject.SetActive(false);
        placer = &placerObject.AddComponent<ARInstantiateController>();
        placer->arCamera = camera;
        placer->arplaneManager = planes;
        placer->planeStateManager = state;
        placerObject.SetActive(true);
        // The event belongs to the class, not to this placer, and the listener captures the
        // fixture. It must be added before a plane is made, or the announcement is missed.
        ARInstantiateController::planeCreated.Create().Add([this](ARPlaneConvexCustom* p) { created.push_back(p); });
        Frames(2);
    }

    // Nothing is checked here: the id must name a plane that exists and carries the component,
    // otherwise this dereferences null. Assert GetPlane first where a plane might have gone.
    ARPlaneTools& Tools(const std::string& id) { return *planes->GetPlane(id)->GetComponent<ARPlaneTools>(); }
    ARPlaneMaterialController& Look(const std::string& id) {
        return *planes->GetPlane(id)->GetComponent<ARPlaneMaterialController>();
    }
    // Where the world point shows on the device's screen, pixels.
    Vector2 OnScreen(Vector3 world) const {
        // Viewport coordinates run from 0 to 1 over the screen, so the middle (0.5, 0.5) becomes
        // pixel (180, 320). The depth in z is dropped.
        const Vector3 v = camera->WorldToViewportPoint(world);
        return {v.x * engine::Screen::width(), v.y * engine::Screen::height()};
    }
    // The planes in edit mode and the floor's button touched.
    ARPlaneConvexCustom* MakeCustomFloor() {
        state->SetPlanesMode(PlanesStateManager::ARMode::editPlanes);
        auto& tools = Tools("floor");
        if (!tools.editButton) return nullptr;
        const Vector3 button = tools.editButton->buttonObject->transform().position();
        EXPECT_TRUE(Velmorant::BeginDragAt(*camera, OnScreen(button)));
        Frames(1);
        auto customs = tools.GetCustomPlanes();
        return customs.empty() ? nullptr : customs.front();
    }

    // Plain pointers to objects the engine's scene holds; they are null until Build has run, and
    // the fixture deletes none of them.
    PlanesStateManager* state = nullptr;
    ARPlaneManager* planes = nullptr;
    ARAnchorManager* anchors = nullptr;
    engine::Camera* camera = nullptr;
    ARInstantiateController* placer = nullptr;
    // Collects the planes in the order they are announced, so its size shows whether one was made
    // twice or announced again.
    std::vector<ARPlaneConvexCustom*> created;
    int savedWidth_, savedHeight_;
};
}  // namespace

TEST(OutlineSimplificationTest, CollapsesTheShortestEdgesDownToFiveCorners) {
    struct Case {
        const char* name;
        std::vector<Vector2> outline, expected;
    };
    // In the second case the edge from (4, 3) to (3.8, 3.2) is shortest at about 0.28, and its
    // midpoint is (3.9, 3.1). In the third the closing edge, 0.2 long, gives (0, 0.1), and the
    // result starts at the old point 1. In the last one each edge is 1 long, so the first
    // collapses to (0.5, 0).
    const Case cases[] = {
        {"four points stay", {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, {{0, 0}, {2, 0}, {2, 1}, {0, 1}}},
        {"a middle edge: its start becomes the midpoint, its end goes",
         {{0, 0}, {4, 0}, {4, 3}, {3.8f, 3.2f}, {2, 5}, {0, 3}},
         {{0, 0}, {4, 0}, {3.9f, 3.1f}, {2, 5}, {0, 3}}},
        {"the closing edge: the last point becomes the midpoint, point 0 goes",
         {{0, 0}, {4, 0}, {4, 3}, {2, 5}, {0, 3}, {0, 0.2f}},
         {{4, 0}, {4, 3}, {2, 5}, {0, 3}, {0, 0.1f}}},
        {"of equally short edges the first goes", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}},
         {{0.5f, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = Velmorant::SimplifyBounds(c.outline);
        // The size is asserted because the loop below indexes both lists by the same i.
        ASSERT_EQ(out.size(), c.expected.size());
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i].x, c.expected[i].x, 1e-5f) << i;
            EXPECT_NEAR(out[i].y, c.expected[i].y, 1e-5f) << i;
        }
    }
    // Each collapse takes away one point, so eight corners need three rounds, where the cases
    // above need at most one.
    EXPECT_EQ(Velmorant::SimplifyBounds(Octagon(0, 0, 1)).size(), 5u);
}

TEST_F(CustomPlanesTest, TheEditButtonLaysACustomPlaneOverTheFloor) {
    Build();
    auto& tools = Tools("floor");
    EXPECT_FALSE(tools.editButton) << "no button outside the plane-edit mode";
    ARPlaneConvexCustom* custom = MakeCustomFloor();
    ASSERT_NE(custom, nullptr);
    EXPECT_FALSE(tools.editButton) << "the button goes once the plane is made";
    EXPECT_EQ(created, std::vector<ARPlaneConvexCustom*>{custom});
    ASSERT_EQ(placer->customPlanes.size(), 1u);
    // The custom plane has two separate links: attachedTo names the detected plane it covers,
    // while its transform hangs under an anchor.
    EXPECT_EQ(custom->attachedTo.get(), planes->GetPlane("floor"));
    EXPECT_TRUE(custom->transform().parent()->gameObject().GetComponent<ARAnchor>()) << "under its anchor";
    // Although the planes are in edit mode, a new custom plane has no mode and no material of its
    // own until SetPlaneMode is called on it.
    EXPECT_EQ(custom->planeMode, Mode::none);
    EXPECT_FALSE(custom->currentMaterial);

    // Five corners, on the floor's own outline simplified, wherever the plane's middle lies.
    ARPlane& floor = *planes->GetPlane("floor");
    // Relative to the outline's middle, where the custom plane's anchor is.
    const Vector2 c = floor.centerInPlaneSpace();
    // Guards the case itself: with the middle at the origin, the corner comparison below would
    // pass even if the offset were ignored.
    EXPECT_GT(Vector2::Distance(c, {0, 0}), 0.3f);
    std::vector<Vector2> relative;
    // The octagon's edges differ just by rounding, and rounding depends on the coordinates.
    // Simplifying the points unshifted could collapse a different edge, so the middle is
    // subtracted first and added back afterwards.
    for (Vector2 p : floor.boundary()) relative.push_back(p - c);
    auto simplified = Velmorant::SimplifyBounds(relative);
    for (Vector2& p : simplified) p = p + c;
    ASSERT_EQ(custom->boundary.size(), 5u);
    ASSERT_EQ(custom->boundPoints.size(), 5u);
    // The outline is two-dimensional: its y is the plane's local z, and the local height is 0.
    for (size_t i = 0; i < 5; ++i)
        ExpectNear(custom->boundPoints[i]->position(),
                   floor.transform().TransformPoint({simplified[i].x, 0, simplified[i].y}), 1e-4f,
                   "corner " + std::to_string(i));
    ASSERT_TRUE(custom->mesh);
    EXPECT_EQ(custom->mesh->vertexCount(), 6) << "the corners and their centroid";
    ASSERT_EQ(custom->mesh->uv2().size(), 6u);
    EXPECT_EQ(custom->mesh->uv2().back(), (Vector2{0, 0}));
    // Vertex 5 is the centroid, after the five corners. The second uv runs from 0 there to d / (d
    // - width) at a corner, so it passes 1 exactly one feathering width before the corner. With d
    // = 1 and a width of 0.2 the corner gets 1.25.
    const float d = Vector3::Distance(custom->mesh->vertices()[0], custom->mesh->vertices()[5]);
    EXPECT_NEAR(custom->mesh->uv2()[0].x, d / (d - custom->featheringWidth), 1e-5f);

    // The floor turns transparent and stops taking rays; a second touch makes nothing more.
    ARPlaneMaterialController& look = Look("floor");
    ASSERT_TRUE(look.material());
    EXPECT_EQ(look.material()->GetColor("_PlaneColor").a, 0);
    EXPECT_FALSE(look.collider->enabled());
    // Called directly because the button is gone and can no longer be touched.
    tools.TrySpawnCustomOcclusionPlane();
    EXPECT_EQ(tools.GetCustomPlanes().size(), 1u);
}

TEST_F(CustomPlanesTest, ARefusedAnchorMakesNoPlaneAndKeepsTheButton) {
    Build();
    // Done after Build, so the floor and its tools are complete and the anchor is the one thing
    // that fails.
    anchors->SetEnabled(false);
    EXPECT_EQ(MakeCustomFloor(), nullptr);
    auto& tools = Tools("floor");
    // A refusal must leave the floor as it was: the button is there for another try, nothing is
    // announced, and the floor still takes rays.
    EXPECT_TRUE(tools.editButton);
    EXPECT_FALSE(tools.HasCustomPlane());
    EXPECT_TRUE(created.empty());
    EXPECT_TRUE(Look("floor").collider->enabled());
}

TEST_F(CustomPlanesTest, LookByModeAndOrientationAndShadowsOnlyWhereShown) {
    Build();
    ARPlaneConvexCustom* custom = MakeCustomFloor();
    ASSERT_NE(custom, nullptr);
    // corners is the number of live handles expected in the mode; shadow tells whether
    // SetShadows(true) takes effect there.
    struct Case {
        Mode mode;
        CustomOcclusionPlane::PlaneOrientation orientation;
        engine::Material* look;
        size_t corners;
        bool shadow;
    };
    using O = CustomOcclusionPlane::PlaneOrientation;
    // Handles appear in editPlanes alone, and edit is the one mode here that refuses shadows.
    // Orientation picks between two edit looks and between two occlusion looks; visualize is tried
    // horizontally and shares the horizontal edit look.
    const Case cases[] = {
        {Mode::editPlanes, O::vertical, custom->editMaterial.get(), 5, true},
        {Mode::edit, O::vertical, custom->editMaterial.get(), 0, false},
        {Mode::editPlanes, O::horizontal, custom->editHorizontalMaterial.get(), 5, true},
        {Mode::visualize, O::horizontal, custom->editHorizontalMaterial.get(), 0, true},
        {Mode::edit, O::horizontal, custom->editHorizontalMaterial.get(), 0, false},
        {Mode::occlusion, O::vertical, custom->occlusionMaterial.get(), 0, true},
        {Mode::occlusion, O::horizontal, custom->horizontalMaterial.get(), 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + (c.orientation == O::vertical ? " vertical" : " horizontal"));
        // Setting the same mode again keeps the material, and the last two cases are both
        // occlusion. Without passing through none, the horizontal one would still wear the
        // vertical look.
        custom->SetPlaneMode(Mode::none);
        Frames(1);
        // A plain field, so it changes nothing by itself; it has to be set before SetPlaneMode,
        // which picks the material from it.
        custom->planeOrientation = c.orientation;
        custom->SetPlaneMode(c.mode);
        ASSERT_TRUE(custom->currentMaterial);
        // The template is recognised by name, since the plane wears a copy and the pointers must
        // differ.
        EXPECT_EQ(custom->currentMaterial->name(), c.look->name());
        EXPECT_NE(custom->currentMaterial.get(), c.look) << "a copy of the template";
        engine::Material* copy = custom->currentMaterial.get();
        custom->SetPlaneMode(c.mode);
        Frames(1);
        EXPECT_EQ(custom->currentMaterial.get(), copy) << "the same mode again makes no new copy";
        // The list may still hold references to destroyed handles, so the living ones are counted
        // instead of taking its size. The search through the children then finds handles left over
        // outside the list.
        int alive = 0;
        for (auto& handle : custom->boundPoints) alive += handle ? 1 : 0;
        EXPECT_EQ(alive, static_cast<int>(c.corners));
        EXPECT_EQ(custom->gameObject().GetComponentsInChildren<Velmorant::CustomOcclusionCorner>().size(), c.corners)
            << "one set of handles";

        custom->SetShadows(true);
        EXPECT_EQ(custom->bPlaneTransform->gameObject().activeSelf(), c.shadow);
        // The shadow object and the material's flag have to change together, in both directions.
        EXPECT_EQ(custom->currentMaterial->GetInt("UseShadow"), c.shadow ? 1 : 0);
        if (c.shadow)
            EXPECT_EQ(custom->bPlaneTransform->GetComponent<engine::MeshFilter>()->sharedMesh.get(), custom->mesh.get());
        custom->SetShadows(false);
        EXPECT_FALSE(custom->bPlaneTransform->gameObject().activeSelf());
        EXPECT_EQ(custom->currentMaterial->GetInt("UseShadow"), 0);
    }
}

TEST_F(CustomPlanesTest, CornerDragsFollowOneFingerAndHandlesKeepTheirScreenSize) {
    Build();
    ARPlaneConvexCustom* custom = MakeCustomFloor();
    ASSERT_NE(custom, nullptr);
    custom->SetPlaneMode(Mode::editPlanes);
    Frames(1);
    auto& handle = *custom->boundPoints[0];
    // Size on screen goes with scale over distance, so a scale of 2 per metre keeps it constant: a
    // handle 1.5 m away is scaled by 3.
    const float d = Vector3::Distance(camera->transform().position(), handle.position());
    EXPECT_NEAR(handle.localScale().x, 2 * d, 1e-4f);
    EXPECT_NEAR(handle.localScale().z, 2 * d, 1e-4f);
    // Twice as far, twice as large.
    camera->transform().SetPosition(handle.position() + (camera->transform().position() - handle.position()) * 2);
    // The handles are rescaled as frames run, so the move shows after one. d is still the old
    // distance; the new one is 2d, which makes the scale 4d.
    Frames(1);
    EXPECT_NEAR(handle.localScale().y, 4 * d, 1e-3f);
    // Brings the camera back near before the drag, because the screen points below are computed
    // from where it stands now.
    camera->transform().SetPosition({0, 1.4f, 0});
    Frames(1);

    // The touch test finds the handle; a second touch during the drag adds no second listener.
    auto* corner = handle.gameObject().GetComponent<Velmorant::CustomOcclusionCorner>();
    ASSERT_TRUE(Velmorant::BeginDragAt(*camera, OnScreen(handle.position())));
    EXPECT_TRUE(corner->isDragging());
    // A listener added twice could survive the single lift below; the move raised after that lift
    // would then still pull the handle.
    corner->BeginDrag(OnScreen(handle.position()));
    auto& gestures = *GlobalEvents::Instance();
    // The shift has no height, so the goal stays in the floor's plane, where a ray through its
    // screen point meets the floor again.
    const Vector3 goal = handle.position() + Vector3{0.3f, 0, -0.2f};
    gestures.MoveFingerPos.Raise(OnScreen(goal));
    ExpectNear(handle.position(), goal, 2e-3f, "the handle under the finger");
    // Handle i drives vertex i and boundary point i. The handle's world position is taken into the
    // custom plane's space and flattened to height 0 for the mesh.
    const Vector3 local = custom->transform().InverseTransformPoint(handle.position());
    ExpectNear(custom->mesh->vertices()[0], {local.x, 0, local.z}, 1e-4f, "the mesh rebuilt");
    EXPECT_NEAR(custom->boundary[0].x, local.x, 1e-4f);

    gestures.FingerMoveEnded.Raise();
    EXPECT_FALSE(corner->isDragging());
    const Vector3 rested = handle.position();
    gestures.MoveFingerPos.Raise(OnScreen(goal + Vector3{0.5f, 0, 0}));
    ExpectNear(handle.position(), rested, 1e-6f, "no drag after the finger lifted");

    // Corners pulled onto one point: a triangle is still a plane, a line is refused and the last
    // mesh stays.
    for (int i = 1; i < 3; ++i) custom->CornerMoved(i, rested);
    const auto triangle = custom->mesh->vertices();
    // Moving corner 3 leaves two distinct points and moving corner 4 leaves one. Neither spans an
    // area, so the vertices must still be those of the triangle.
    for (int i = 3; i < 5; ++i) custom->CornerMoved(i, rested);
    EXPECT_EQ(custom->mesh->vertices(), triangle);
}

TEST_F(CustomPlanesTest, APlaneTakenInHandsItsCustomPlanesOver) {
    // A larger plane 20 cm below takes the floor in two seconds into the session.
    Build({Plane("big", {0, -0.2f, 2}, 6, 6)}, PlaneSubsumption{"big", 2.0, 30});
    // Made before the two-second mark, so the custom plane first belongs to the floor and there is
    // something to hand over.
    ARPlaneConvexCustom* custom = MakeCustomFloor();
    ASSERT_NE(custom, nullptr);
    ARPlane* big = planes->GetPlane("big");
    ASSERT_NE(big, nullptr);
    Seconds(2.5);
    // A plane that was taken in stays with the manager. The check comes first because Tools() and
    // Look() dereference it.
    ASSERT_NE(planes->GetPlane("floor"), nullptr);
    EXPECT_FALSE(Tools("floor").HasCustomPlane());
    // The same pointer is expected, so the plane is moved and not rebuilt; the single announcement
    // counted below confirms it.
    EXPECT_EQ(Tools("big").GetCustomPlanes(), std::vector<ARPlaneConvexCustom*>{custom});
    EXPECT_EQ(custom->attachedTo.get(), big);
    EXPECT_EQ(engine::LayerMask::LayerToName(planes->GetPlane("floor")->gameObject().layer), "arPlanesRed");
    EXPECT_TRUE(Look("floor").collider->enabled()) << "the floor's own look back";
    EXPECT_EQ(created.size(), 1u);
    ASSERT_EQ(placer->customPlanes.size(), 1u) << "handed over, not removed";
}

TEST_F(CustomPlanesTest, TheEditedFloorCarriesPlacementAndShadows) {
    Build();
    ARPlaneConvexCustom* custom = MakeCustomFloor();
    ASSERT_NE(custom, nullptr);
    // Changing the mode of the planes reaches the custom plane too: it takes on visualize and
    // drops its handles.
    state->SetPlanesMode(PlanesStateManager::ARMode::visualize);
    EXPECT_EQ(custom->planeMode, Mode::visualize);
    EXPECT_TRUE(custom->boundPoints.empty());
    EXPECT_FALSE(Look("floor").collider->enabled());

    // A cube standing on its origin.
    auto& box = GameObject::Create("Box");
    auto& cube = GameObject::Create("Cube", &box.transform());
    // Raised by half its height, the cube has its underside at the box's origin, the point that is
    // put on the plane.
    cube.transform().SetLocalPosition({0, 0.5f, 0});
    cube.AddComponent<engine::MeshFilter>().sharedMesh = &engine::Primitives::Cube();
    cube.AddComponent<engine::MeshRenderer>();
    placer->StartPlacingGO(&box, true);
    Frames(3);
    ASSERT_TRUE(box.activeSelf()) << "found the custom plane under the centre of the view";
    // The floor's own collider is off, so the ray hits the custom plane, yet the placer reports
    // the detected plane underneath.
    EXPECT_EQ(placer->lastRaycastedPlane.get(), planes->GetPlane("floor"));
    ASSERT_TRUE(box.transform().parent());
    EXPECT_TRUE(box.transform().parent()->gameObject().GetComponent<ARAnchor>());
    placer->PlaceObject();
    Frames(2);
    // Nothing here calls SetShadows; placing the object is what turns the shadow on, in a mode
    // that shows it.
    EXPECT_TRUE(custom->bPlaneTransform->gameObject().activeSelf()) << "the shadow on the custom plane";
    EXPECT_EQ(custom->currentMaterial->GetInt("UseShadow"), 1);

    // Leaving the placement dismantles the custom planes.
    placer->gameObject().SetActive(false);
    // The placer is switched on again, so the check also shows that the custom planes do not come
    // back with it. The custom pointer must not be used from here on.
    placer->gameObject().SetActive(true);
    Frames(1);
    EXPECT_FALSE(Tools("floor").HasCustomPlane());
}
