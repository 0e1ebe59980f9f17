/*
 * Builds transform and projection matrices, and computes products, transposes, determinants and
 * inverses. The determinant and the inverse share one set of 2x2 minors, held in double precision
 * because their differences of products lose digits in float. Results are narrowed to float at the
 * end. The builders place values by (row, col) or pass whole columns, relying on the column-vector
 * convention, in which translation is the last column.
 */
#include "engine/math/matrix4x4.h"

#include <cmath>

namespace engine {
namespace {

// The six 2x2 minors of the top two rows and of the bottom two rows, in double precision.
struct Minors {
    double s0, s1, s2, s3, s4, s5;  // rows 0 and 1
    double c0, c1, c2, c3, c4, c5;  // rows 2 and 3
    double det;
};

Minors ComputeMinors(const Matrix4x4& a) {
    auto e = [&](int r, int c) { return static_cast<double>(a(r, c)); };
    Minors n;
    n.s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    n.s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    n.s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    n.s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    n.s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    n.s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    n.c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    n.c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    n.c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    n.c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    n.c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    n.c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    // Laplace expansion along the top two rows: each top minor is multiplied by the bottom minor
    // of the two columns it leaves out. s0 uses columns 0 and 1, so it pairs with c5, columns 2
    // and 3.
    n.det = n.s0 * n.c5 - n.s1 * n.c4 + n.s2 * n.c3 + n.s3 * n.c2 - n.s4 * n.c1 + n.s5 * n.c0;
    return n;
}

}  // namespace

Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
    Matrix4x4 r;
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    // The columns of a rotation matrix are the rotated axes, so turning the three unit vectors is
    // enough.
    return {Vector4(q * Vector3::right, 0.0f), Vector4(q * Vector3::up, 0.0f),
            Vector4(q * Vector3::forward, 0.0f), Vector4(0.0f, 0.0f, 0.0f, 1.0f)};
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
    Matrix4x4 r;
    r(0, 0) = s.x;
    r(1, 1) = s.y;
    r(2, 2) = s.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    // Scaling each rotated axis gives the same matrix as multiplying the three parts, without two
    // full products. The scale acts along the object's own axes, before the rotation.
    return {Vector4(rotation * Vector3::right * scale.x, 0.0f),
            Vector4(rotation * Vector3::up * scale.y, 0.0f),
            Vector4(rotation * Vector3::forward * scale.z, 0.0f), Vector4(position, 1.0f)};
}

Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
    // Cotangent of half the field of view: 90 degrees gives 1, so a point at y = z lands on the
    // top edge.
    double f = 1.0 / std::tan(fovDeg * Mathf::Deg2Rad * 0.5);
    double depth = double(zFar) - zNear;
    Matrix4x4 r = zero;
    r(0, 0) = static_cast<float>(f / aspect);
    r(1, 1) = static_cast<float>(f);
    // These two terms map depth after the divide by w. With near 1 and far 3 they are 2 and -3: z
    // = 1 gives (2 - 3) / 1 = -1, and z = 3 gives (6 - 3) / 3 = 1. The two planes must differ.
    r(2, 2) = static_cast<float>((double(zFar) + zNear) / depth);
    r(2, 3) = static_cast<float>(-2.0 * zFar * zNear / depth);
    // Copies view z into w, so the later divide shrinks things with distance.
    r(3, 2) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r;
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = 2.0f / (zFar - zNear);
    // Moves the centre of the box to the origin: left 0 and right 10 give scale 0.2 and offset -1,
    // so x = 0 maps to -1 and x = 10 to 1.
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

float Matrix4x4::determinant() const { return static_cast<float>(ComputeMinors(*this).det); }

Matrix4x4 Matrix4x4::inverse() const {
    Minors n = ComputeMinors(*this);
    // The test is for exactly zero, so a nearly singular matrix is still inverted and may give
    // very large elements.
    if (n.det == 0.0 || !std::isfinite(n.det)) return zero;
    double k = 1.0 / n.det;
    auto e = [&](int r, int c) { return static_cast<double>((*this)(r, c)); };
    double inv[4][4];
    // Adjugate divided by the determinant. Element (row, col) comes from the cofactor of (col,
    // row), so the first two columns use the bottom minors c and the last two the top minors s.
    inv[0][0] = (e(1, 1) * n.c5 - e(1, 2) * n.c4 + e(1, 3) * n.c3) * k;
    inv[0][1] = (-e(0, 1) * n.c5 + e(0, 2) * n.c4 - e(0, 3) * n.c3) * k;
    inv[0][2] = (e(3, 1) * n.s5 - e(3, 2) * n.s4 + e(3, 3) * n.s3) * k;
    inv[0][3] = (-e(2, 1) * n.s5 + e(2, 2) * n.s4 - e(2, 3) * n.s3) * k;
    inv[1][0] = (-e(1, 0) * n.c5 + e(1, 2) * n.c2 - e(1, 3) * n.c1) * k;
    inv[1][1] = (e(0, 0) * n.c5 - e(0, 2) * n.c2 + e(0, 3) * n.c1) * k;
    inv[1][2] = (-e(3, 0) * n.s5 + e(3, 2) * n.s2 - e(3, 3) * n.s1) * k;
    inv[1][3] = (e(2, 0) * n.s5 - e(2, 2) * n.s2 + e(2, 3) * n.s1) * k;
    inv[2][0] = (e(1, 0) * n.c4 - e(1, 1) * n.c2 + e(1, 3) * n.c0) * k;
    inv[2][1] = (-e(0, 0) * n.c4 + e(0, 1) * n.c2 - e(0, 3) * n.c0) * k;
    inv[2][2] = (e(3, 0) * n.s4 - e(3, 1) * n.s2 + e(3, 3) * n.s0) * k;
    inv[2][3] = (-e(2, 0) * n.s4 + e(2, 1) * n.s2 - e(2, 3) * n.s0) * k;
    inv[3][0] = (-e(1, 0) * n.c3 + e(1, 1) * n.c1 - e(1, 2) * n.c0) * k;
    inv[3][1] = (e(0, 0) * n.c3 - e(0, 1) * n.c1 + e(0, 2) * n.c0) * k;
    inv[3][2] = (-e(3, 0) * n.s3 + e(3, 1) * n.s1 - e(3, 2) * n.s0) * k;
    inv[3][3] = (e(2, 0) * n.s3 - e(2, 1) * n.s1 + e(2, 2) * n.s0) * k;
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r(row, col) = static_cast<float>(inv[row][col]);
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    // w must not come out as 0; with a Perspective matrix that means a point at view z = 0.
    Vector4 v = *this * Vector4(p, 1.0f);
    float inv = 1.0f / v.w;
    return {v.x * inv, v.y * inv, v.z * inv};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    // The product is built in a separate matrix, so assigning it back to a or b is fine. Applied
    // to a vector, b acts first, then a.
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a(row, k) * b(k, col);
            r(row, col) = sum;
        }
    return r;
}

}  // namespace engine
