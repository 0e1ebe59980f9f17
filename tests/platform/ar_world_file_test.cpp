// The AR world file: every key read, every bad value refused with the key named.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/ar/ar_human_body_manager.h"
#include "platform/ar/ar_world_file.h"

using namespace platform::ar;

namespace {
// A complete, valid plane on its own. Because nothing in it is refused, listing it twice leaves
// the repeated id as the only fault, reported at the second entry.
const char* kPlane = R"({"id": "floor", "pose": {"position": [0, 0, 1]}, "boundary": [[-1, -1], [1, -1], [1, 1], [-1, 1]]})";

// Takes plane objects already joined by commas, without the surrounding brackets, and makes them
// the only key of a world file.
std::string WithPlanes(const std::string& planes) { return std::string(R"({"planes": [)") + planes + "]}"; }

// Gives n points on the unit circle, counter-clockwise, as the text of a JSON array. They form a
// convex outline, and with the six decimals of std::to_string 65 of them are still distinct, so
// the number of points is the only thing left to refuse.
std::string ManyPoints(int n) {
    std::string out = "[";
    for (int i = 0; i < n; ++i) {
        double a = 2 * 3.14159265358979 * i / n;
        // The comma goes before each point but the first, so the list has no trailing comma, which
        // JSON does not allow.
        out += (i ? ",[" : "[") + std::to_string(std::cos(a)) + "," + std::to_string(std::sin(a)) + "]";
    }
    return out + "]";
}
}  // namespace

TEST(ARWorldFile, ReadsEveryKey) {
    // Several keys are left out on purpose: the second camera key has no euler, the second plane
    // update has no boundary, and the wall has an empty pose. An empty pose is accepted, while a
    // plane with no pose key at all is refused in the test of bad input.
    const char* text = R"({
      "version": 1, "trackingStartsAfter": 0.25,
      "camera": {"keys": [{"t": 0, "position": [0, 1.5, 0], "euler": [30, 0, 0]}, {"t": 2, "position": [1, 1.5, 0]}]},
      "frontCamera": {"keys": [{"t": 0, "euler": [0, 180, 0]}]},
      "planes": [
        {"id": "floor", "alignment": "horizontalUp", "appearAt": 0.5, "pose": {"position": [0, 0, 1], "euler": [0, 10, 0]},
         "boundary": [[-1, -1], [1, -1], [1, 1], [-1, 1]], "updates": [{"t": 1, "boundary": [[-2, -2], [2, -2], [0, 2]]}, {"t": 1.5, "pose": {"position": [0, 0.1, 1]}}],
         "removeAt": 9, "trackingState": "limited"},
        {"id": "wall", "alignment": "vertical", "pose": {}, "boundary": [[0, 0], [1, 0], [0, 1]],
         "subsumedBy": {"id": "floor", "at": 3}}
      ],
      "light": [{"t": 0, "averageBrightness": 0.9}, {"t": 1, "mainLightDirection": [0, -1, 0], "mainLightColor": [1, 0.5, 0.25, 1], "colorCorrection": [1, 1, 1, 1], "averageColorTemperature": 6500}],
      "gyro": {"keys": [{"t": 0, "attitude": [0, 0, 0, 2]}]},
      "probes": [{"id": "p1", "at": 1, "updatedAt": 2, "removedAt": 3}],
      "orientation": [{"t": 0.5, "value": "landscapeLeft"}]
    })";
    ARWorld world;
    std::string error;
    // Has to stop the test on failure, since the checks below index into the lists that parsing
    // fills.
    ASSERT_TRUE(ParseARWorld(text, world, &error)) << error;
    EXPECT_DOUBLE_EQ(world.trackingStartsAfter, 0.25);
    ASSERT_EQ(world.camera.keys.size(), 2u);
    EXPECT_FLOAT_EQ(world.camera.Sample(1).position.x, 0.5f);  // halfway between the keys
    EXPECT_FLOAT_EQ(world.camera.Sample(5).position.x, 1.0f);  // clamped after the last
    ASSERT_EQ(world.planes.size(), 2u);
    const auto& floor = world.planes[0];
    EXPECT_EQ(floor.trackingState, TrackingState::Limited);
    EXPECT_EQ(floor.updates.size(), 2u);
    // The floor states its removal time itself, so that time comes back unchanged.
    EXPECT_EQ(floor.RemovedAt(), 9.0);
    EXPECT_EQ(world.planes[1].alignment, PlaneAlignment::Vertical);
    ASSERT_TRUE(world.planes[1].subsumedBy);
    // The wall has no removeAt; its removal follows from being subsumed at 3, and half a second
    // later gives 3.5.
    EXPECT_DOUBLE_EQ(world.planes[1].RemovedAt().value(), 3.5);  // the default delay
    // At 1.2 the update at 1 has been applied and the one at 1.5 has not, so the four-point
    // boundary has become the triangle and one boundary change is counted.
    auto at = PlaneStateAt(floor, 1.2);
    EXPECT_EQ(at.boundary.size(), 3u);
    EXPECT_EQ(at.boundaryChanges, 1);
    // By 2 the second update has applied too; it carries only a pose, which raises the plane to
    // 0.1.
    EXPECT_FLOAT_EQ(PlaneStateAt(floor, 2).pose.position.y, 0.1f);
    // The light is a step function; members a key leaves out are absent.
    EXPECT_EQ(world.LightAt(-1), nullptr);
    // These two look at presence, not at the value. At 0.5 the key at 0 is in force and names the
    // brightness; at 1.5 the key at 1 has replaced it whole, and the earlier brightness is not
    // carried over.
    EXPECT_TRUE(world.LightAt(0.5)->averageBrightness);
    EXPECT_FALSE(world.LightAt(1.5)->averageBrightness);
    // The file gives (0, 0, 0, 2), of length 2, so w becomes 2 / 2 = 1.
    EXPECT_FLOAT_EQ(world.GyroAt(0)->w, 1.0f);  // normalised
    EXPECT_EQ(world.orientation[0].value, engine::DeviceOrientation::LandscapeLeft);
    EXPECT_TRUE(world.bodies.empty()) << "no bodies by default";
}

