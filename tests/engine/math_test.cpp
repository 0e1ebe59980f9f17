/*
 * Pins down the conventions of the math types: left-handed axes, Euler order, column-major
 * matrices, rounding of halves and which edges count as inside. Most tests walk a table of inputs
 * with known answers, or compare two independent routes to the same result. Rotations are compared
 * by the angle between them, because different quaternions or Euler triples can describe the same
 * turn. Vectors and matrices are compared within a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/mathf.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/plane.h"
#include "engine/math/quaternion.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "support/near_vector.h"

namespace engine {
// These overloads must live in the namespace of their types, since GoogleTest finds them by
// argument-dependent lookup. Without them a failed comparison would not show readable components.
void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
}  // namespace engine

namespace {

using namespace engine;

using testing_support::Near;

// Same rotation (q and -q count as the same).
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float degrees = 0.01f) {
    // The dot product of unit quaternions is the cosine of half the angle between them. fabs makes
    // q and -q equal, and fmin keeps a rounding excess above 1 out of acos, which would return
    // NaN.
    float d = std::fmin(1.0f, std::fabs(Quaternion::Dot(a.normalized(), b.normalized())));
    // Turns 90 degrees apart have a dot product of about 0.7071; acos gives 45 degrees, doubled to
    // 90.
    float angle = 2.0f * std::acos(d) * Mathf::Rad2Deg;
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

::testing::AssertionResult NearMatrix(const Matrix4x4& a, const Matrix4x4& b, float tolerance = 1e-4f) {
    // The tolerance is absolute and applies to each element, so large entries get no extra slack.
    // The first mismatch ends the search and is the one reported.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(a(r, c) - b(r, c)) > tolerance) {
                return ::testing::AssertionFailure()
                       << "element (" << r << ", " << c << "): " << a(r, c) << " vs " << b(r, c);
            }
    return ::testing::AssertionSuccess();
}

TEST(MathVector, CrossFollowsLeftHandedAxes) {
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up));
    // A zero vector has no direction, so it normalizes to zero instead of dividing by its length.
    EXPECT_EQ(Vector3::zero.normalized(), Vector3::zero);
    EXPECT_FLOAT_EQ(Vector3(3, 4, 12).magnitude(), 13.0f);
    EXPECT_TRUE(Near(Vector3(3, 4, 12).normalized(), Vector3(3, 4, 12) / 13.0f, 1e-6f));
}

TEST(MathVector, EqualityIsWithinTolerance) {
    // The first pair differs by about 1e-6 and counts as equal, the second by 1e-4 and doesn't.
    // Integer vectors need no such slack.
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1.000001f, 2, 3));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1.0001f, 2, 3));
    EXPECT_EQ(Vector2Int(2, 3), Vector2Int(2, 3));
    // Halves go to the even neighbour: 0.5 to 0, 1.5 to 2 and -2.5 to -2.
    EXPECT_EQ(Vector3Int::RoundToInt(Vector3(0.5f, 1.5f, -2.5f)), Vector3Int(0, 2, -2));
}

struct EulerCase {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

TEST(MathQuaternion, EulerAppliesZThenXThenY) {
    // The single-axis rows fix the direction of each turn, and the last three fix the order. For
    // {90, 90, 0}, X first tips forward to down, which Y then leaves alone; Y first would have
    // ended at right.
    const EulerCase cases[] = {
        {{0, 90, 0}, Vector3::forward, Vector3::right},
        {{0, -90, 0}, Vector3::forward, Vector3::left},
        {{0, 180, 0}, Vector3::forward, Vector3::back},
        {{90, 0, 0}, Vector3::forward, Vector3::down},
        {{90, 0, 0}, Vector3::up, Vector3::forward},
        {{0, 0, 90}, Vector3::right, Vector3::up},
        // Orders are told apart: X before Y, Z before Y, Z before X.
        {{90, 90, 0}, Vector3::forward, Vector3::down},
        {{0, 90, 90}, Vector3::up, Vector3::forward},
        {{90, 0, 90}, Vector3::right, Vector3::forward},
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected));
    }

    const Vector3 triples[] = {{10, 20, 30}, {-75, 140, 5}, {200, -33, 170}, {45, 45, 45}};
    for (const Vector3& e : triples) {
        // The rightmost factor acts first, so this product spells out Z, X, Y from single-axis
        // turns and checks Euler by a second route.
        Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up) *
                              Quaternion::AngleAxis(e.x, Vector3::right) *
                              Quaternion::AngleAxis(e.z, Vector3::forward);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed));
    }
}

TEST(MathQuaternion, EulerAnglesRoundTrip) {
    struct Case {
        Vector3 in, out;
    };
    // Negative angles and angles past a full turn come back in 0..360: -30 as 330, 370 as 10. With
    // X at 90 only Y - Z matters, so 30 and 20 give 10; at -90 it is Y + Z, so 0 and 45 give 45.
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{0, 0, 0}, {0, 0, 0}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, -45, 0}, {0, 315, 0}},
        {{0, 370, -10}, {0, 10, 350}},
        {{80, 200, 359}, {80, 200, 359}},
        {{120, 0, 0}, {60, 180, 180}},  // X past 90 comes back as the equivalent 180 - X form
        // Straight up or down: Z folds into Y.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 0, 45}, {270, 45, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        EXPECT_TRUE(Near(Quaternion::Euler(c.in).eulerAngles(), c.out, 0.01f));
    }

    // Any rotation survives the trip, with each angle in 0..360.
    for (float x = -180; x <= 180; x += 22.5f)
        for (float y = -180; y <= 180; y += 45)
            for (float z = -180; z <= 180; z += 60) {
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 e = q.eulerAngles();
                // The upper end is exclusive, so a full turn has to come back as 0, not 360.
                for (float a : {e.x, e.y, e.z}) {
                    EXPECT_GE(a, 0.0f);
                    EXPECT_LT(a, 360.0f);
                }
                // The angles themselves may differ from x, y and z, since several triples give the
                // same turn. Only the rebuilt rotation is compared, with a wider tolerance for the
                // error of two conversions.
                EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.05f)) << x << " " << y << " " << z;
            }
}

TEST(MathQuaternion, LookRotation) {
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::down), Quaternion::Euler(90, 0, 0)));
    // A zero direction can't be looked along, and the result is no rotation at all.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero), Quaternion::identity));

    // Forward exactly, up as close as it can be: right is perpendicular to the requested up.
    Vector3 forward(1, 1, 0);
    Quaternion q = Quaternion::LookRotation(forward);
    EXPECT_TRUE(Near(q * Vector3::forward, forward.normalized()));
    // Right is up x forward: (0, 1, 0) x (1, 1, 0) = (0, 0, -1), which is back.
    EXPECT_TRUE(Near(q * Vector3::right, Vector3::back));
    // Up is the remaining perpendicular, so it leans away from the requested one to keep the three
    // axes at right angles.
    EXPECT_TRUE(Near(q * Vector3::up, Vector3(-1, 1, 0).normalized()));

    // A custom up rolls the result.
    Quaternion rolled = Quaternion::LookRotation(Vector3::forward, Vector3::right);
    EXPECT_TRUE(Near(rolled * Vector3::forward, Vector3::forward));
    EXPECT_TRUE(Near(rolled * Vector3::up, Vector3::right));

    // Forward parallel to up still looks along forward.
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::up, Vector3::up) * Vector3::forward, Vector3::up));
}

TEST(MathQuaternion, FromToRotation) {
    struct Case {
        Vector3 from, to;
    };
    // The lengths differ on purpose, because only directions count. For opposite vectors the cross
    // product is zero and gives no axis, so the test doesn't prescribe one.
    const Case cases[] = {
        {Vector3::forward, Vector3::right}, {Vector3(1, 2, 3), Vector3(-4, 0.5f, 2)},
        {Vector3::up, Vector3::up * 5},     {Vector3::forward, Vector3::back},  // opposite: any half turn
        {Vector3::right, Vector3::left},
    };
    for (const Case& c : cases) {
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        // A rotation keeps length, so both sides are normalized before they are compared.
        EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized()));
        // The result must be a unit quaternion, or it would not be a pure rotation.
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    EXPECT_NEAR(
        Quaternion::Angle(Quaternion::FromToRotation(Vector3::forward, Vector3::up), Quaternion::identity),
        90.0f, 1e-3f);
}

TEST(MathQuaternion, SlerpAngleInverse) {
    Quaternion a = Quaternion::identity;
    Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));  // t clamps
    // Without the clamp, t = 2 carries on along the same arc to twice 90 degrees.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0)));
    // -b is the same rotation; the shorter arc is taken.
    Quaternion negB(-b.x, -b.y, -b.z, -b.w);
    // The dot product of a and negB is negative. Blending without flipping a sign would take the
    // 270 degree way round and end at -135 instead of 45.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0)));
    // Lerp differs from Slerp in speed along the arc, but by symmetry they meet at the halfway
    // point.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    // The angle ignores the sign too; otherwise this would read 270.
    EXPECT_NEAR(Quaternion::Angle(a, negB), 90.0f, 1e-3f);
    // The last argument is the largest step in degrees. A step of 120 exceeds the 90 that remain,
    // so the next check ends at b without passing it.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 30.0f), Quaternion::Euler(0, 30, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 120.0f), b));

    Quaternion q = Quaternion::Euler(33, -71, 140);
    EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::identity);
    Vector3 v(0.3f, -2, 5);
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
    // q * r applies r first.
    EXPECT_TRUE(
        Near((Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0)) * Vector3::forward, Vector3::down));
    // In the swapped order Y turns forward to right first, and a turn about X leaves right where
    // it is.
    EXPECT_TRUE(
        Near((Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 90, 0)) * Vector3::forward, Vector3::right));
}

TEST(MathMatrix, TrsAndInverse) {
    Vector3 position(1, -2, 3);
    Quaternion rotation = Quaternion::Euler(20, 50, -10);
    Vector3 scale(2, 0.5f, 3);
    Matrix4x4 m = Matrix4x4::TRS(position, rotation, scale);
    // Column-major: the translation is the last column.
    EXPECT_FLOAT_EQ(m.m[12], 1.0f);
    EXPECT_FLOAT_EQ(m.m[13], -2.0f);
    EXPECT_FLOAT_EQ(m.m[14], 3.0f);
    // Scale acts first, then rotation, then translation. The non-uniform scale makes a swapped
    // order show up.
    EXPECT_TRUE(NearMatrix(
        m, Matrix4x4::Translate(position) * Matrix4x4::Rotate(rotation) * Matrix4x4::Scale(scale)));

    Vector3 p(0.5f, 4, -1);
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), position + rotation * Vector3::Scale(scale, p)));
    // The last row of a TRS matrix is 0, 0, 0, 1, so w stays 1 and the perspective divide changes
    // nothing.
    EXPECT_TRUE(Near(m.MultiplyPoint(p), m.MultiplyPoint3x4(p)));
    // Directions take rotation and scale but not the translation.
    EXPECT_TRUE(Near(m.MultiplyVector(p), rotation * Vector3::Scale(scale, p)));

    Matrix4x4 inv = m.inverse();
    // Both orders are checked because a true inverse works from either side.
    EXPECT_TRUE(NearMatrix(inv * m, Matrix4x4::identity));
    EXPECT_TRUE(NearMatrix(m * inv, Matrix4x4::identity));
    EXPECT_TRUE(Near(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p));

    // A projective matrix inverts too; a singular one gives zero.
    Matrix4x4 proj = Matrix4x4::Perspective(60, 1.5f, 0.3f, 100) * m;
    // The perspective factor changes the bottom row, so a shortcut for affine matrices would fail
    // here. The full 4x4 inverse is needed.
    EXPECT_TRUE(NearMatrix(proj * proj.inverse(), Matrix4x4::identity));
    // A zero scale on Y makes the determinant 0. Callers get the zero matrix, not infinities or
    // NaN.
    EXPECT_TRUE(NearMatrix(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse(), Matrix4x4::zero));
    EXPECT_FLOAT_EQ(Matrix4x4::Scale(Vector3(2, 3, 4)).determinant(), 24.0f);
    EXPECT_TRUE(NearMatrix(m.transpose().transpose(), m));
}

TEST(MathMatrix, PerspectiveMapsForwardViewSpace) {
    // 90 degrees vertically, twice as wide: at depth z the frustum spans +-2z by +-z.
    Matrix4x4 p = Matrix4x4::Perspective(90, 2, 1, 11);
    // The near plane at 1 maps to -1 and the far plane at 11 maps to 1, with view space looking
    // along +z.
    EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(0, 0, 1)), Vector3(0, 0, -1)));
    EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(0, 0, 11)), Vector3(0, 0, 1)));
    // At depth 5 the frustum reaches 10 sideways and 5 up, so this point lands on the corner (1,
    // 1). Its depth is taken from a point on the axis, because x and y must not affect it.
    EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(10, 5, 5)), Vector3(1, 1, p.MultiplyPoint(Vector3(0, 0, 5)).z)));
    EXPECT_TRUE(
        Near(p.MultiplyPoint(Vector3(-4, 1, 2)), Vector3(-1, 0.5f, p.MultiplyPoint(Vector3(0, 0, 2)).z)));
    // Depth grows with distance; points behind the eye have negative w.
    EXPECT_LT(p.MultiplyPoint(Vector3(0, 0, 3)).z, p.MultiplyPoint(Vector3(0, 0, 4)).z);
    // This multiplies the raw Vector4 because MultiplyPoint divides by w, after which its sign
    // can't be seen.
    EXPECT_LT((p * Vector4(0, 0, -2, 1)).w, 0.0f);

    Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 0.5f, 10);
    EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(-4, -2, 0.5f)), Vector3(-1, -1, -1)));
    EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(4, 2, 10)), Vector3(1, 1, 1)));
    // x = 2 is half of the 4 to the right edge, and 5.25 is midway between 0.5 and 10, so depth is
    // 0.
    EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(2, 0, 5.25f)), Vector3(0.5f, 0, 0)));
}

TEST(Mathf, RoundsHalvesToEven) {
    struct Case {
        float in;
        float out;
    };
    // 0.49999997 is the float just below 0.5. Adding 0.5 and taking the floor would round it up to
    // 1, so this row rules out that shortcut. 2.5000002 is just above the half and must go up.
    const Case cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},        {3.5f, 4},       {-0.5f, 0},
                          {-1.5f, -2}, {-2.5f, -2}, {0.49999997f, 0}, {2.5000002f, 3}, {3.7f, 4},
                          {-3.7f, -4}, {-3.2f, -3}, {1e9f, 1e9f}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Round(c.in), c.out) << c.in;
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out)) << c.in;
    }
    // Converting NaN or an out-of-range float to int is undefined in C++, so these inputs need
    // defined results: 0 for NaN, and the nearest int limit otherwise.
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::RoundToInt(-1e20f), std::numeric_limits<int>::min());
    // Floor goes towards negative infinity; a plain cast would cut -0.5 to 0.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    // Colour bytes round the same way: 0.5 * 255 = 127.5 -> 128.
    EXPECT_EQ(Color32(Color(0.5f, 0, 1.5f, -1)), Color32(128, 0, 255, 0));
}

TEST(Mathf, ScalarHelpers) {
    EXPECT_FLOAT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-2.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp(-4, -3, 3), -3);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    // An empty range would divide by zero, so the answer is fixed at 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 3), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(1, 5, 3), 4.0f);
    // The step of 3 is longer than the distance of 1, so the value stops at the target.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(1, 2, 3), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.5f, 3), 1.5f);
    // The result stays in 0..3 for negative input as well, where fmod would give -1.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2.0f);
    // The value climbs to 3 and turns back, so 4 is one past the top and reads 2.
    EXPECT_FLOAT_EQ(Mathf::PingPong(4, 3), 2.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_NEAR(Mathf::Deg2Rad * 180.0f, 3.14159265f, 1e-6f);
    EXPECT_NEAR(Mathf::Rad2Deg * Mathf::PI, 180.0f, 1e-4f);

    struct Angles {
        float current, target, delta;
    };
    // The delta is the shorter way round, positive for increasing angles. Exactly half a turn
    // stays +180, 190 becomes -170, and the two whole turns in 720 drop out.
    const Angles angles[] = {{10, 30, 20},  {350, 10, 20},  {10, 350, -20},
                             {0, 180, 180}, {0, 190, -170}, {720, 45, 45}};
    for (const Angles& a : angles) EXPECT_NEAR(Mathf::DeltaAngle(a.current, a.target), a.delta, 1e-4f);
    // The path crosses zero: 350 plus half of 20 is 360, which is not wrapped back to 0.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
}

TEST(Mathf, SmoothDampApproachesWithoutOvershoot) {
    float value = 0, velocity = 0, previous = 0;
    for (int frame = 0; frame < 120; ++frame) {
        // SmoothDamp takes velocity by reference and updates it, so the same variable must be
        // passed on each frame. 120 frames of 1/60 make 2 seconds, well beyond the smoothing time
        // of 0.3.
        value = Mathf::SmoothDamp(value, 10, velocity, 0.3f, Mathf::Infinity, 1.0f / 60);
        EXPECT_GE(value, previous);
        EXPECT_LE(value, 10.0f);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 0.01f);

    // maxSpeed caps the step; a zero step changes nothing.
    velocity = 0;
    float capped = 0;
    // Ten steps of 0.1 seconds at a speed of at most 5 can cover no more than 5 units.
    for (int frame = 0; frame < 10; ++frame) capped = Mathf::SmoothDamp(capped, 100, velocity, 0.1f, 5, 0.1f);
    EXPECT_LE(capped, 5.0f + 1e-3f);
    float v = 2;
    // A zero time step must return the current value and leave the velocity at 2; deriving a
    // velocity by dividing by that step would break both.
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(3, 10, v, 0.3f, Mathf::Infinity, 0), 3.0f);
    EXPECT_FLOAT_EQ(v, 2.0f);
}

TEST(MathShapes, RectAndBounds) {
    Rect r(1, 2, 4, 3);
    EXPECT_FLOAT_EQ(r.xMax(), 5.0f);
    EXPECT_FLOAT_EQ(r.yMax(), 5.0f);
    EXPECT_EQ(r.center(), Vector2(3, 3.5f));
    EXPECT_TRUE(r.Contains(Vector2(1, 2)));   // minimum edges inclusive
    EXPECT_FALSE(r.Contains(Vector2(5, 3)));  // maximum edges exclusive
    EXPECT_FALSE(r.Contains(Vector2(3, 5)));
    Rect inverse(5, 5, -4, -3);
    // This rectangle has negative sizes and spans 1..5 by 2..5. A point inside it counts only when
    // the second argument allows inverted rectangles.
    EXPECT_FALSE(inverse.Contains(Vector2(3, 3)));
    EXPECT_TRUE(inverse.Contains(Vector2(3, 3), true));
    r.SetXMin(0);
    // Moving the left edge keeps the right edge at 5, so the width grows from 4 to 5.
    EXPECT_EQ(r, Rect(0, 2, 5, 3));
    EXPECT_TRUE(r.Overlaps(Rect(4, 4, 2, 2)));
    // Rectangles that only share the edge x = 5 don't overlap.
    EXPECT_FALSE(r.Overlaps(Rect(5, 2, 2, 2)));

    Bounds b(Vector3::zero, Vector3(2, 2, 2));
    // The constructor takes the full size, while extents hold half of it.
    EXPECT_EQ(b.extents, Vector3::one);
    // Growing to (3, 0, -2) moves only the sides that point lies beyond. The centre shifts with
    // them, to (3 - 1) / 2 = 1 in x and (1 - 2) / 2 = -0.5 in z.
    b.Encapsulate(Vector3(3, 0, -2));
    EXPECT_EQ(b.min(), Vector3(-1, -1, -2));
    EXPECT_EQ(b.max(), Vector3(3, 1, 1));
    EXPECT_EQ(b.center, Vector3(1, 0, -0.5f));
    b.Encapsulate(Bounds(Vector3(0, 5, 0), Vector3(1, 1, 1)));
    EXPECT_EQ(b.max(), Vector3(3, 5.5f, 1));
    // Unlike Rect, a point on the maximum corner counts as inside.
    EXPECT_TRUE(b.Contains(Vector3(3, 5.5f, 1)));
    EXPECT_FALSE(b.Contains(Vector3(3.1f, 0, 0)));
}

TEST(MathShapes, BoundsThroughAMatrixEncloseTheTurnedCorners) {
    const Bounds box(Vector3(1, 0, 0), Vector3(2, 1, 4));
    const Matrix4x4 m = Matrix4x4::TRS({0, 3, 0}, Quaternion::Euler(0, 30, 0), {1, 2, -1});
    // Starts as a zero-sized box on a real corner. Starting at the origin could add a point that
    // isn't part of the shape.
    Bounds corners(m.MultiplyPoint3x4(box.min()), Vector3::zero);
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the maximum in x, y and z, so i = 5 takes maximum x, minimum y
        // and maximum z.
        Vector3 p{(i & 1) ? box.max().x : box.min().x, (i & 2) ? box.max().y : box.min().y,
                  (i & 4) ? box.max().z : box.min().z};
        corners.Encapsulate(m.MultiplyPoint3x4(p));
    }
    // Transforming only min and max would not be enough: after a turn and the mirrored z scale,
    // other corners can be the outermost ones.
    const Bounds out = TransformBounds(box, m);
    EXPECT_TRUE(Near(out.min(), corners.min()));
    EXPECT_TRUE(Near(out.max(), corners.max()));
}

TEST(MathPlane, DistanceSideAndRaycast) {
    const Plane floor(Vector3(0, 2, 0), Vector3(5, 1, -3));  // y = 1, facing up
    EXPECT_TRUE(Near(floor.normal, Vector3::up));
    // The normal is scaled to length 1 first, and distance is minus its dot product with the
    // point: -(1 * 1) = -1. A point at y = 4 is then 4 - 1 = 3 above.
    EXPECT_FLOAT_EQ(floor.distance, -1);
    EXPECT_FLOAT_EQ(floor.GetDistanceToPoint({7, 4, 2}), 3);
    EXPECT_FLOAT_EQ(floor.GetDistanceToPoint({0, -1, 0}), -2);
    EXPECT_TRUE(floor.GetSide({0, 2, 0}));
    EXPECT_FALSE(floor.SameSide({0, 2, 0}, {0, 0, 0}));
    EXPECT_TRUE(Near(floor.ClosestPointOnPlane({4, 9, 4}), {4, 1, 4}));
    // Flipping turns the normal round, so the same point now has a negative distance.
    EXPECT_FLOAT_EQ(floor.flipped().GetDistanceToPoint({7, 4, 2}), -3);
    // Three points wound clockwise seen from above face up.
    EXPECT_TRUE(Near(Plane({0, 1, 0}, {0, 1, 1}, {1, 1, 0}).normal, Vector3::up));

    // enter is measured in world units, whatever the length of the direction: from y = -3 with
    // direction (0, 2, 0) it is 4, not 2. The oblique ray drops 4 in every 5 units, so it needs 5.
    // A plane behind the origin gives false with a negative distance, and a parallel ray gives
    // false with 0.
    struct Case {
        Ray ray;
        bool ahead;
        float enter;
    } cases[] = {
        {Ray({0, 5, 0}, Vector3::down), true, 4},
        {Ray({0, -3, 0}, {0, 2, 0}), true, 4},         // from below
        {Ray({0, 5, 0}, {3, -4, 0}), true, 5},          // oblique
        {Ray({0, 5, 0}, Vector3::up), false, -4},       // behind the origin
        {Ray({0, 5, 0}, Vector3::right), false, 0},     // parallel
    };
    for (const Case& c : cases) {
        // 123 matches no expected result, so a Raycast that left enter unwritten would fail, even
        // where it returns false.
        float enter = 123;
        EXPECT_EQ(floor.Raycast(c.ray, enter), c.ahead);
        EXPECT_NEAR(enter, c.enter, 1e-5f);
    }
}

}  // namespace
