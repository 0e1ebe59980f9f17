#include "engine/physics/solid.h"

#include <algorithm>
#include <cmath>

namespace engine::shapes {
namespace {

using Kind = Solid::Kind;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Separating axes between two parallelepipeds: each one's face normals and the crosses of their
// edges. An axis along which the centres lie further apart than the two projected half sizes
// separates them.
bool BoxesOverlap(const Solid& p, const Solid& q) {
    const Vector3* e = p.halfEdges;
    const Vector3* f = q.halfEdges;
    Vector3 axes[15];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        axes[count++] = Vector3::Cross(e[(i + 1) % 3], e[(i + 2) % 3]);
        axes[count++] = Vector3::Cross(f[(i + 1) % 3], f[(i + 2) % 3]);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) axes[count++] = Vector3::Cross(e[i], f[j]);
    const Vector3 between = q.a - p.a;
    float scale = 0;
    for (int i = 0; i < 3; ++i) scale = std::max({scale, e[i].sqrMagnitude(), f[i].sqrMagnitude()});
    const float tiny = 1e-12f * scale * scale;  // crosses of (nearly) parallel edges say nothing
    for (const Vector3& axis : axes) {
        if (!(axis.sqrMagnitude() > tiny)) continue;
        float reach = 0;
        for (int i = 0; i < 3; ++i)
            reach += std::fabs(Vector3::Dot(e[i], axis)) + std::fabs(Vector3::Dot(f[i], axis));
        if (std::fabs(Vector3::Dot(between, axis)) > reach) return false;
    }
    return true;
}

}  // namespace

float SegmentSegmentDistanceSquared(const Vector3& p0, const Vector3& p1, const Vector3& q0, const Vector3& q1) {
    const Vector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = Vector3::Dot(d1, d1), e = Vector3::Dot(d2, d2), f = Vector3::Dot(d2, r);
    float s = 0, t = 0;
    if (!(a > 0) && !(e > 0)) {
        // Two points.
    } else if (!(a > 0)) {
        t = Clamp01(f / e);
    } else {
        const float c = Vector3::Dot(d1, r);
        if (!(e > 0)) {
            s = Clamp01(-c / a);
        } else {
            const float b = Vector3::Dot(d1, d2);
            const float denominator = a * e - b * b;  // >= 0; 0 when parallel
            s = denominator > 0 ? Clamp01((b * f - c * e) / denominator) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Clamp01((b - c) / a);
            }
        }
    }
    return ((p0 + d1 * s) - (q0 + d2 * t)).sqrMagnitude();
}

float SegmentBoxDistanceSquared(const Vector3& p0, const Vector3& p1, const Solid& box) {
    // In the box's frame (unit axes, half lengths): the squared distance from p(t) is convex and
    // quadratic between the parameters where a coordinate crosses a face's plane, so the least
    // value lies at a piece's end or at its own vertex.
    float origin[3], direction[3], half[3];
    for (int i = 0; i < 3; ++i) {
        const float length = box.halfEdges[i].magnitude();
        // A flat box keeps the direction it is flat along.
        const Vector3 across = Vector3::Cross(box.halfEdges[(i + 1) % 3], box.halfEdges[(i + 2) % 3]);
        const float acrossLength = across.magnitude();
        const Vector3 unit = length > 0          ? box.halfEdges[i] / length
                             : acrossLength > 0 ? across / acrossLength
                                                : Vector3::zero;
        origin[i] = Vector3::Dot(p0 - box.a, unit);
        direction[i] = Vector3::Dot(p1 - p0, unit);
        half[i] = length;
    }
    float cuts[8] = {0, 1};
    int cutCount = 2;
    for (int i = 0; i < 3; ++i) {
        if (direction[i] == 0) continue;
        for (float side : {-half[i], half[i]}) {
            const float t = (side - origin[i]) / direction[i];
            if (t > 0 && t < 1) cuts[cutCount++] = t;
        }
    }
    std::sort(cuts, cuts + cutCount);
    auto distanceAt = [&](float t) {
        float sum = 0;
        for (int i = 0; i < 3; ++i) {
            const float v = origin[i] + direction[i] * t;
            const float outside = v - std::clamp(v, -half[i], half[i]);
            sum += outside * outside;
        }
        return sum;
    };
    float best = distanceAt(0);
    for (int k = 0; k + 1 < cutCount; ++k) {
        const float lo = cuts[k], hi = cuts[k + 1], mid = (lo + hi) * 0.5f;
        // On this piece each axis is either inside its slab or held to one face.
        float numerator = 0, denominator = 0;
        for (int i = 0; i < 3; ++i) {
            const float v = origin[i] + direction[i] * mid;
            if (v >= -half[i] && v <= half[i]) continue;
            const float face = v > 0 ? half[i] : -half[i];
            numerator -= direction[i] * (origin[i] - face);
            denominator += direction[i] * direction[i];
        }
        const float t = denominator > 0 ? std::clamp(numerator / denominator, lo, hi) : lo;
        best = std::min({best, distanceAt(t), distanceAt(hi)});
    }
    return best;
}

bool Overlap(const Solid& p, const Solid& q) {
    if (p.kind == Kind::Box && q.kind == Kind::Box) return BoxesOverlap(p, q);
    if (p.kind == Kind::Box) return Overlap(q, p);
    if (q.kind == Kind::Rounded) {
        const float reach = p.radius + q.radius;
        return SegmentSegmentDistanceSquared(p.a, p.b, q.a, q.b) <= reach * reach;
    }
    return SegmentBoxDistanceSquared(p.a, p.b, q) <= p.radius * p.radius;
}

}  // namespace engine::shapes
