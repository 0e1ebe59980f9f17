/*
 * Value types holding two to four floats or two to three ints, with their arithmetic, measuring
 * and interpolation done in the header. Integer vectors convert implicitly to float ones, but the
 * way back goes through a named rounding function. Going up a dimension is implicit and fills the
 * new component with 0, while dropping one has to be written out. Lengths, distances and
 * normalising all rest on sqrMagnitude(), and Lerp is LerpUnclamped with t clamped first. The
 * named constants are declared inside each struct and defined at the end, once the types are
 * complete.
 */
#pragma once
// Vectors. World space is left-handed: X right, Y up, Z forward.
//
// Float vectors compare equal when they are within 1e-5 of each other; integer vectors exactly.

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

// Vector2's converting constructor takes a Vector3 by reference, which needs the name but not yet
// the members.
struct Vector3;

// Two floats, cheap enough that the operators and static functions take it by value; the larger
// float vectors are passed by const reference.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    // Serves two purposes: the length at or below which normalized() gives zero, and the distance
    // under which operator== calls two vectors equal. Changing it shifts both.
    static constexpr float kEpsilon = 1e-5f;
    // Only declared here, because a constexpr member of the struct's own type cannot be defined
    // while the struct is incomplete.
    static const Vector2 zero, one, up, down, left, right;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}
    // Drops z. Explicit because Vector3 already accepts a Vector2 implicitly; with both directions
    // implicit, a mixed expression such as v2 + v3 would be ambiguous.
    constexpr explicit Vector2(const Vector3& v);

    // There is no range check: 0 gives x and every other index gives y.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }

    // Avoids the square root, so prefer it for comparing lengths, against a squared limit.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit length, or zero for a (near) zero vector.
    Vector2 normalized() const {
        float m = magnitude();
        // The length test keeps the division away from zero. (3, 4) has length 5 and gives (0.6,
        // 0.8); a vector of length 1e-6 gives (0, 0), so callers cannot count on a unit result.
        return m > kEpsilon ? Vector2(x / m, y / m) : Vector2();
    }
    void Normalize() { *this = normalized(); }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // t outside 0..1 extrapolates: from 0 to 10 with t = 1.5 a component becomes 15.
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Works on each component separately, so the result may be neither input: Min((1, 5), (3, 2))
    // is (1, 2). With Max this gives the corners of a bounding box.
    static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
        Vector2 d(target.x - current.x, target.y - current.y);
        float m = d.magnitude();
        // Returning target itself stops overshoot and lands on it exactly, with no rounding left
        // over. The zero test matters when maxDistance is negative: the first test then fails even
        // at m == 0, and the division below would be by zero.
        if (m <= maxDistance || m == 0.0f) return target;
        // d / m is the unit direction. From (0, 0) to (3, 4) with maxDistance 2, m is 5 and the
        // result is (1.2, 1.6). A negative maxDistance moves away from target.
        return {current.x + d.x / m * maxDistance, current.y + d.y / m * maxDistance};
    }
    // Unsigned angle in degrees.
    static float Angle(Vector2 from, Vector2 to) {
        // The product of both lengths from a single square root, so neither input needs to be
        // normalised.
        float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        // A zero vector has no direction; the angle is then reported as 0 rather than dividing by
        // zero.
        if (denominator < 1e-15f) return 0.0f;
        // Rounding can push the cosine of nearly parallel vectors slightly past 1, where acos
        // returns NaN, hence the clamp. (1, 0) and (0, 2) give 0 / 2, so 90 degrees.
        return std::acos(Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    // Component by component, the same as Scale; the scalar product is Dot.
    friend constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    friend constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
    friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
    constexpr Vector2& operator+=(Vector2 b) { return *this = *this + b; }
    constexpr Vector2& operator-=(Vector2 b) { return *this = *this - b; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    constexpr Vector2& operator/=(float s) { return *this = *this / s; }
    friend constexpr bool operator==(Vector2 a, Vector2 b) {
        // Compares the squared distance with the squared tolerance. Such equality is not
        // transitive: with x at 0, 0.8e-5 and 1.6e-5, each neighbouring pair is equal but the
        // first and last are not, so it does not suit hashing or lookup keys.
        return (a - b).sqrMagnitude() < kEpsilon * kEpsilon;
    }
};

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static constexpr float kEpsilon = 1e-5f;
    static const Vector3 zero, one, up, down, left, right, forward, back;
    static const Vector3 positiveInfinity, negativeInfinity;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z = 0.0f) : x(x), y(y), z(z) {}
    // Deliberately not explicit, so a Vector2 can be passed wherever a Vector3 is expected and
    // lies in the z = 0 plane.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}

    // 0 is x, 1 is y and every other index is z, with no range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit length, or zero for a (near) zero vector.
    Vector3 normalized() const {
        float m = magnitude();
        return m > kEpsilon ? Vector3(x / m, y / m, z / m) : Vector3();
    }
    void Normalize() { *this = normalized(); }

    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Cross(right, up) == forward in this left-handed system, as Cross(up, forward) == right.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
    static float Magnitude(const Vector3& v) { return v.magnitude(); }
    static float Distance(const Vector3& a, const Vector3& b) {
        return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).magnitude();
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    }
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
        Vector3 d(target.x - current.x, target.y - current.y, target.z - current.z);
        float m = d.magnitude();
        // As in Vector2, arriving returns target exactly, and the zero test protects the division
        // when maxDistance is negative.
        if (m <= maxDistance || m == 0.0f) return target;
        float s = maxDistance / m;
        return {current.x + d.x * s, current.y + d.y * s, current.z + d.z * s};
    }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        float sq = v.sqrMagnitude();
        // Comparing squares lets short vectors through unchanged without a square root. maxLength
        // should not be negative, as squaring loses its sign.
        if (sq <= maxLength * maxLength) return v;
        // sq is above zero here, since it exceeded a square. (3, 4, 0) limited to 2 has sq 25, so
        // s = 2 / 5 and the result is (1.2, 1.6, 0).
        float s = maxLength / std::sqrt(sq);
        return {v.x * s, v.y * s, v.z * s};
    }
    static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
        float sq = onNormal.sqrMagnitude();
        // A normal of almost no length defines no direction, so the projection is zero.
        if (sq < Mathf::Epsilon) return {};
        // Dividing by the squared length lets onNormal have any length. Projecting (3, 4, 0) on
        // (2, 0, 0) gives s = 6 / 4 = 1.5 and the result (3, 0, 0).
        float s = Dot(v, onNormal) / sq;
        return {onNormal.x * s, onNormal.y * s, onNormal.z * s};
    }
    // Removes the part of v along the normal: (3, 4, 0) on the plane with normal up leaves (3, 0,
    // 0). With a zero normal, Project returns zero and v comes back unchanged.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
        Vector3 p = Project(v, planeNormal);
        return {v.x - p.x, v.y - p.y, v.z - p.z};
    }
    // Unsigned angle in degrees.
    static float Angle(const Vector3& from, const Vector3& to) {
        float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denominator < 1e-15f) return 0.0f;
        return std::acos(Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Angle in degrees, negative when Cross(from, to) points away from axis.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
        // Only the side that axis lies on matters, not its length, and the size of the angle is
        // still measured directly between the vectors. From forward to right around up, Cross is
        // (0, 1, 0) and the result is +90; swapping from and to gives -90.
        return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
    }

    friend constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend constexpr Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(const Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator*(float s, const Vector3& a) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator/(const Vector3& a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    constexpr Vector3& operator+=(const Vector3& b) { return *this = *this + b; }
    constexpr Vector3& operator-=(const Vector3& b) { return *this = *this - b; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr Vector3& operator/=(float s) { return *this = *this / s; }
    friend constexpr bool operator==(const Vector3& a, const Vector3& b) {
        // The same tolerance rule as Vector2: a distance strictly below kEpsilon, not a
        // per-component check.
        return (a - b).sqrMagnitude() < kEpsilon * kEpsilon;
    }
};

// Placed after Vector3 because it reads its members. Being constexpr makes it implicitly inline,
// so the header can be included in many source files.
constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

// Treats w like the other components throughout, including in lengths, dot products and equality.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    static constexpr float kEpsilon = 1e-5f;
    static const Vector4 zero, one;

    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w = 0.0f) : x(x), y(y), z(z), w(w) {}
    // Implicit, with w = 0. A homogeneous point that a matrix should translate needs w = 1 passed
    // explicitly.
    constexpr Vector4(const Vector3& v, float w = 0.0f) : x(v.x), y(v.y), z(v.z), w(w) {}
    // Discards w without dividing by it, so any perspective divide has to be done beforehand.
    constexpr explicit operator Vector3() const { return {x, y, z}; }

    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector4 normalized() const {
        float m = magnitude();
        // w counts towards the length: (0, 0, 3, 4) becomes (0, 0, 0.6, 0.8).
        return m > kEpsilon ? Vector4(x / m, y / m, z / m, w / m) : Vector4();
    }
    void Normalize() { *this = normalized(); }

    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b) {
        return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w).magnitude();
    }
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }

    friend constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend constexpr Vector4 operator-(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr Vector4 operator*(const Vector4& a, float s) {
        return {a.x * s, a.y * s, a.z * s, a.w * s};
    }
    friend constexpr Vector4 operator*(float s, const Vector4& a) { return a * s; }
    friend constexpr Vector4 operator/(const Vector4& a, float s) {
        return {a.x / s, a.y / s, a.z / s, a.w / s};
    }
    constexpr Vector4& operator+=(const Vector4& b) { return *this = *this + b; }
    constexpr Vector4& operator-=(const Vector4& b) { return *this = *this - b; }
    constexpr Vector4& operator*=(float s) { return *this = *this * s; }
    constexpr Vector4& operator/=(float s) { return *this = *this / s; }
    friend constexpr bool operator==(const Vector4& a, const Vector4& b) {
        return (a - b).sqrMagnitude() < kEpsilon * kEpsilon;
    }
};