// A body is seen from its first key until its removal; between keys its root is interpolated and
// each joint both keys name is slerped, a joint only the earlier key names kept.
TEST(ARWorldFile, BodiesAreSampledAtSessionTime) {
    // LeftLeg is in both keys of body 7, Head only in the first and Spine only in the second,
    // which covers the three ways a joint can be named. Body 8 has a single key and no removal.
    const char* text = R"({"bodies": [{"id": 7, "removeAt": 5, "keys": [
        {"t": 1, "position": [0, 0, 2], "joints": {"LeftLeg": [30, 0, 0], "Head": [0, 10, 0]}},
        {"t": 3, "position": [0, 0, 4], "euler": [0, 90, 0], "joints": {"LeftLeg": [60, 0, 0], "Spine": [5, 0, 0]}}]},
        {"id": 8, "keys": [{"t": 2}]}]})";
    ARWorld world;
    std::string error;
    ASSERT_TRUE(ParseARWorld(text, world, &error)) << error;
    using engine::Quaternion;
    EXPECT_TRUE(BodiesAt(world, 0.5).empty());
    // Time 2 is halfway between the keys at 1 and 3: z goes from 2 to 4 and gives 3, LeftLeg from
    // 30 to 60 degrees and gives 45. Body 8 is already listed at exactly the time of its first
    // key.
    const auto between = BodiesAt(world, 2);
    ASSERT_EQ(between.size(), 2u);
    const ARHumanBody& body = between[0];
    EXPECT_EQ(body.trackableId, 7u);
    EXPECT_FLOAT_EQ(body.pose.position.z, 3);
    // The first key has no euler and counts as unrotated, so halfway to 90 degrees is 45.
    EXPECT_LT(Quaternion::Angle(body.pose.rotation, Quaternion::Euler(0, 45, 0)), 0.01f);
    // LeftLeg and Head; Spine does not appear before the key that names it is reached.
    ASSERT_EQ(body.joints.size(), 2u);
    EXPECT_LT(Quaternion::Angle(body.joints.at("LeftLeg"), Quaternion::Euler(45, 0, 0)), 0.01f);
    EXPECT_LT(Quaternion::Angle(body.joints.at("Head"), Quaternion::Euler(0, 10, 0)), 0.01f);
    // Past the last key at 3 but before the removal at 5, the body holds its last key, now with
    // Spine.
    const auto late = BodiesAt(world, 4);
    ASSERT_EQ(late.size(), 2u);
    EXPECT_FLOAT_EQ(late[0].pose.position.z, 4);
    EXPECT_EQ(late[0].joints.count("Spine"), 1u);
    // The removal time itself is already outside the body's life, so body 7 is gone at exactly 5
    // and body 8 moves to the front of the list.
    const auto removed = BodiesAt(world, 5);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].trackableId, 8u);
}

