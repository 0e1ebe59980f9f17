/*
 * Checks ray casts and sphere overlaps against box, sphere and mesh colliders. The helpers place
 * named colliders in a fresh scene, a query runs, and the names of what it found are compared in
 * order, so both the choice and the sorting are tested. Rays report hits by distance, with ties in
 * scene order, while overlaps follow scene order alone. Later tests move, reparent, copy and
 * destroy objects between queries, because a query has to see the scene as it stands at that
 * moment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/mesh.h"
#include "engine/math/plane.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "support/engine_fixture.h"
#include "support/near_vector.h"

using namespace engine;

namespace {

using testing_support::Near;

// Turns hits into object names in the order they came, so comparing with a list also checks the
// order.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> names;
    for (const auto& hit : hits) names.push_back(hit.collider->gameObject().name());
    return names;
}

// The same for overlap results, which are plain colliders without a distance.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> names;
    for (const Collider* c : colliders) names.push_back(c->gameObject().name());
    return names;
}

// A unit square in the local XZ plane around the origin whose front faces +Y.
Mesh& Square() {
    Mesh& mesh = AssetStore::Create<Mesh>("square");
    mesh.SetVertices({{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}});
    // Mesh colliders are met from the front only, so the winding matters: the edges (0, 0, 1) and
    // (1, 0, 1) have the cross product (0, 1, 0), which puts the front on +Y.
    mesh.SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

// Builders for named colliders, each on its own object. Creation order matters to the callers,
// because it decides the order of ties and of overlap results.
class PhysicsTest : public testing_support::EngineTest {
protected:
    // The box keeps its default size of one unit, so its faces lie 0.5 from the given position.
    BoxCollider& Box(const std::string& name, const Vector3& position, int layer = 0) {
        GameObject& go = GameObject::Create(name);
        go.layer = layer;
        go.transform().SetPosition(position);
        return go.AddComponent<BoxCollider>();
    }
    SphereCollider& Ball(const std::string& name, const Vector3& position, float radius) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(position);
        auto& sphere = go.AddComponent<SphereCollider>();
        sphere.radius = radius;
        return sphere;
    }
    // Each sheet gets a mesh of its own, so a test may rebuild the vertices of one without moving
    // another. A parent is given where the test is about inherited transforms.
    MeshCollider& Sheet(const std::string& name, Transform* parent = nullptr) {
        GameObject& go = GameObject::Create(name, parent);
        auto& collider = go.AddComponent<MeshCollider>();
        collider.sharedMesh = &Square();
        return collider;
    }
};

// Starts at the origin with a direction of length one, so the distance of a hit equals its z.
const Ray kAlongZ(Vector3::zero, Vector3::forward);

TEST_F(PhysicsTest, QueriesTakeOnlyEnabledCollidersOnActiveObjectsInTheMask) {
    // Unit boxes along +Z; their near faces lie 0.5 in front of their centres.
    Box("near", {0, 0, 2});
    // The boxes a query can find are made in order of rising z. Scene order and distance order
    // therefore agree, and one expected list serves both the ray and the sphere.
    Box("ghost", {0, 0, 4}).isTrigger = true;
    Box("mid", {0, 0, 5}, 9);
    Box("ignored", {0, 0, 6}, 2);  // "Ignore Raycast"
    Box("far", {0, 0, 8});
    // Two ways of being left out: here the collider is disabled, on the next line its object is
    // inactive.
    Box("off", {0, 0, 3}).SetEnabled(false);
    Box("hidden", {0, 0, 3.5f}).gameObject().SetActive(false);
    // The child itself stays active and is out only through its parent, so a query that looked at
    // the object's own flag alone would find it at z = 7.
    GameObject& parked = GameObject::Create("parked");
    parked.SetActive(false);
    GameObject::Create("orphan", &parked.transform())
        .AddComponent<SphereCollider>()
        .transform()
        .SetPosition({0, 0, 7});

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Clears one bit of the default mask, which leaves out layer 2 already. The box on layer 9
    // drops out and the others remain.
    const int notNine = Physics::DefaultRaycastLayers & ~(1 << 9);
    // The near faces lie at 1.5, 3.5, 4.5, 5.5 and 7.5. A distance of 4.5 still reaches the box at
    // z = 5, since the limit itself counts, and 4.49 does not. A distance that is zero, negative
    // or NaN finds nothing here.
    struct Case {
        const char* what;
        float maxDistance;
        int mask;
        QueryTriggerInteraction triggers;
        bool globalTriggers;
        std::vector<std::string> expected;
    } cases[] = {
        {"default mask",
         inf,
         Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::UseGlobal,
         true,
         {"near", "ghost", "mid", "far"}},
        {"every layer",
         inf,
         Physics::AllLayers,
         QueryTriggerInteraction::UseGlobal,
         true,
         {"near", "ghost", "mid", "ignored", "far"}},
        {"layer 9 only", inf, 1 << 9, QueryTriggerInteraction::UseGlobal, true, {"mid"}},
        {"all but 9", inf, notNine, QueryTriggerInteraction::UseGlobal, true, {"near", "ghost", "far"}},
        {"distance reaching a face",
         4.5f,
         Physics::AllLayers,
         QueryTriggerInteraction::UseGlobal,
         true,
         {"near", "ghost", "mid"}},
        {"distance short of it",
         4.49f,
         Physics::AllLayers,
         QueryTriggerInteraction::UseGlobal,
         true,
         {"near", "ghost"}},
        {"zero distance", 0, Physics::AllLayers, QueryTriggerInteraction::UseGlobal, true, {}},
        {"negative distance", -1, Physics::AllLayers, QueryTriggerInteraction::UseGlobal, true, {}},
        {"NaN distance", nan, Physics::AllLayers, QueryTriggerInteraction::UseGlobal, true, {}},
        {"triggers ignored",
         inf,
         Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::Ignore,
         true,
         {"near", "mid", "far"}},
        {"triggers off globally",
         inf,
         Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::UseGlobal,
         false,
         {"near", "mid", "far"}},
        {"triggers asked for",
         inf,
         Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::Collide,
         false,
         {"near", "ghost", "mid", "far"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again in each case, so the order of the cases has no effect. The global switch only
        // counts for UseGlobal; Ignore and Collide override it.
        Physics::SetQueriesHitTriggers(c.globalTriggers);
        EXPECT_EQ(Names(Physics::RaycastAll(kAlongZ, c.maxDistance, c.mask, c.triggers)), c.expected);
        RaycastHit hit;
        // The single cast has to agree with the list: it hits exactly when the list has entries,
        // and it returns the first of them.
        bool any = Physics::Raycast(kAlongZ, hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(any, !c.expected.empty());
        // After a miss there may be no collider behind the hit, so it is read only when something
        // was met.
        if (any) EXPECT_EQ(hit.collider->gameObject().name(), c.expected.front());
        // The same filters hold for a sphere around the whole row.
        if (std::isinf(c.maxDistance))
            EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 5}, 10, c.mask, c.triggers)), c.expected);
    }
}

TEST_F(PhysicsTest, NearestHitAndAllHitsSortedByDistanceTiesInSceneOrder) {
    // Created far to near, so scene order is not distance order; two boxes share a place.
    Ball("ball", {0, 0, 9}, 1);
    // Colliders added in the other order than their objects were made.
    GameObject& second = GameObject::Create("second");
    GameObject& first = GameObject::Create("first");
    // The loop adds the collider of "first" before that of "second", though "second" is the older
    // object. With both at distance 3.5, the expected order shows that the age of the object
    // breaks the tie, not that of the collider.
    for (GameObject* go : {&first, &second}) {
        go->transform().SetPosition({0, 0, 4});
        go->AddComponent<BoxCollider>();
    }
    Box("around", {0, 0, 0}).size = {3, 3, 3};  // the ray starts inside it: not met

    auto hits = Physics::RaycastAll(kAlongZ);
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"second", "first", "ball"}));
    // The box centre at 4 less half its size gives 3.5, and the ball's centre at 9 less its radius
    // gives 8.
    EXPECT_FLOAT_EQ(hits[0].distance, 3.5f);
    EXPECT_FLOAT_EQ(hits[2].distance, 8.0f);
    EXPECT_TRUE(Near(hits[2].point, {0, 0, 8}));
    EXPECT_TRUE(Near(hits[2].normal, {0, 0, -1}));

    RaycastHit hit;
    // The direction has length 5, yet the distance comes out in world units: from z = 20 to the
    // far side of the ball at z = 10 is 10, not 2.
    ASSERT_TRUE(Physics::Raycast(Vector3{0, 0, 20}, Vector3{0, 0, -5}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "ball");
    EXPECT_EQ(hit.transform.get(), &hit.collider->transform());
    EXPECT_FLOAT_EQ(hit.distance, 10.0f);
    EXPECT_TRUE(Near(hit.normal, {0, 0, 1}));

    // Box faces and sphere surfaces off the axis.
    ASSERT_TRUE(Physics::Raycast(Ray({5, 0.2f, 4.1f}, Vector3::left), hit, 100, Physics::AllLayers));
    // The two boxes tie here as well, and the single cast settles it the same way as the list.
    EXPECT_EQ(hit.collider->gameObject().name(), "second");
    EXPECT_TRUE(Near(hit.point, {0.5f, 0.2f, 4.1f}));
    EXPECT_TRUE(Near(hit.normal, Vector3::right));
    ASSERT_TRUE(Physics::Raycast(Ray({0.6f, 10, 9}, Vector3::down), hit));
    // Over a unit ball at x = 0.6 the surface height is sqrt(1 - 0.36) = 0.8. With radius 1 the
    // normal has the same x and y as the offset from the centre.
    EXPECT_TRUE(Near(hit.point, {0.6f, 0.8f, 9}));
    EXPECT_TRUE(Near(hit.normal, {0.6f, 0.8f, 0}));

    // Rays that cannot be cast meet nothing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Physics::Raycast(Ray(Vector3::zero, Vector3::zero)));
    EXPECT_FALSE(Physics::Raycast(Ray({nan, 0, 0}, Vector3::forward)));
    Ray bad;
    // Written to the field after construction, so the bad value reaches the query without passing
    // through the constructor.
    bad.direction = {nan, 0, 1};
    EXPECT_TRUE(Physics::RaycastAll(bad).empty());
}

TEST_F(PhysicsTest, OverlapSphereListsCollidersInSceneOrder) {
    // These three lines fix the scene order a, b, c. The colliders are added in another order on
    // purpose.
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b");
    GameObject& c = GameObject::Create("c");
    // Colliders added out of object order, and two on one object.
    c.AddComponent<SphereCollider>();
    a.transform().SetPosition({1, 0, 0});
    a.AddComponent<BoxCollider>();
    b.transform().SetPosition({-1, 0, 0});
    b.AddComponent<SphereCollider>();
    c.AddComponent<BoxCollider>().center = {0, 0, 0.2f};
    Box("outside", {0, 0, 5});

    // The box on a and the ball on b come within 0.5 of the origin and both colliders on c contain
    // it, so a radius of 0.6 touches four. The box at z = 5 is far out of reach.
    auto found = Physics::OverlapSphere(Vector3::zero, 0.6f);
    ASSERT_EQ(Names(found), (std::vector<std::string>{"a", "b", "c", "c"}));
    // Two colliders on one object come in the order they were added: the sphere, then the box.
    EXPECT_NE(dynamic_cast<SphereCollider*>(found[2]), nullptr);
    EXPECT_NE(dynamic_cast<BoxCollider*>(found[3]), nullptr);

    // Only the box at z = 5 is left for these cases. From z = 3.4 its face is 1.1 away, between
    // the two radii tried. From (1.5, 1.5, 5) the nearest edge is sqrt(2) = 1.414 away, so 1.42
    // touches and 1.40 does not; a test against a grown box would accept both.
    struct Case {
        Vector3 position;
        float radius;
        bool touches;
    } cases[] = {
        {{0, 0, 3.4f}, 1.15f, true},  // reaches the face at z = 4.5
        {{0, 0, 3.4f}, 1.05f, false},
        {{1.5f, 1.5f, 5}, 1.42f, true},  // past the edge: the distance to the edge counts
        {{1.5f, 1.5f, 5}, 1.40f, false},
        {{0, 0, 5}, 0.01f, true},  // inside
        {{0, 0, 5}, -1, false},
        {{std::numeric_limits<float>::quiet_NaN(), 0, 5}, 1, false},
    };
    // Switches the first group off, so that the count can be exactly one or zero.
    for (GameObject* go : {&a, &b, &c}) go->SetActive(false);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.radius);
        EXPECT_EQ(Physics::CheckSphere(k.position, k.radius), k.touches);
        EXPECT_EQ(Physics::OverlapSphere(k.position, k.radius).size(), k.touches ? 1u : 0u);
    }
}

TEST_F(PhysicsTest, MeshColliderUnderRotationAndNonUniformScale) {
    // The square stretched to 4 x 2, then stood up: up turns to -X, so it fills x = 3,
    // y in [-2, 2], z in [-1, 1] and faces -X.
    MeshCollider& sheet = Sheet("wall");
    sheet.transform().SetPosition({3, 0, 0});
    sheet.transform().SetLocalScale({4, 1, 2});
    sheet.transform().SetRotation(Quaternion::Euler(0, 0, 90));
    // Confirms the premise of the cases below: a turn of 90 degrees about Z takes up to -X. If it
    // failed, the expected points would mean nothing.
    ASSERT_TRUE(Near(sheet.transform().up(), Vector3::left));
    EXPECT_TRUE(Near(sheet.bounds().min(), {3, -2, -1}));
    EXPECT_TRUE(Near(sheet.bounds().max(), {3, 2, 1}));

    // The hits at y = 1.9 and z = 0.9 lie just inside the edges at 2 and 1, and the misses at 2.1
    // and 1.1 just outside. Together they show that each side got its own scale. The ray from x =
    // 6 meets the back of the wall and passes through.
    struct Case {
        const char* what;
        Vector3 origin, direction;
        bool hits;
        Vector3 point;
    } cases[] = {
        {"straight on", {0, 1.9f, 0.9f}, Vector3::right, true, {3, 1.9f, 0.9f}},
        {"oblique", {0, 0, 0}, {3, -1.5f, 0.5f}, true, {3, -1.5f, 0.5f}},
        {"above the stretched side", {0, 2.1f, 0}, Vector3::right, false, {}},
        {"beside the short side", {0, 0, 1.1f}, Vector3::right, false, {}},
        {"from behind", {6, 0, 0}, Vector3::left, false, {}},
        {"along the surface", {3, -5, 0}, Vector3::up, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        ASSERT_EQ(Physics::Raycast(Ray(c.origin, c.direction), hit), c.hits);
        if (!c.hits) continue;
        EXPECT_EQ(hit.collider.get(), &sheet);
        EXPECT_TRUE(Near(hit.point, c.point));
        // Checks that the length is measured in the world and not in the scaled space of the mesh.
        // For the oblique ray it is sqrt(9 + 2.25 + 0.25), about 3.39.
        EXPECT_NEAR(hit.distance, (c.point - c.origin).magnitude(), 1e-4f);
        EXPECT_TRUE(Near(hit.normal, Vector3::left));
    }

    // Spheres touch either side, by their distance to the nearest triangle.
    EXPECT_TRUE(Physics::CheckSphere({3.4f, 0, 0}, 0.41f));
    // This sphere sits in front of the wall and the one above behind it, both 0.4 away. Overlaps
    // have no facing, unlike rays.
    EXPECT_TRUE(Physics::CheckSphere({2.6f, 0, 0}, 0.41f));
    EXPECT_FALSE(Physics::CheckSphere({3.4f, 0, 0}, 0.39f));
    // The offset from the corner is (0, 0.3, 0.4), so the distance is 0.5, between the two radii.
    EXPECT_TRUE(Physics::CheckSphere({3, 2.3f, 1.4f}, 0.51f));  // off the corner (3, 2, 1)
    EXPECT_FALSE(Physics::CheckSphere({3, 2.3f, 1.4f}, 0.49f));
}

TEST_F(PhysicsTest, MeshColliderUnderAShearingParentUsesTheTrueSurfaceNormal) {
    GameObject& parent = GameObject::Create("stretch");
    // Stretching a child that is itself tilted shears it, so right angles in the mesh are no
    // longer right angles in the world. Turning the mesh's normal by the rotation alone would give
    // a wrong direction.
    parent.transform().SetLocalScale({1, 1, 3});
    MeshCollider& sheet = Sheet("tilted", &parent.transform());
    sheet.transform().SetLocalRotation(Quaternion::Euler(30, 0, 0));
    sheet.transform().SetLocalPosition({0, 1, 0});

    const Transform& t = sheet.transform();
    // The world corners of the first triangle in its own winding order, so the plane built from
    // them faces the same way as the surface. This gives an answer that does not depend on the
    // collider.
    const Vector3 a = t.TransformPoint({-0.5f, 0, -0.5f}), b = t.TransformPoint({-0.5f, 0, 0.5f}),
                  c = t.TransformPoint({0.5f, 0, 0.5f});
    const Plane surface(a, b, c);
    // The plane has to face up, towards the ray, or comparing normals would only compare a sign.
    ASSERT_GT(surface.normal.y, 0);
    const Ray down({0.1f, 5, 0.2f}, Vector3::down);
    float enter = 0;
    ASSERT_TRUE(surface.Raycast(down, enter));

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_NEAR(hit.distance, enter, 1e-4f);
    // The slope of the tilt is tan(30) = 0.577. Spread over three times the length it is 0.192,
    // which is an angle of about 10.9 degrees.
    EXPECT_TRUE(Near(hit.normal, surface.normal));
    // The stretch along Z flattens the 30 degree tilt.
    EXPECT_NEAR(Vector3::Angle(hit.normal, Vector3::up),
                std::atan(std::tan(30 * Mathf::Deg2Rad) / 3) * Mathf::Rad2Deg, 0.05f);
}

TEST_F(PhysicsTest, CollidersFollowTheirTransformsAndMeshes) {
    GameObject& left = GameObject::Create("left");
    GameObject& right = GameObject::Create("right");
    // The left parent is moved twice and the right one once, so their numbers of changes differ. A
    // collider that told parent chains apart by such a count alone could go on using an outdated
    // position.
    left.transform().SetPosition({-5, 0, 0});
    left.transform().SetPosition({-10, 0, 0});
    right.transform().SetPosition({10, 0, 0});
    MeshCollider& sheet = Sheet("sheet", &left.transform());
    ASSERT_TRUE(Physics::Raycast(Ray({-10, 5, 0}, Vector3::down)));

    // Each parent chain is seen afresh, whatever was changed how often before.
    sheet.transform().SetParent(&right.transform(), false);
    // The false in SetParent keeps the local pose, so the sheet jumps from x = -10 to the right
    // parent at x = 10. The old place has to be empty at once.
    EXPECT_FALSE(Physics::Raycast(Ray({-10, 5, 0}, Vector3::down)));
    EXPECT_TRUE(Physics::Raycast(Ray({10, 5, 0}, Vector3::down)));
    // Moves only the parent; the sheet's own local values stay the same, and the query still has
    // to follow.
    right.transform().SetPosition({0, 0, 20});
    EXPECT_TRUE(Physics::Raycast(Ray({0, 5, 20}, Vector3::down)));

    // A mesh rebuilt in place counts at once; no mesh collides with nothing.
    sheet.sharedMesh->SetVertices({{-0.5f, 0, 9.5f}, {-0.5f, 0, 10.5f}, {0.5f, 0, 10.5f}, {0.5f, 0, 9.5f}});
    // The new vertices lie 10 further along Z. With the parent at z = 20 the square is now centred
    // on z = 30, and the ray at 20 misses.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 5, 20}, Vector3::down)));
    EXPECT_TRUE(Physics::Raycast(Ray({0, 5, 30}, Vector3::down)));
    sheet.sharedMesh = nullptr;
    EXPECT_FALSE(Physics::Raycast(Ray({0, 5, 30}, Vector3::down)));
    // The sphere is large enough to hold the whole scene, so a miss shows that the collider
    // without a mesh is really left out.
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 20}, 100));
}

TEST_F(PhysicsTest, InstantiatedCollidersAreQueriedOnTheirOwn) {
    GameObject& original = GameObject::Create("original");
    auto& box = original.AddComponent<BoxCollider>();
    // Together with the size this puts the box at x and z from -1 to 1 and y from 0 to 1.
    box.center = {0, 0.5f, 0};
    box.size = {2, 1, 2};
    box.isTrigger = true;
    original.layer = 11;
    Sheet("floor", &original.transform()).transform().SetLocalPosition({0, -1, 0});
    const int mask = 1 << 11;
    // The floor child lies within the radius too, but it is on layer 0 and the mask lets through
    // layer 11 only.
    ASSERT_EQ(Names(Physics::OverlapSphere(Vector3::zero, 2, mask)), (std::vector<std::string>{"original"}));

    GameObject& copy = GameObject::Instantiate(original);
    copy.transform().SetPosition({0, 0, 50});
    auto* copiedBox = copy.GetComponent<BoxCollider>();
    ASSERT_NE(copiedBox, nullptr);
    EXPECT_NE(copiedBox, &box);
    EXPECT_TRUE(copiedBox->isTrigger);
    // The copied centre and size count from the new place: -1 in x, 0 in y and 50 - 1 = 49 in z.
    EXPECT_TRUE(Near(copiedBox->bounds().min(), {-1, 0, 49}));
    auto* copiedSheet = copy.transform().GetChild(0)->gameObject().GetComponent<MeshCollider>();
    ASSERT_NE(copiedSheet, nullptr);
    // The copy refers to the same mesh asset as the original, so rebuilding that mesh would change
    // both floors.
    EXPECT_EQ(copiedSheet->sharedMesh.get(),
              original.transform().GetChild(0)->gameObject().GetComponent<MeshCollider>()->sharedMesh.get());

    // The copy stands 50 units away and must not turn up here, nor may the original have moved
    // with it.
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3::zero, 2, mask)), (std::vector<std::string>{"original"}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 10, 50}, Vector3::down), hit, Mathf::Infinity, Physics::AllLayers));
    EXPECT_EQ(hit.collider.get(), copiedBox);
    // The floor child stays on layer 0 in the copy, below the box.
    ASSERT_TRUE(Physics::Raycast(Ray({0, -0.5f, 50}, Vector3::down), hit));
    EXPECT_EQ(hit.collider.get(), copiedSheet);
    // From y = -0.5 down to the floor at y = -1. The ray starts below the box, so the box cannot
    // get in its way.
    EXPECT_FLOAT_EQ(hit.distance, 0.5f);

    // Destroying the copy has to take both its box and its floor out of the queries, while the
    // original still answers at z = 0.
    Object::DestroyImmediate(&copy);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 10, 50}, Vector3::down), Mathf::Infinity, Physics::AllLayers));
    EXPECT_TRUE(Physics::Raycast(Ray({0, 10, 0}, Vector3::down), Mathf::Infinity, Physics::AllLayers));
}

TEST_F(PhysicsTest, MeshHitsNameTheTriangleItsWeightsAndTheTextureCoordinates) {
    // Two sub-meshes: the square's two triangles, then the same square again 1 higher.
    Mesh& mesh = AssetStore::Create<Mesh>("uv square");
    mesh.SetVertices({{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f},
                      {-0.5f, 1, -0.5f}, {-0.5f, 1, 0.5f}, {0.5f, 1, 0.5f}, {0.5f, 1, -0.5f}});
    mesh.SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh.SetUV2({{0, 0}, {0, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {0, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}});
    // The count is raised first so that there is a second sub-mesh for the triangles set below.
    mesh.SetSubMeshCount(2);
    mesh.SetTriangles({0, 1, 2, 0, 2, 3}, 0);
    mesh.SetTriangles({4, 5, 6, 4, 6, 7}, 1);
    GameObject& go = GameObject::Create("sheet");
    go.transform().SetPosition({10, 0, 0});
    // A world offset from x = 10 is halved on its way into the mesh. For the first ray -0.5
    // becomes -0.25, so u = 0.25, and z = 0.5 becomes 0.25, so v = 0.75.
    go.transform().SetLocalScale({2, 1, 2});
    go.AddComponent<MeshCollider>().sharedMesh = &mesh;
    struct Case {
        Vector3 from;
        int triangle;
        Vector2 uv;
    };
    // Rays straight down (front faces look up) onto points of known uv.
    const Case cases[] = {
        {{10 - 0.5f, 5, 0.5f}, 2, {0.25f, 0.75f}},  // upper square (second sub-mesh), first triangle
        {{10 + 0.6f, 5, -0.6f}, 3, {0.8f, 0.2f}},   // its second triangle
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Ray(c.from, Vector3::down), hit));
        // Triangles are numbered through all sub-meshes: the lower square has 0 and 1, so the
        // upper one, which the ray meets first, has 2 and 3.
        EXPECT_EQ(hit.triangleIndex, c.triangle);
        EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-5f) << c.triangle;
        EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-5f) << c.triangle;
        // The second channel was set to half the first, so its coordinates are half as well.
        EXPECT_NEAR(hit.textureCoord2.x, c.uv.x / 2, 1e-5f) << c.triangle;
        EXPECT_NEAR(hit.textureCoord2.y, c.uv.y / 2, 1e-5f) << c.triangle;
        const Vector3 w = hit.barycentricCoordinate;
        EXPECT_NEAR(w.x + w.y + w.z, 1, 1e-5f);
        // No weight may be negative, since the point lies within the triangle.
        EXPECT_GE(std::min({w.x, w.y, w.z}), 0);
    }
    // The weights of the first: (u, v) = w1 * (0, 1) + w2 * (1, 1).
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray(cases[0].from, Vector3::down), hit));
    // With uv (0.25, 0.75) the third weight is u = 0.25, the second is v - u = 0.5, and 0.25 is
    // left for the first.
    EXPECT_NEAR(hit.barycentricCoordinate.y, 0.5f, 1e-5f);
    EXPECT_NEAR(hit.barycentricCoordinate.z, 0.25f, 1e-5f);
    // Other colliders leave the mesh fields alone.
    Box("box", {0, 0, 5});
    ASSERT_TRUE(Physics::Raycast(kAlongZ, hit));
    // The same hit still held triangle 2 from the mesh, so -1 shows that a hit on a box does not
    // keep old mesh values.
    EXPECT_EQ(hit.triangleIndex, -1);
    EXPECT_EQ(hit.textureCoord, Vector2::zero);
}

}  // namespace