struct Vector2Int {
    int x = 0;
    int y = 0;

    static const Vector2Int zero, one, up, down, left, right;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x, int y) : x(x), y(y) {}
    // A float holds every integer exactly only up to 16777216 in size; larger components may be
    // rounded.
    constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    // Computed in int, so the sum must fit: with 32-bit ints (32767, 32767) gives 2147352578, just
    // inside the limit, and larger pairs need converting to Vector2 first.
    constexpr int sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(static_cast<float>(sqrMagnitude())); }

    static Vector2Int RoundToInt(Vector2 v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }
    static Vector2Int FloorToInt(Vector2 v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
    static Vector2Int CeilToInt(Vector2 v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
    static constexpr Vector2Int Min(Vector2Int a, Vector2Int b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y)};
    }
    static constexpr Vector2Int Max(Vector2Int a, Vector2Int b) {
        return {std::max(a.x, b.x), std::max(a.y, b.y)};
    }

    friend constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2Int operator-(Vector2Int a) { return {-a.x, -a.y}; }
    // The factor is an int, so a float argument is truncated before multiplying and 0.5f acts as
    // 0. Convert to Vector2 first for fractional scaling.
    friend constexpr Vector2Int operator*(Vector2Int a, int s) { return {a.x * s, a.y * s}; }
    friend constexpr Vector2Int operator*(int s, Vector2Int a) { return {a.x * s, a.y * s}; }
    // Exact and therefore transitive, unlike the float vectors. Comparing with a Vector2 converts
    // this side and uses the tolerant float comparison instead.
    friend constexpr bool operator==(Vector2Int a, Vector2Int b) { return a.x == b.x && a.y == b.y; }
    constexpr Vector2Int& operator+=(Vector2Int b) { return *this = *this + b; }
    constexpr Vector2Int& operator-=(Vector2Int b) { return *this = *this - b; }
};

