/*
 * Checks two convex hull functions against shared point sets, then a circular list, HSV conversion
 * and hex colour text. Each hull case carries one input and two expected outlines, because the
 * functions walk the hull in opposite directions. The colour tests convert there and back, and
 * include out-of-range or malformed input.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/convex_hull.h"

using namespace engine;

namespace {
using Points = std::vector<Vector2>;

// Both outlines start at the point with the smallest x, then the smallest y. The name becomes part
// of the test name, so it must be unique and alphanumeric.
struct HullCase {
    const char* name;
    Points input;
    Points counterClockwise;  // GetConvexHull
    Points clockwise;         // ComputeConvexHull
};

class HullTest : public ::testing::TestWithParam<HullCase> {};

TEST_P(HullTest, BothChainsGiveTheHullInTheirOrder) {
    const HullCase& c = GetParam();
    // Each function gets its own copy, so a reordering by one can't affect the other or the stored
    // case.
    Points forGet = c.input;
    auto ccw = ConvexHull::GetConvexHull(&forGet);
    ASSERT_TRUE(ccw.has_value());
    EXPECT_EQ(*ccw, c.counterClockwise);

    Points forCompute = c.input;
    auto cw = ConvexHull::ComputeConvexHull(forCompute, false);
    EXPECT_EQ(Points(cw.begin(), cw.end()), c.clockwise);
    EXPECT_EQ(forCompute, c.input) << "not sorted unless asked";
    ConvexHull::ComputeConvexHull(forCompute, true);
    EXPECT_TRUE(std::is_sorted(forCompute.begin(), forCompute.end(),
                               [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }));
}

// Points on an edge and repeated points drop out, and a line keeps just its two ends. A single
// point is where the functions differ: GetConvexHull returns it, ComputeConvexHull returns
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, HullTest,
    ::testing::Values(
        HullCase{"SquareWithInnerAndEdgePoints",
                 {{0.5f, 0.5f}, {1, 1}, {0, 0}, {0.5f, 0}, {0, 1}, {1, 0}},
                 {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                 {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        HullCase{"Collinear", {{2, 0}, {0, 0}, {1, 0}}, {{0, 0}, {2, 0}}, {{0, 0}, {2, 0}}},
        HullCase{"Duplicates", {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {0, 0}}, {{0, 0}, {1, 0}, {0, 1}},
                 {{0, 0}, {0, 1}, {1, 0}}},
        HullCase{"OnePoint", {{3, 4}}, {{3, 4}}, {}},
        HullCase{"NoPoints", {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A null list gives no value, unlike an empty list, which gives an empty hull. This suite is
// separate from the parameterised one, which registers as Cases/HullTest.
TEST(HullTest, NoInputGivesNothingAndEmptyListsPopDefaults) {
    EXPECT_FALSE(ConvexHull::GetConvexHull(nullptr).has_value());
    CircularList<int> list;
    EXPECT_EQ(list.PopFirst(), 0);
    EXPECT_EQ(list.PopLast(), 0);
    list.PushLast(2);
    list.PushFirst(1);
    EXPECT_EQ(list.First(), 1);
    EXPECT_EQ(list.Last(), 2);
    EXPECT_EQ(list.PopLast(), 2);
    EXPECT_EQ(list.PopFirst(), 1);
    EXPECT_TRUE(list.empty());
}

TEST(ColorMathTest, HsvRoundTripsAndKnownValues) {
    // Hue is a fraction of a full turn, so green is 1/3. For (0.5, 0.25, 0.25), v is the maximum
    // 0.5 and s is (0.5 - 0.25) / 0.5 = 0.5. Greys have no hue and report 0.
    struct Case { Color rgb; float h, s, v; };
    for (const Case& c : {Case{Color::red, 0, 1, 1}, Case{Color::green, 1.0f / 3, 1, 1},
                          Case{Color::blue, 2.0f / 3, 1, 1}, Case{Color(1, 0, 1, 1), 5.0f / 6, 1, 1},
                          Case{Color(0.5f, 0.25f, 0.25f, 1), 0, 0.5f, 0.5f}, Case{Color::gray, 0, 0, 0.5f},
                          Case{Color::black, 0, 0, 0}}) {
        float h, s, v;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        EXPECT_EQ(Color::HSVToRGB(h, s, v), c.rgb);
    }
    EXPECT_EQ(Color::HSVToRGB(1, 1, 1), Color::red) << "hue 1 wraps to red";
    EXPECT_EQ(Color::HSVToRGB(0.5f, 2, -1), Color::black) << "s and v clamped";
}

TEST(ColorMathTest, HexTextBothWays) {
    EXPECT_EQ(Color(1, 0.5f, 0, 0.25f).ToHex(), "FF8000");
    // 0.25 * 255 = 63.75 rounds to 64, which is hex 40.
    EXPECT_EQ(Color(1, 0.5f, 0, 0.25f).ToHex(true), "FF800040");
    EXPECT_EQ(Color(2, -1, 0, 1).ToHex(), "FF0000") << "clamped";
    struct Case { const char* text; std::optional<Color> colour; };
    // The # is optional and case doesn't matter. Short forms double each digit, so 8 becomes 88,
    // or 136, and a missing alpha means 255.
    for (const Case& c : {Case{"#FF8000", Color32(255, 128, 0, 255)}, Case{"ff800040", Color32(255, 128, 0, 64)},
                          Case{"#f80", Color32(255, 136, 0, 255)}, Case{"#f808", Color32(255, 136, 0, 136)},
                          Case{"", std::nullopt}, Case{"#", std::nullopt}, Case{"#12345", std::nullopt},
                          Case{"#GG0000", std::nullopt}, Case{"#FF0000FF00", std::nullopt}}) {
        auto parsed = Color::FromHex(c.text);
        EXPECT_EQ(parsed.has_value(), c.colour.has_value()) << c.text;
        if (parsed && c.colour) EXPECT_EQ(Color32(*parsed), Color32(*c.colour)) << c.text;
    }
}
}  // namespace
