// The simulated AR session: planes over session time, the planes-changed event, anchors.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "platform/ar/ar_anchor_manager.h"
#include "platform/ar/ar_camera_manager.h"
#include "platform/ar/ar_plane_manager.h"
#include "platform/ar/ar_session.h"
#include "platform/ar/ar_world.h"
#include "../support/engine_fixture.h"

using namespace platform::ar;
using engine::GameObject;

namespace {
// Builds a level plane centred on the given position. The boundary is relative to the pose, and
// half is half the side length, so the default of 0.5 gives a square of side 1.
PlaneEntry Square(std::string id, double appearAt, engine::Vector3 at, float half = 0.5f) {
    PlaneEntry p;
    p.id = std::move(id);
    p.appearAt = appearAt;
    p.pose.position = at;
    p.boundary = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    return p;
}

// Planes are destroyed after the event that reports their removal, so the tests keep ids, which
// stay valid, rather than pointers.
std::vector<std::string> Ids(const std::vector<ARPlane*>& planes) {
    std::vector<std::string> out;
    for (auto* p : planes) out.push_back(p->trackableId());
    return out;
}

// One planes-changed event, with the session time at which it arrived.
struct Change {
    std::vector<std::string> added, updated, removed;
    double time;
};

class ARPlanesTest : public testing_support::EngineTest {
protected:
    // Steps of 0.1 s, so key times land on ticks exactly.
    static constexpr double kStep = 0.1;

    // Must be called before the pointers below are used. The world is taken by value, so later
    // edits to a test's own copy have no effect until it is passed to ARWorldSource::Set again.
    void Build(ARWorld world) {
        ARWorldSource::Set(std::move(world));
        session = &GameObject::Create("ARSession").AddComponent<ARSession>();
        auto& origin = GameObject::Create("XR Origin");
        planes = &origin.AddComponent<ARPlaneManager>();
        anchors = &origin.AddComponent<ARAnchorManager>();
        camera = &GameObject::Create("Main Camera", &origin.transform()).AddComponent<ARCameraManager>();
        // Ids are read inside the handler, while the removed planes still exist.
        planes->planesChanged.Add([this](const ARPlanesChangedEventArgs& e) {
            changes.push_back({Ids(e.added), Ids(e.updated), Ids(e.removed), session->sessionTime()});
        });
    }
    // The first tick after Build is session time 0, so n ticks in all reach (n - 1) * 0.1 seconds.
    void Ticks(int n) { Frames(n, kStep); }

    ARSession* session = nullptr;
    ARPlaneManager* planes = nullptr;
    ARAnchorManager* anchors = nullptr;
    ARCameraManager* camera = nullptr;
    std::vector<Change> changes;
};
}  // namespace

TEST_F(ARPlanesTest, PlanesComeAndGoWithSessionTime) {
    ARWorld world;
    world.trackingStartsAfter = 0.2;
    world.planes = {Square("a", 0, {0, 0, 1}), Square("b", 0.3, {0, 0.5, 1}), Square("c", 0.3, {1, 0, 1})};
    // At 0.5 the boundary grows to side 2. The pose is left empty, which keeps the plane where it
    // is.
    world.planes[0].updates = {{0.5, std::vector<engine::Vector2>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, std::nullopt}};
    world.planes[1].removeAt = 0.6;
    Build(world);
    int boundaryEvents = 0;
    Ticks(1);  // session time 0: initialising, no planes
    EXPECT_EQ(session->state(), ARSessionState::SessionInitializing);
    EXPECT_TRUE(changes.empty());
    Ticks(2);  // 0.2: tracking; "a" is found
    EXPECT_EQ(session->state(), ARSessionState::SessionTracking);
    // The handler can be added just now because the plane does not exist before tracking starts at
    // 0.2, although its own time to appear is 0.
    planes->GetPlane("a")->boundaryChanged.Add([&](const ARPlaneBoundaryChangedEventArgs&) { ++boundaryEvents; });
    Ticks(5);  // to 0.7
    // Ticks without a change send nothing. The four events are "a" added at 0.2, "b" and "c" added
    // at 0.3, "a" updated at 0.5 and "b" removed at 0.6.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].added, (std::vector<std::string>{"a"}));
    EXPECT_NEAR(changes[0].time, 0.2, 1e-9);
    EXPECT_EQ(changes[1].added, (std::vector<std::string>{"b", "c"}));  // one event, file order
    EXPECT_EQ(changes[2].updated, (std::vector<std::string>{"a"}));
    EXPECT_EQ(boundaryEvents, 1);
    EXPECT_EQ(changes[3].removed, (std::vector<std::string>{"b"}));
    EXPECT_EQ(Ids(planes->trackables()), (std::vector<std::string>{"a", "c"}));

    // A plane's object: named, under the trackables, at its pose, with its size and centre.
    ARPlane* a = planes->GetPlane("a");
    EXPECT_EQ(a->gameObject().name(), "ARPlane a");
    EXPECT_EQ(a->transform().parent()->gameObject().name(), "Trackables");
    // The size comes from the updated boundary, -1 to 1. The boundary is centred on the pose, so
    // the centre keeps the pose's z of 1.
    EXPECT_FLOAT_EQ(a->size().x, 2.f);
    EXPECT_FLOAT_EQ(a->center().z, 1.f);
    EXPECT_EQ(GameObject::Find("ARPlane b"), nullptr) << "destroyed after the event";
}

