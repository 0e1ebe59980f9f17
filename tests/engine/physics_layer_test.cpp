/*
 * Checks the table that links layer numbers 0 to 31 with names, and the bit masks built from it.
 * Naming is strict: a name belongs to one layer, and a layer that has one keeps it. The table
 * starts afresh with each engine.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/layer_mask.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class LayerNamesTest : public testing_support::EngineTest {};

TEST_F(LayerNamesTest, NamesLayersAndBuildsMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::LayerToName(4), "Water");
    EXPECT_EQ(LayerMask::LayerToName(3), "");

    ASSERT_TRUE(LayerMask::SetLayerName(9, "arPlanesBlue"));
    ASSERT_TRUE(LayerMask::SetLayerName(31, "last"));
    EXPECT_TRUE(LayerMask::SetLayerName(9, "arPlanesBlue"));  // again, unchanged
    EXPECT_EQ(LayerMask::NameToLayer("arPlanesBlue"), 9);
    EXPECT_EQ(LayerMask::NameToLayer("arplanesblue"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    // An unknown name adds no bit, so the result is 512 + 32 = 544.
    EXPECT_EQ(LayerMask::GetMask({"arPlanesBlue", "UI", "nothing"}), (1 << 9) | (1 << 5));
    // Bit 31 is the sign bit of an int, hence the shift on an unsigned value.
    EXPECT_EQ(LayerMask::GetMask({"last"}), static_cast<int>(1u << 31));
    EXPECT_EQ(LayerMask::GetMask({}), 0);

    struct Refused {
        int layer;
        const char* name;
    } refused[] = {{-1, "x"}, {32, "x"}, {10, ""}, {10, "arPlanesBlue"}, {9, "other"}, {5, "Editor"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(LayerMask::SetLayerName(r.layer, r.name));
    }
    EXPECT_EQ(LayerMask::LayerToName(10), "");
    EXPECT_EQ(LayerMask::LayerToName(9), "arPlanesBlue");
    EXPECT_EQ(LayerMask::LayerToName(-3), "");
    EXPECT_EQ(LayerMask::LayerToName(40), "");

    EXPECT_TRUE(LayerMask::Contains(LayerMask::GetMask({"last"}), 31));
    // Each bit of ~0 is set, so only the range check can give false.
    EXPECT_FALSE(LayerMask::Contains(~0, 32));
    EXPECT_FALSE(LayerMask::Contains(~0, -1));
}

TEST_F(LayerNamesTest, NamesBelongToOneEngineRun) {
    ASSERT_TRUE(LayerMask::SetLayerName(12, "lift"));
    // The old engine has to go first; assigning directly would build the new one while the old
    // still lives.
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    EXPECT_EQ(LayerMask::NameToLayer("lift"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
}

}  // namespace