TEST(ARWorldFile, RefusesBadInputNamingTheKey) {
    struct Case {
        std::string text;
        std::string where;  // the message starts with it
    };
    // A std::string, because two plain character pointers cannot be joined with +.
    const std::string p = kPlane;
    // The path names the smallest part at fault: a vector of the wrong length is reported as a
    // whole, a bad element with its index. Among the boundaries, the four-point one is dented at
    // (1, 0.2) and so not convex, and the three points on one line enclose no area.
    const Case cases[] = {
        {"[1]", "the file"},
        {R"({"version": 2})", "version"},
        {R"({"versoin": 1})", "versoin"},
        {R"({"trackingStartsAfter": -1})", "trackingStartsAfter"},
        {R"({"trackingStartsAfter": 1e39})", "trackingStartsAfter"},  // finite as a double, not as a float
        {R"({"camera": {"keys": []}})", "camera.keys"},
        {R"({"camera": {"keys": [{"t": 1}, {"t": 0.5}]}})", "camera.keys[1].t"},
        {R"({"camera": {"keys": [{"t": 0, "position": [0, 1]}]}})", "camera.keys[0].position"},
        {R"({"camera": {"keys": [{"t": 0, "euler": [0, "a", 0]}]}})", "camera.keys[0].euler[1]"},
        {WithPlanes(R"({"pose": {}, "boundary": [[0,0],[1,0],[0,1]]})"), "planes[0].id"},
        {WithPlanes(p + "," + p), "planes[1].id"},
        {WithPlanes(R"({"id": "a", "boundary": [[0,0],[1,0],[0,1]]})"), "planes[0].pose"},
        {WithPlanes(R"({"id": "a", "pose": {}, "boundary": [[0,0],[1,0]]})"), "planes[0].boundary"},
        {WithPlanes(R"({"id": "a", "pose": {}, "boundary": )" + ManyPoints(65) + "}"), "planes[0].boundary"},
        {WithPlanes(R"({"id": "a", "pose": {}, "boundary": [[0,0],[2,0],[1,0.2],[1,2]]})"), "planes[0].boundary"},
        {WithPlanes(R"({"id": "a", "pose": {}, "boundary": [[0,0],[1,0],[2,0]]})"), "planes[0].boundary"},
        {WithPlanes(R"({"id": "a", "alignment": "sideways", "pose": {}, "boundary": [[0,0],[1,0],[0,1]]})"), "planes[0].alignment"},
        {WithPlanes(R"({"id": "a", "trackingState": "lost", "pose": {}, "boundary": [[0,0],[1,0],[0,1]]})"), "planes[0].trackingState"},
        {WithPlanes(R"({"id": "a", "appearAt": -0.1, "pose": {}, "boundary": [[0,0],[1,0],[0,1]]})"), "planes[0].appearAt"},
        {WithPlanes(R"({"id": "a", "pose": {}, "boundary": [[0,0],[1,0],[0,1]], "subsumedBy": {"id": "b", "at": 1}})"), "planes[0].subsumedBy.id"},
        {WithPlanes(R"({"id": "a", "pose": {}, "boundary": [[0,0],[1,0],[0,1]], "subsumedBy": {"id": "a", "at": 1}})"), "planes[0].subsumedBy.id"},
        {WithPlanes(R"({"id": "a", "pose": {}, "boundary": [[0,0],[1,0],[0,1]], "updates": [{"t": 2}, {"t": 1}]})"), "planes[0].updates[1].t"},
        {WithPlanes(R"({"id": "a/b", "pose": {}, "boundary": [[0,0],[1,0],[0,1]]})"), "planes[0].id"},
        {R"({"light": [{"t": 0, "mainLightDirection": [0, 0, 0]}]})", "light[0].mainLightDirection"},
        {R"({"light": [{"t": 0, "mainLightColor": [1, 1, 1]}]})", "light[0].mainLightColor"},
        {R"({"gyro": "sometimes"})", "gyro"},
        {R"({"gyro": {"keys": [{"t": 0, "attitude": [0, 0, 0, 0]}]}})", "gyro.keys[0].attitude"},
        {R"({"probes": [{"id": "p", "at": 2, "removedAt": 1}]})", "probes[0].removedAt"},
        {R"({"orientation": [{"t": 0, "value": "upside"}]})", "orientation[0].value"},
        {R"({"bodies": {}})", "bodies"},
        {R"({"bodies": [{"keys": [{"t": 0}]}]})", "bodies[0].id"},
        {R"({"bodies": [{"id": 0, "keys": [{"t": 0}]}]})", "bodies[0].id"},
        {R"({"bodies": [{"id": 1.5, "keys": [{"t": 0}]}]})", "bodies[0].id"},
        {R"({"bodies": [{"id": 1, "keys": [{"t": 0}]}, {"id": 1, "keys": [{"t": 0}]}]})", "bodies[1].id"},
        {R"({"bodies": [{"id": 1}]})", "bodies[0].keys"},
        {R"({"bodies": [{"id": 1, "keys": []}]})", "bodies[0].keys"},
        {R"({"bodies": [{"id": 1, "keys": [{"t": 2}, {"t": 1}]}]})", "bodies[0].keys[1].t"},
        {R"({"bodies": [{"id": 1, "keys": [{"t": 0, "pose": {}}]}]})", "bodies[0].keys[0].pose"},
        {R"({"bodies": [{"id": 1, "keys": [{"t": 0, "position": [0, 1e39, 0]}]}]})", "bodies[0].keys[0].position[1]"},
        {R"({"bodies": [{"id": 1, "keys": [{"t": 0, "joints": [30, 0, 0]}]}]})", "bodies[0].keys[0].joints"},
        {R"({"bodies": [{"id": 1, "keys": [{"t": 0, "joints": {"LeftLeg": [30, 0]}}]}]})", "bodies[0].keys[0].joints.LeftLeg"},
        {R"({"bodies": [{"id": 1, "keys": [{"t": 0, "joints": {"": [0, 0, 0]}}]}]})", "bodies[0].keys[0].joints."},
        {R"({"bodies": [{"id": 1, "removeAt": 0.5, "keys": [{"t": 1}]}]})", "bodies[0].removeAt"},
    };
    for (const auto& c : cases) {
        ARWorld world;
        // A marker value set before parsing, to show afterwards that a refusal left the caller's
        // world as it was.
        world.trackingStartsAfter = 7;
        std::string error;
        EXPECT_FALSE(ParseARWorld(c.text, world, &error)) << c.text;
        // Searching backwards from position 0 can match only at the very start. The colon closes
        // the path, so an expected "bodies" is not satisfied by a message about "bodies[0].id".
        EXPECT_EQ(error.rfind(c.where + ":", 0), 0u) << c.text << " -> " << error;
        EXPECT_EQ(world.trackingStartsAfter, 7) << "a refused file changes nothing";
    }
    // Too many planes.
    std::string many;
    // Runs one past the limit, with ids p0, p1 and so on, so that no duplicate id is there to be
    // refused instead.
    for (int i = 0; i <= kMaxWorldPlanes; ++i)
        many += (i ? "," : "") + std::string(R"({"id": "p)") + std::to_string(i) +
                R"(", "pose": {}, "boundary": [[0,0],[1,0],[0,1]]})";
    ARWorld world;
    std::string error;
    EXPECT_FALSE(ParseARWorld(WithPlanes(many), world, &error));
    EXPECT_EQ(error.rfind("planes:", 0), 0u) << error;

    // Too many bodies, too many joints in a key.
    std::string bodies, joints;
    // Ids start at 1 because 0 is refused as a body id; the loop still makes one body more than
    // the limit.
    for (int i = 1; i <= kMaxWorldBodies + 1; ++i)
        bodies += (i > 1 ? "," : "") + std::string(R"({"id": )") + std::to_string(i) + R"(, "keys": [{"t": 0}]})";
    // Makes one joint over the limit, all with different names. The prefix opens the quote and the
    // text after the number closes it, giving "j0": [0, 0, 0],"j1": [0, 0, 0].
    for (int i = 0; i <= kMaxBodyJoints; ++i) joints += (i ? ",\"j" : "\"j") + std::to_string(i) + "\": [0, 0, 0]";
    const std::pair<std::string, std::string> bounds[] = {
        {"{\"bodies\": [" + bodies + "]}", "bodies:"},
        {R"({"bodies": [{"id": 1, "keys": [{"t": 0, "joints": {)" + joints + "}}]}]}", "bodies[0].keys[0].joints:"},
    };
    // The world and error from the planes check are used again, so each refusal has to replace the
    // earlier message for its own prefix to match.
    for (const auto& [text, where] : bounds) {
        EXPECT_FALSE(ParseARWorld(text, world, &error));
        EXPECT_EQ(error.rfind(where, 0), 0u) << error;
    }
}
