/*
 * Checks a path of points and the component that follows it. The helpers place point i at x = i,
 * so the x of whatever point or follower comes back is also the index reached. One test walks the
 * path by direct calls, the other lets whole frames move a follower.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "support/engine_fixture.h"
#include "tools/debug/movement_path.h"

using namespace engine;

namespace {

class MovementPathTest : public testing_support::EngineTest {
protected:
    // Points go in as transforms of separate objects, P0 at x = 0, P1 at x = 1 and so on; a count
    // of 0 leaves PathSequence empty.
    MovementPath& Path(int points, MovementPath::PathTypes type) {
        auto& path = GameObject::Create("Path").AddComponent<MovementPath>();
        path.PathType = type;
        for (int i = 0; i < points; ++i) {
            auto& p = GameObject::Create("P" + std::to_string(i));
            p.transform().SetPosition({static_cast<float>(i), 0, 0});
            path.PathSequence.push_back(&p.transform());
        }
        return path;
    }
    // The first entry comes from FirstPathPoint, so steps = 6 means five NextPathPoint calls. Both
    // results are dereferenced unchecked, so the path needs at least one point.
    static std::vector<int> Walk(MovementPath& path, int steps) {
        std::vector<int> indices{static_cast<int>(path.FirstPathPoint()->position().x)};
        for (int i = 1; i < steps; ++i) indices.push_back(static_cast<int>(path.NextPathPoint()->position().x));
        return indices;
    }
};

TEST_F(MovementPathTest, LinearGoesBackAndForthLoopGoesRound) {
    EXPECT_EQ(Walk(Path(3, MovementPath::PathTypes::linear), 6), (std::vector<int>{0, 1, 2, 1, 0, 1}));
    EXPECT_EQ(Walk(Path(3, MovementPath::PathTypes::loop), 5), (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_EQ(Walk(Path(1, MovementPath::PathTypes::loop), 3), (std::vector<int>{0, 0, 0}));
    auto& outside = Path(3, MovementPath::PathTypes::loop);
    outside.movingTo = 7;
    EXPECT_EQ(Walk(outside, 3), (std::vector<int>{2, 0, 1})) << "a scene-set index outside the path is kept inside";
    EXPECT_EQ(Path(0, MovementPath::PathTypes::linear).NextPathPoint(), nullptr);
}

TEST_F(MovementPathTest, FollowerLerpsOntoThePointInOneFrameAndStopsWithoutAPath) {
    auto& follower = GameObject::Create("Follower").AddComponent<FollowPath>();
    follower.MyPath = &Path(3, MovementPath::PathTypes::loop);
    follower.Type = FollowPath::MovementType::LerpTowards;
    follower.Speed = 120;  // x 1/60 s = 2: clamped to the whole way
    Frames(1);
    EXPECT_EQ(follower.transform().position().x, 0) << "put on the first point";
    Frames(1);
    EXPECT_EQ(follower.transform().position().x, 1);
    Frames(1);
    EXPECT_EQ(follower.transform().position().x, 2);

    // The capture starts before these two followers exist. One has no path at all, the other a
    // path without points, and each case has its own message.
    LogCapture log;
    GameObject::Create("Lost").AddComponent<FollowPath>();
    GameObject::Create("Empty").AddComponent<FollowPath>().MyPath = &Path(0, MovementPath::PathTypes::linear);
    Frames(2);
    EXPECT_TRUE(log.Contains("Movement Path cannot be null, I must have a path to follow."));
    EXPECT_TRUE(log.Contains("A path must have points in it to follow"));
}

}  // namespace