TEST_F(ARPlanesTest, PlanesNeedPositionTrackingAWorldCameraAndAnEnabledManager) {
    ARWorld world;
    world.trackingStartsAfter = 0;
    world.planes = {Square("a", 0, {0, 0, 1}), Square("b", 0.5, {0, 0, 2})};
    world.planes[0].removeAt = 0.3;
    Build(world);
    // Rotation-only tracking covers session times 0 and 0.1, and the user-facing camera 0.2 and
    // 0.3. That spans the whole life of "a", so neither its arrival nor its removal is reported.
    session->requestedTrackingMode = TrackingMode::RotationOnly;
    Ticks(2);
    camera->requestedFacingDirection = CameraFacingDirection::User;
    session->requestedTrackingMode = TrackingMode::PositionAndRotation;
    Ticks(2);
    EXPECT_TRUE(changes.empty());
    camera->requestedFacingDirection = CameraFacingDirection::World;
    Ticks(1);  // 0.4: "a" has already gone, "b" is not yet there
    EXPECT_TRUE(changes.empty());
    Ticks(2);  // 0.6: "b"
    ASSERT_EQ(changes.size(), 1u);

    // Disabled, the manager misses a removal and an addition, reported in one event when enabled.
    world.planes[1].removeAt = 1.0;
    world.planes.push_back(Square("c", 0.8, {0, 0, 3}));
    // Replacing the world does not restart session time. It goes on from 0.6, which is why "c" at
    // 0.8 and the removal at 1.0 both fall into the ticks that follow.
    ARWorldSource::Set(world);
    planes->SetEnabled(false);
    // The session clock runs on to 1.2 while the manager is off. On being enabled the manager
    // compares its planes with the world as it then stands.
    Ticks(6);
    EXPECT_EQ(changes.size(), 1u);
    planes->SetEnabled(true);
    Ticks(1);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].added, (std::vector<std::string>{"c"}));
    EXPECT_EQ(changes[1].removed, (std::vector<std::string>{"b"}));

    // A disabled session pauses the world.
    const double t = session->sessionTime();
    // The clock itself stops here, unlike with a disabled manager, where the world moves on.
    session->SetEnabled(false);
    Ticks(5);
    EXPECT_DOUBLE_EQ(session->sessionTime(), t);
}

TEST_F(ARPlanesTest, ResetRemovesPlanesAndAnchorsAndRestartsTime) {
    ARWorld world;
    world.trackingStartsAfter = 0;
    world.planes = {Square("a", 0, {0, 0, 1})};
    Build(world);
    Ticks(3);
    ASSERT_NE(anchors->AttachAnchor(planes->GetPlane("a"), {{0, 0, 1}, {}}), nullptr);
    // The removal event is sent within Reset, before any tick, and the plane list is empty at
    // once.
    session->Reset();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].removed, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(planes->trackables().empty());
    // This tick is session time 0 again. The anchor's object has gone by its end, and "a", which
    // appears at 0, is reported as new.
    Ticks(1);
    EXPECT_EQ(GameObject::Find("Anchor 1"), nullptr);
    EXPECT_EQ(changes.size(), 3u) << "found again from session time 0";
    EXPECT_EQ(changes[2].added, (std::vector<std::string>{"a"}));
}

