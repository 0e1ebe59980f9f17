// Capsules, exact overlaps between box, sphere and capsule colliders, and the trigger calls the
// fixed steps raise.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/trigger_receiver.h"
#include "support/engine_fixture.h"
#include "support/near_vector.h"

using namespace engine;

namespace {

using testing_support::Near;

// A collider as a test describes it: kind 'S' sphere (radius), 'C' capsule (radius, height,
// direction), 'B' box (size).
struct Shape {
    // Selects the collider in Make, which ignores the fields that kind does not use. The helpers
    // below fill the struct by position, so reordering its fields would silently change their
    // meaning.
    char kind;
    Vector3 position;
    Vector3 euler{0, 0, 0};
    Vector3 scale{1, 1, 1};
    float radius = 0.5f;
    float height = 2;
    int direction = 1;
    Vector3 size{1, 1, 1};
};

// Creates a named object, places it and adds the matching collider. The returned reference belongs
// to the game object and dies with it, so callers destroy the object and not the collider.
Collider& Make(const Shape& s, const std::string& name) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetPosition(s.position);
    go.transform().SetEulerAngles(s.euler);
    go.transform().SetLocalScale(s.scale);
    switch (s.kind) {
        case 'S': {
            auto& sphere = go.AddComponent<SphereCollider>();
            sphere.radius = s.radius;
            return sphere;
        }
        case 'C': {
            auto& capsule = go.AddComponent<CapsuleCollider>();
            capsule.radius = s.radius;
            capsule.height = s.height;
            capsule.direction = s.direction;
            return capsule;
        }
        // Any kind other than 'S' or 'C' ends up here, not just 'B'.
        default: {
            auto& box = go.AddComponent<BoxCollider>();
            box.size = s.size;
            return box;
        }
    }
}

Shape Sphere(Vector3 at, float r) { return {'S', at, {}, {1, 1, 1}, r}; }
Shape Capsule(Vector3 at, float r, float h, int dir, Vector3 euler = {}, Vector3 scale = {1, 1, 1}) {
    // Size is left at its default, since a capsule does not use it.
    return {'C', at, euler, scale, r, h, dir};
}
// Size stays 1 on each axis, so the scale alone gives the dimensions: {2, 1, 1} reaches from -1 to
// 1 along x.
Shape Box(Vector3 at, Vector3 euler = {}, Vector3 scale = {1, 1, 1}) { return {'B', at, euler, scale}; }

using TriggerTest = testing_support::EngineTest;