// The three-component counterpart of Vector2Int, with the same implicit widening to float and
// exact equality.
struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;

    static const Vector3Int zero, one, up, down, left, right, forward, back;

    constexpr Vector3Int() = default;
    constexpr Vector3Int(int x, int y, int z = 0) : x(x), y(y), z(z) {}
    constexpr operator Vector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }

    // Summed in int like the two-component version; with three equal components the largest that
    // fits 32 bits is 26754.
    constexpr int sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(static_cast<float>(sqrMagnitude())); }

    static Vector3Int RoundToInt(const Vector3& v) {
        return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
    }
    static Vector3Int FloorToInt(const Vector3& v) {
        return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
    }
    static Vector3Int CeilToInt(const Vector3& v) {
        return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
    }

    friend constexpr Vector3Int operator+(Vector3Int a, Vector3Int b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend constexpr Vector3Int operator-(Vector3Int a, Vector3Int b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend constexpr Vector3Int operator-(Vector3Int a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3Int operator*(Vector3Int a, int s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3Int operator*(int s, Vector3Int a) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr bool operator==(Vector3Int a, Vector3Int b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    constexpr Vector3Int& operator+=(Vector3Int b) { return *this = *this + b; }
    constexpr Vector3Int& operator-=(Vector3Int b) { return *this = *this - b; }
};

// Inline gives each constant a single definition however many files include this header, and
// constexpr fixes its value at compile time, so other static initialisers can rely on it.
inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
// Useful as the start of a running minimum: Min(positiveInfinity, p) is p for finite p, so the
// first point needs no special case. negativeInfinity does the same for Max.
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

inline constexpr Vector2Int Vector2Int::zero{0, 0};
inline constexpr Vector2Int Vector2Int::one{1, 1};
inline constexpr Vector2Int Vector2Int::up{0, 1};
inline constexpr Vector2Int Vector2Int::down{0, -1};
inline constexpr Vector2Int Vector2Int::left{-1, 0};
inline constexpr Vector2Int Vector2Int::right{1, 0};

inline constexpr Vector3Int Vector3Int::zero{0, 0, 0};
inline constexpr Vector3Int Vector3Int::one{1, 1, 1};
// Y is up here too, matching Vector3, so converting a direction constant gives its float namesake.
inline constexpr Vector3Int Vector3Int::up{0, 1, 0};
inline constexpr Vector3Int Vector3Int::down{0, -1, 0};
inline constexpr Vector3Int Vector3Int::left{-1, 0, 0};
inline constexpr Vector3Int Vector3Int::right{1, 0, 0};
inline constexpr Vector3Int Vector3Int::forward{0, 0, 1};
inline constexpr Vector3Int Vector3Int::back{0, 0, -1};

}  // namespace engine
