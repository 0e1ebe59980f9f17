/*
 * Checks world-space rotation of a transform around a point, and the version number that tells
 * whether a transform or one of its parents has changed. Both tests build small parent and child
 * chains and compare the child's state after each step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "support/engine_fixture.h"
#include "support/near_vector.h"

using namespace engine;

namespace {

using testing_support::Near;

class TransformTest : public testing_support::EngineTest {};

TEST_F(TransformTest, RotateAroundSwingsPositionAndTurnsRotation) {
    struct Case {
        const char* what;
        Vector3 point, axis;
        float angle;
        Vector3 position, forward;
    } cases[] = {
        // A quarter turn about +Y takes +X to -Z (left-handed, clockwise seen from above).
        {"quarter turn about up", {1, 0, 0}, Vector3::up, 90, {1, 0, -1}, {1, 0, 0}},
        {"back again", {1, 0, 0}, Vector3::up, -90, {1, 0, 1}, {-1, 0, 0}},
        {"half turn about a long axis", {2, 0, 0}, {0, 0, 5}, 180, {2, 0, 0}, {0, 0, 1}},
        {"about its own position", {2, 0, 0}, Vector3::right, 90, {2, 0, 0}, {0, -1, 0}},
        {"no axis", {0, 0, 0}, Vector3::zero, 90, {2, 0, 0}, {0, 0, 1}},
    };
    // In the first case the offset from the point is (2,0,0) - (1,0,0) = (1,0,0); the turn makes
    // it (0,0,-1), so the position becomes (1,0,-1).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& parent = GameObject::Create("parent");
        // The parent's scale of 2 makes local and world positions differ, so the expected values
        // hold only if the turn is done in world space.
        parent.transform().SetLocalScale({2, 2, 2});
        GameObject& go = GameObject::Create("turned", &parent.transform());
        go.transform().SetPosition({2, 0, 0});
        go.transform().RotateAround(c.point, c.axis, c.angle);
        EXPECT_TRUE(Near(go.transform().position(), c.position));
        EXPECT_TRUE(Near(go.transform().forward(), c.forward));
        Object::DestroyImmediate(&parent);
    }
}

TEST_F(TransformTest, VersionChangesWithEveryLinkOfTheChain) {
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b");
    GameObject& child = GameObject::Create("child", &a.transform());
    uint64_t seen = child.transform().version();
    // Each call also stores the version it saw, so the next one reports only changes made since.
    auto changed = [&] {
        uint64_t now = child.transform().version();
        bool differs = now != seen;
        seen = now;
        return differs;
    };
    EXPECT_FALSE(changed());
    a.transform().SetPosition({1, 0, 0});
    EXPECT_TRUE(changed());
    // Here b is not yet a parent of child, so moving it must leave child's version alone.
    b.transform().SetPosition({1, 0, 0});
    b.transform().SetPosition({2, 0, 0});
    EXPECT_FALSE(changed());
    child.transform().SetParent(&b.transform(), false);
    EXPECT_TRUE(changed());
    child.transform().SetLocalScale({1, 2, 1});
    EXPECT_TRUE(changed());
}

}  // namespace