TEST_F(TriggerTest, OverlapsAreExactForEveryPairOfShapes) {
    const struct {
        const char* what;
        Shape a, b;
        bool overlap;
    } cases[] = {
        {"spheres touching", Sphere({0, 0, 0}, 0.5f), Sphere({0.99f, 0, 0}, 0.5f), true},
        {"spheres apart", Sphere({0, 0, 0}, 0.5f), Sphere({1.01f, 0, 0}, 0.5f), false},
        // A capsule of radius 0.25 and height 2 along y: its caps' centres at y = +-0.75.
        {"sphere at the capsule's side", Capsule({}, 0.25f, 2, 1), Sphere({0.49f, 0.5f, 0}, 0.25f), true},
        {"sphere off the side", Capsule({}, 0.25f, 2, 1), Sphere({0.51f, 0.5f, 0}, 0.25f), false},
        {"sphere on the cap", Capsule({}, 0.25f, 2, 1), Sphere({0, 1.24f, 0}, 0.25f), true},
        {"sphere past the cap", Capsule({}, 0.25f, 2, 1), Sphere({0, 1.26f, 0}, 0.25f), false},
        {"sphere by the cap's rim, boxes meeting", Capsule({}, 0.25f, 2, 1), Sphere({0.4f, 1.2f, 0}, 0.25f), false},
        {"capsules crossing", Capsule({}, 0.1f, 2, 0), Capsule({0, 0.19f, 0}, 0.1f, 2, 2), true},
        {"capsules crossing apart", Capsule({}, 0.1f, 2, 0), Capsule({0, 0.21f, 0}, 0.1f, 2, 2), false},
        {"capsule turned to lie along x", Capsule({}, 0.1f, 2, 1, {0, 0, 90}), Sphere({0.9f, 0, 0}, 0.05f), true},
        {"turned capsule, sphere where it stood", Capsule({}, 0.1f, 2, 1, {0, 0, 90}), Sphere({0, 0.5f, 0}, 0.1f),
         false},
        // Scaled by 0.2 across its axis: radius 0.1, caps at +-0.9.
        {"thin scaled capsule", Capsule({}, 0.5f, 2, 1, {}, {0.2f, 1, 0.2f}), Sphere({0.14f, 0, 0}, 0.05f), true},
        {"off the thin scaled capsule", Capsule({}, 0.5f, 2, 1, {}, {0.2f, 1, 0.2f}), Sphere({0.16f, 0, 0}, 0.05f),
         false},
        {"sphere at a turned box's corner", Box({}, {0, 45, 0}), Sphere({0.8f, 0, 0}, 0.1f), true},
        {"sphere by a turned box's face", Box({}, {0, 45, 0}), Sphere({0.6f, 0, 0.6f}, 0.1f), false},
        {"sphere at a stretched box's end", Box({}, {}, {2, 1, 1}), Sphere({1.05f, 0, 0}, 0.1f), true},
        {"sphere past a stretched box's end", Box({}, {}, {2, 1, 1}), Sphere({1.15f, 0, 0}, 0.1f), false},
        // A capsule along x + y = 1.75 in z = 0: 0.530 from the box's corner (0.5, 0.5, 0).
        {"capsule across a box's corner", Box({}), Capsule({0.875f, 0.875f, 0}, 0.55f, 2.019f, 1, {0, 0, 45}), true},
        {"capsule by a box's corner", Box({}), Capsule({0.875f, 0.875f, 0}, 0.5f, 1.919f, 1, {0, 0, 45}), false},
        {"capsule inside a box", Box({}), Capsule({}, 0.01f, 0.5f, 2), true},
        {"sphere on a flat box", Box({}, {}, {1, 0, 1}), Sphere({0.3f, 0.09f, 0}, 0.1f), true},
        {"sphere over a flat box", Box({}, {}, {1, 0, 1}), Sphere({0.3f, 0.11f, 0}, 0.1f), false},
        {"box's corner into a box's face", Box({}), Box({1.2f, 0, 0}, {0, 0, 45}), true},
        {"box's corner off a box's face", Box({}), Box({1.22f, 0, 0}, {0, 0, 45}), false},
        // Two edges at right angles, apart only along their cross.
        {"box edges crossing", Box({}, {0, 0, 45}), Box({1.40f, 0, 0}, {0, 45, 0}), true},
        {"box edges apart", Box({}, {0, 0, 45}), Box({1.43f, 0, 0}, {0, 45, 0}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Collider& a = Make(c.a, "A");
        Collider& b = Make(c.b, "B");
        // Asked both ways round, because the answer must not depend on which collider is asked.
        EXPECT_EQ(a.Overlaps(b), c.overlap);
        EXPECT_EQ(b.Overlaps(a), c.overlap);
        // Removed at once, because a deferred Destroy waits for the end of a frame and this loop
        // runs none. The next case then starts without these two.
        Object::DestroyImmediate(&a.gameObject());
        Object::DestroyImmediate(&b.gameObject());
    }
}

// The capsule spans y 0 to 2. The ray at y = 1.9 passes 0.15 above the top cap's centre, so it
// meets the cap at x = -sqrt(0.25² - 0.15²) = -0.2. Dividing the offset (-0.2, 0.15) by the radius
// gives the normal (-0.8, 0.6).
TEST_F(TriggerTest, RaysMeetACapsulesSideAndCapsAndNotFromInside) {
    Collider& capsule = Make(Capsule({0, 1, 0}, 0.25f, 2, 1), "Capsule");  // caps at y 0.25 and 1.75
    const struct {
        Vector3 origin, direction;
        bool hits;
        // Read for hits alone; rows that miss leave them empty.
        Vector3 point, normal;
    } cases[] = {
        {{-2, 1, 0}, {1, 0, 0}, true, {-0.25f, 1, 0}, {-1, 0, 0}},
        {{0, 5, 0}, {0, -1, 0}, true, {0, 2, 0}, {0, 1, 0}},
        {{0, -3, 0}, {0, 1, 0}, true, {0, 0, 0}, {0, -1, 0}},
        {{-2, 1.9f, 0}, {1, 0, 0}, true, {-0.2f, 1.9f, 0}, {-0.8f, 0.6f, 0}},  // on the top cap
        {{-2, 2.1f, 0}, {1, 0, 0}, false, {}, {}},
        {{0, 1, 0}, {1, 0, 0}, false, {}, {}},  // from inside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.origin.x << ", " << c.origin.y);
        RaycastHit hit;
        // Asserted rather than expected, so the checks below never read a hit that was not filled
        // in.
        ASSERT_EQ(Physics::Raycast(c.origin, c.direction, hit), c.hits);
        if (!c.hits) continue;
        EXPECT_EQ(hit.collider.get(), &capsule);
        EXPECT_TRUE(Near(hit.point, c.point, 1e-3f));
        EXPECT_TRUE(Near(hit.normal, c.normal, 1e-3f));
    }
    // The point is level with the straight part, 0.5 - 0.25 = 0.25 from its side, just within
    // 0.26.
    EXPECT_TRUE(Physics::CheckSphere({0.5f, 0.3f, 0}, 0.26f));
    // The distance to the lower cap's centre is sqrt(0.4² + 0.35²), about 0.53, more than the
    // radii's sum of 0.45. The bounding boxes do overlap, so a test on boxes alone would wrongly
    // report contact.
    EXPECT_FALSE(Physics::CheckSphere({0.4f, -0.1f, 0}, 0.2f));  // beside the rounded end
}

using Lines = std::vector<std::string>;

// Writes "<own object> <call> <other object>" for each trigger call it hears (the engine's teardown
// ends what still overlaps, after the test's own variables are gone).
class TriggerLog : public Component, public TriggerReceiver {
public:
    // Must be set before the first step, since Write uses it unchecked. Sharing ownership keeps
    // the list alive for calls that come after the test body has returned.
    std::shared_ptr<Lines> lines;
    void OnTriggerEnter(Collider& other) override { Write("enter", other); }
    void OnTriggerStay(Collider& other) override { Write("stay", other); }
    void OnTriggerExit(Collider& other) override { Write("exit", other); }

private:
    void Write(const char* call, Collider& other) {
        // Reads the other object's name, so an exit must be raised while that object still exists.
        lines->push_back(gameObject().name() + " " + call + " " + other.gameObject().name());
    }
};

// Each case brings the two together, checks enter and then stay, and ends the overlap in its own
// way. Just one of the two is a trigger, yet both objects must hear each call, in the fixed order
// listed here.
TEST_F(TriggerTest, FixedStepsRaiseEnterStayAndExitOnBothObjects) {
    struct Pair {
        Collider* mover;
        Collider* post;
    };
    const std::vector<std::string> enter = {"Mover enter Post", "Post enter Mover"};
    const std::vector<std::string> stay = {"Mover stay Post", "Post stay Mover"};
    const std::vector<std::string> exit = {"Mover exit Post", "Post exit Mover"};
    const std::vector<std::string> none;
    const struct {
        const char* what;
        std::function<void(Pair)> end;
        // What is heard straight after the ending action, before any step, and what the following
        // step adds. Disabling or deactivating ends the overlap at once, while a move or a changed
        // flag is noticed by the next fixed step.
        std::vector<std::string> atOnce, nextStep;
    } cases[] = {
        {"moved apart", [](Pair p) { p.mover->transform().SetPosition({3, 0, 0}); }, none, exit},
        {"collider disabled", [](Pair p) { p.mover->SetEnabled(false); }, exit, none},
        {"object deactivated", [](Pair p) { p.post->gameObject().SetActive(false); }, exit, none},
            // Destroyed at the end of the next frame, after its fixed step, while both still exist.
        {"object destroyed", [](Pair p) { Object::Destroy(&p.mover->gameObject()); }, none,
         {"Mover stay Post", "Post stay Mover", "Mover exit Post", "Post exit Mover"}},
        {"neither a trigger any more", [](Pair p) { p.mover->isTrigger = false; }, none, exit},
    };
    // One fixed step's length, so each Step call below runs exactly one.
    constexpr double kFixed = 0.02;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto log = std::make_shared<Lines>();
        Lines& lines = *log;
        Collider& mover = Make(Sphere({3, 0, 0}, 0.2f), "Mover");
        Collider& post = Make(Capsule({}, 0.25f, 2, 1), "Post");
        mover.isTrigger = true;
        for (Collider* collider : {&mover, &post}) collider->gameObject().AddComponent<TriggerLog>().lines = log;
        // The mover starts 3 away, which shows that a step with no overlap raises nothing.
        eng().Step(kFixed);
        EXPECT_EQ(lines, none) << "apart";
        // The mover is now 0.4 from the post's axis, less than the radii's sum of 0.2 + 0.25 =
        // 0.45, and y = 0.5 is still beside the straight part.
        mover.transform().SetPosition({0.4f, 0.5f, 0});
        eng().Step(kFixed);
        EXPECT_EQ(lines, enter);
        lines.clear();
        eng().Step(kFixed);
        EXPECT_EQ(lines, stay);
        lines.clear();
        c.end({&mover, &post});
        EXPECT_EQ(lines, c.atOnce);
        lines.clear();
        eng().Step(kFixed);
        EXPECT_EQ(lines, c.nextStep);
        lines.clear();
        // A second step proves that the exit is raised once and no stay follows it.
        eng().Step(kFixed);
        EXPECT_EQ(lines, none) << "nothing after the end";
        // Clears the scene for the next case, which uses the same names. The null check is needed
        // because one case has already destroyed the mover.
        for (const char* name : {"Mover", "Post"})
            if (GameObject* go = GameObject::Find(name)) Object::DestroyImmediate(go);
    }
}

TEST_F(TriggerTest, AFrameTakesAsManyFixedStepsAsItsTimeHolds) {
    const auto log = std::make_shared<Lines>();
    Lines& lines = *log;
    // With radius 0.2 the mover reaches into both boxes, whose near faces are at x = 0.1 and -0.1,
    // so it overlaps them from the first step.
    Collider& mover = Make(Sphere({0, 0, 0}, 0.2f), "Mover");
    Collider& post = Make(Box({0.6f, 0, 0}), "Post");
    post.isTrigger = true;
    Collider& plain = Make(Box({-0.6f, 0, 0}), "Plain");  // meets the mover, neither a trigger: no calls
    for (Collider* collider : {&mover, &post, &plain})
        collider->gameObject().AddComponent<TriggerLog>().lines = log;
    // 0.1 / 0.02 = 5 steps: the first raises the enter pair and the other four a stay pair each,
    // ten lines in all.
    eng().Step(0.1);  // five fixed steps
    EXPECT_EQ(lines, (std::vector<std::string>{"Mover enter Post", "Post enter Mover", "Mover stay Post",
                                               "Post stay Mover", "Mover stay Post", "Post stay Mover",
                                               "Mover stay Post", "Post stay Mover", "Mover stay Post",
                                               "Post stay Mover"}));
    lines.clear();
    // Half a fixed step, so the time is too short to raise another stay although the overlap goes
    // on.
    eng().Step(0.01);  // no fixed step yet
    EXPECT_TRUE(lines.empty());
}

}  // namespace
