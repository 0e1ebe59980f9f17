/*
 * Checks how vectors, quaternions and colours are written to JSON as objects with named
 * components, and how they are read back.
 */
#include <gtest/gtest.h>

#include "engine/data/json.h"
#include "engine/data/json_math.h"

namespace {
struct Pose {
    engine::Vector3 position{1, 2, 3};
    engine::Quaternion rotation;
    engine::Color tint{1, 0, 0, 1};
    ENGINE_FIELDS(Pose, position, rotation, tint)
};
}  // namespace

TEST(JsonMathTest, ComponentsByNameMissingKeepMistypedLeavesWholeValue) {
    EXPECT_EQ(engine::json::ToJson(Pose{}),
              R"({"position":{"x":1.0,"y":2.0,"z":3.0},"rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},"tint":{"r":1.0,"g":0.0,"b":0.0,"a":1.0}})");
    std::vector<std::string> warnings;
    // "position" lacks y, so its default 2 stays and the result is (5, 2, 7). In "tint" the bad g
    // also discards the valid b of 1, and the two faults differ in that only the mistyped one
    // warns.
    auto read = engine::json::FromJson<Pose>(R"({"position":{"x":5,"z":7},"tint":{"g":"bad","b":1}})", nullptr, &warnings);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->position, (engine::Vector3{5, 2, 7}));
    EXPECT_EQ(read->tint, (engine::Color{1, 0, 0, 1})) << "a mistyped component leaves the colour as it was";
    EXPECT_EQ(warnings.size(), 1u);
}
