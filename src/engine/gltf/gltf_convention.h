#pragma once
// glTF is right-handed (+Y up, +Z towards the viewer, front faces counter-clockwise) with texture
// coordinates from the top-left corner; the engine is left-handed with front faces clockwise and
// uv (0, 0) at the bottom-left. Every value the importer takes from a file passes through these
// functions, and only these, on its way into the engine.
//
// The change of basis is the mirror M = diag(-1, 1, 1):
//   points and directions   (x, y, z)      -> (-x, y, z)
//   rotations               (x, y, z, w)   -> (x, -y, -z, w)    (M R M, a mirrored rotation turns
//                                                                the other way about the mirrored axis)
//   matrices                A              -> M A M
//   tangents                (x, y, z, w)   -> (-x, y, z, w)     (the mirror flips the bitangent, the
//                                                                uv flip below flips it back)
//   triangles               (a, b, c)      -> (a, c, b)
//   uv                      (u, v)         -> (u, 1 - v)
// All of them are linear except the uv flip, so they apply to animation tangents as well.

#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine::gltf {

constexpr Vector3 ToEngineVector(const Vector3& v) { return {-v.x, v.y, v.z}; }

constexpr Quaternion ToEngineRotation(const Quaternion& q) { return {q.x, -q.y, -q.z, q.w}; }

constexpr Vector4 ToEngineTangent(const Vector4& t) { return {-t.x, t.y, t.z, t.w}; }

inline Matrix4x4 ToEngineMatrix(const Matrix4x4& a) {
    Matrix4x4 out = a;
    // M A M negates row 0 and column 0; element (0, 0) is negated twice.
    for (int i = 0; i < 4; ++i) {
        out(0, i) = -out(0, i);
        out(i, 0) = -out(i, 0);
    }
    return out;
}

constexpr Vector2 ToEngineUV(const Vector2& uv) { return {uv.x, 1.0f - uv.y}; }

// Reverses the winding of a triangle list in place.
inline void ToEngineWinding(std::vector<int>& triangles) {
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) std::swap(triangles[i + 1], triangles[i + 2]);
}

}  // namespace engine::gltf
