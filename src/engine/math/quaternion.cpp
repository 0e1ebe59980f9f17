/*
 * Creates, converts and interpolates rotations held as quaternions. Euler angles combine as Y * X
 * * Z, so Z is applied first, and eulerAngles undoes that same order; the two must change
 * together. LookRotation builds an orthonormal basis and converts it through FromBasis, falling
 * back to FromToRotation when the up vector is no help. RotateTowards measures with Angle and
 * moves with SlerpUnclamped. Since q and -q are the same rotation, the interpolations and Angle
 * look at the sign of the dot product.
 */
#include "engine/math/quaternion.h"

#include <cmath>

namespace engine {
namespace {

constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;

// Degrees wrapped into 0..360 (360 itself and -0 read as 0).
float WrapDegrees(double degrees) {
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 on the next line.
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    float result = static_cast<float>(wrapped);
    // Checked after narrowing, because a double just below 360 can round up to 360.0f. Comparing
    // with 0 also catches -0.
    if (result >= 360.0f || result == 0.0f) result = 0.0f;
    return result;
}

// The rotation whose columns are the given orthonormal axes.
Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward) {
    double m00 = right.x, m10 = right.y, m20 = right.z;
    double m01 = up.x, m11 = up.y, m21 = up.z;
    double m02 = forward.x, m12 = forward.y, m22 = forward.z;
    double trace = m00 + m11 + m22;
    double qx, qy, qz, qw;
    // The trace equals 4w² - 1, so here |w| is above 1/2 and s = 4w is a sound divisor. The
    // differences isolate the other parts: m21 - m12 = 4wx.
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        qw = 0.25 * s;
        qx = (m21 - m12) / s;
        qy = (m02 - m20) / s;
        qz = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        // w may be near zero from here on, so the largest of x, y and z becomes the divisor
        // instead. Here s = 4|x|, and sums such as m01 + m10 = 4xy give the rest.
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        qw = (m21 - m12) / s;
        qx = 0.25 * s;
        qy = (m01 + m10) / s;
        qz = (m02 + m20) / s;
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        qw = (m02 - m20) / s;
        qx = (m01 + m10) / s;
        qy = 0.25 * s;
        qz = (m12 + m21) / s;
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        qw = (m10 - m01) / s;
        qx = (m02 + m20) / s;
        qy = (m12 + m21) / s;
        qz = 0.25 * s;
    }
    return Quaternion::Normalize(Quaternion(static_cast<float>(qx), static_cast<float>(qy),
                                            static_cast<float>(qz), static_cast<float>(qw)));
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Quaternions use half angles: Euler(0, 90, 0) gives about (0, 0.707, 0, 0.707).
    double hx = xDeg * kDeg2Rad * 0.5, hy = yDeg * kDeg2Rad * 0.5, hz = zDeg * kDeg2Rad * 0.5;
    double sx = std::sin(hx), cx = std::cos(hx);
    double sy = std::sin(hy), cy = std::cos(hy);
    double sz = std::sin(hz), cz = std::cos(hz);
    // Y * X * Z expanded.
    return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::eulerAngles() const {
    // The length is divided out, so the quaternion need not be normalised.
    double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (n == 0.0) return {};
    double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
    // Elements of the rotation matrix R = Ry * Rx * Rz used by the decomposition.
    double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    double m02 = 2.0 * (qx * qz + qy * qw);
    double m10 = 2.0 * (qx * qy + qz * qw);
    double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    double m12 = 2.0 * (qy * qz - qx * qw);
    double m20 = 2.0 * (qx * qz - qy * qw);
    double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);