TEST_F(ARPlanesTest, MeshIsBuiltIntoThePrefabsFilterAndCollider) {
    ARWorld world;
    world.trackingStartsAfter = 0;
    world.planes = {Square("a", 0, {0, 0, 1})};
    Build(world);
    auto& prefab = GameObject::Create("PlaneTemplate");
    prefab.AddComponent<engine::MeshFilter>();
    prefab.AddComponent<engine::MeshCollider>();
    // The template is inactive so that it takes no part in the scene itself. The plane made from
    // it is switched on by the manager.
    prefab.SetActive(false);
    // Set before the first tick, since "a" appears in that tick and is made from whatever prefab
    // is in force.
    planes->planePrefab = &prefab;
    Ticks(1);
    ARPlane* a = planes->GetPlane("a");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->gameObject().activeSelf());
    auto* filter = a->GetComponent<engine::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    ASSERT_TRUE(filter->sharedMesh);
    EXPECT_EQ(filter->sharedMesh->vertexCount(), 5);
    // Filter and collider share the plane's own mesh, so comparing pointers shows that neither
    // holds a copy.
    EXPECT_EQ(filter->sharedMesh.get(), a->mesh());
    EXPECT_EQ(a->GetComponent<engine::MeshCollider>()->sharedMesh.get(), a->mesh());
    // The placement ray from above meets the plane's front face.
    engine::RaycastHit hit;
    // The ray starts 1 above the plane at y 0 and goes straight down, hence the distance of 1. At
    // x 0.1 it passes through a triangle beside the centre vertex.
    ASSERT_TRUE(engine::Physics::Raycast(engine::Ray({0.1f, 1, 1}, {0, -1, 0}), hit));
    EXPECT_NEAR(hit.distance, 1.f, 1e-5f);
}

TEST_F(ARPlanesTest, AnchorsFollowTheirPlaneAndItsSubsumer) {
    ARWorld world;
    world.trackingStartsAfter = 0;
    // With a half side of 2 the big plane spans 4 and covers the small one.
    world.planes = {Square("small", 0, {0, 0, 1}), Square("big", 0, {0, 0, 1.2f}, 2)};
    world.planes[0].updates = {{0.3, std::nullopt, Pose{{0, 0.1f, 1}, {}}}};
    // Taken in by "big" at 0.5 and removed 0.2 later, at 0.7. In between both planes exist, and
    // the anchor changes over in that time.
    world.planes[0].subsumedBy = PlaneSubsumption{"big", 0.5, 0.2};
    world.planes[1].updates = {{0.9, std::nullopt, Pose{{0, 0.3f, 1.2f}, {}}}};
    world.planes[1].removeAt = 1.2;
    world.planes.push_back(Square("limited", 0, {3, 0, 0}));
    world.planes.back().trackingState = TrackingState::Limited;
    Build(world);
    Ticks(1);
    // Attached at session time 0, with x 0.2 off the plane's centre, an offset that has to survive
    // each later move.
    ARAnchor* anchor = anchors->AttachAnchor(planes->GetPlane("small"), {{0.2f, 0, 1}, {}});
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->gameObject().name(), "Anchor 1");
    Ticks(3);  // 0.3: the small plane rises by 10 cm, the anchor with it
    EXPECT_NEAR(anchor->transform().position().y, 0.1f, 1e-5f);
    Ticks(2);  // 0.5: taken in by the big plane (an update), the anchor moves on to it
    EXPECT_EQ(changes.back().updated, (std::vector<std::string>{"small"}));
    EXPECT_EQ(planes->GetPlane("small")->subsumedBy(), planes->GetPlane("big"));
    EXPECT_EQ(anchor->plane(), planes->GetPlane("big"));
    Ticks(2);  // 0.7: removed after the delay; the anchor stays tracked on the big plane
    EXPECT_EQ(changes.back().removed, (std::vector<std::string>{"small"}));
    EXPECT_EQ(anchor->trackingState(), TrackingState::Tracking);
    Ticks(2);  // 0.9: the big plane rises by 30 cm, the anchor keeps its place relative to it
    // The anchor stood at 0.1 when the big plane was at 0, so raising that plane to 0.3 gives 0.1
    // + 0.3 = 0.4.
    EXPECT_NEAR(anchor->transform().position().y, 0.4f, 1e-5f);
    EXPECT_NEAR(anchor->transform().position().x, 0.2f, 1e-5f);
    Ticks(3);  // 1.2: the big plane goes; the anchor stays where it was, untracked
    EXPECT_EQ(anchor->trackingState(), TrackingState::None);
    EXPECT_NEAR(anchor->transform().position().y, 0.4f, 1e-5f);

    // Refusals: a plane that is gone, not tracking, or a disabled manager.
    EXPECT_EQ(anchors->AttachAnchor(nullptr, {}), nullptr);
    // A plane whose tracking is Limited is found by id but cannot take an anchor.
    EXPECT_EQ(anchors->AttachAnchor(planes->GetPlane("limited"), {}), nullptr);
    anchors->SetEnabled(false);
    Ticks(1);
    EXPECT_EQ(anchors->AttachAnchor(planes->GetPlane("limited"), {}), nullptr);
    // The untracked anchor is still listed, and the refused calls added none.
    EXPECT_EQ(anchors->trackables().size(), 1u);
}