    // In this order m12 is -sin X, while m02, m22 and m10, m11 are the sine and cosine of Y and of
    // Z, each times cos X. asin keeps X within -90..90, where cos X is not negative, so atan2 can
    // ignore that factor.
    double sinX = -m12;
    double ex, ey, ez;
    // The limit is reached about 0.08 degrees from vertical, where cos X is too small for those
    // ratios to be reliable.
    if (std::fabs(sinX) < 0.999999) {
        ex = std::asin(sinX);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: Y and Z turn about the same axis; keep it all in Y.
        ex = sinX > 0.0 ? 3.14159265358979323846 / 2.0 : -3.14159265358979323846 / 2.0;
        // Looking down the X = 90 pole, this yields Y - Z: Euler(90, 50, 20) reads back as about
        // (90, 30, 0), the same rotation. At -90 it yields Y + Z.
        ey = std::atan2(-m20, m00);
        ez = 0.0;
    }
    return {WrapDegrees(ex / kDeg2Rad), WrapDegrees(ey / kDeg2Rad), WrapDegrees(ez / kDeg2Rad)};
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
    double len = std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
    if (len < 1e-12) return identity;
    double half = angleDeg * kDeg2Rad * 0.5;
    // Dividing by the length here lets callers pass an axis that is not a unit vector.
    double s = std::sin(half) / len;
    return {static_cast<float>(axis.x * s), static_cast<float>(axis.y * s), static_cast<float>(axis.z * s),
            static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity;
    Vector3 r = Vector3::Cross(up, f);
    // With up parallel to forward, or zero, there is no right axis to build from; the shortest
    // turn onto f is used and the roll is whatever that gives.
    if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward, f);
    r.Normalize();
    // The given up is just a hint: this recomputes it at right angles to f, as FromBasis needs
    // orthonormal axes.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity;
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-7f) return identity;
    if (d <= -1.0f + 1e-6f) {
        // Opposite directions: half a turn about any axis perpendicular to `from`.
        Vector3 axis = Vector3::Cross(Vector3::right, a);
        // `from` lies almost along the right axis, so that cross product is too short to
        // normalise; up is then well away from it.
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, a);
        axis.Normalize();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    Vector3 c = Vector3::Cross(a, b);
    // c has length sin(angle) and 1 + d is 1 + cos(angle), which are in the ratio of the half
    // angle's sine and cosine, so normalising gives the rotation without trigonometry. At 180
    // degrees both vanish, hence the separate case above.
    return Normalize(Quaternion(c.x, c.y, c.z, 1.0f + d));
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    float n = Dot(q, q);
    if (n == 0.0f) return {-q.x, -q.y, -q.z, q.w};
    // Dividing by the squared length makes this a true inverse for any non-zero length; for a unit
    // quaternion it is the conjugate.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    float m = std::sqrt(Dot(q, q));
    if (m < 1e-12f) return identity;
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value treats q and -q as equal; the cap keeps rounding from pushing acos out of
    // its domain.
    float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - kEpsilon ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    double d = Dot(a, b);
    double sign = 1.0;
    // A negative dot means b is on the far side; using -b, the same rotation, takes the shorter
    // way round.
    if (d < 0.0) {
        d = -d;
        sign = -1.0;
    }
    double wa, wb;
    // Nearly equal rotations make sin(theta) almost zero, so plain linear weights replace the
    // division; Normalize below restores the length.
    if (d > 0.9995) {
        wa = 1.0 - t;
        wb = t;
    } else {
        double theta = std::acos(d);
        double s = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    wb *= sign;
    return Normalize(
        Quaternion(static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
                   static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w)));
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // Takes the shorter way like SlerpUnclamped, but with linear weights the turning speed is not
    // constant along the way.
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    float wa = 1.0f - t, wb = t * sign;
    return Normalize(
        Quaternion(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Angle returns exactly 0 for nearly equal rotations, so this both finishes on `to` and avoids
    // dividing by zero.
    if (angle == 0.0f) return to;
    // An angle of 90 with a limit of 30 gives t = 1/3; the cap at 1 prevents overshoot. A negative
    // limit turns away from `to`.
    return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

}  // namespace engine
