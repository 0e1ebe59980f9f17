/*
 * Turns a hit in world space into the texels a brush can change. HandleHitPoint passes real hits
 * on to the painter's own PaintAt. TexelsInSphere gives such a painter the candidate texels with
 * their distances, and SphereFalloff turns a distance into a weight.
 */
#include "engine/paint/painter.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/math/bounds.h"
#include "engine/math/mathf.h"
#include "engine/paint/paint_surface.h"

namespace engine {

void Painter::HandleHitPoint(bool preview, Collider*, const Vector3& position, const Quaternion&, float pressure,
                             const Object*) {
    if (preview) return;
    PaintAt(position, pressure);
}

PaintableTexture* Painter::ActiveTarget() const {
    PaintableTexture* layer = target.get();
    return layer && layer->activated() ? layer : nullptr;
}

// The sphere's world box is carried into mesh space for a coarse grid query, then each candidate
// is measured in world space, so the brush stays round on a stretched object. Both lists are
// emptied first and run in parallel. True with empty lists means that no texel was in reach.
bool Painter::TexelsInSphere(const Vector3& position, float radius, std::vector<uint32_t>& texels,
                             std::vector<float>& distances) const {
    texels.clear();
    distances.clear();
    PaintableTexture* layer = ActiveTarget();
    if (!layer || !(radius > 0) || !std::isfinite(radius)) return false;
    const PaintSurface* surface = layer->surface();
    if (!surface || surface->empty()) return false;
    const Matrix4x4 toWorld = layer->transform().localToWorldMatrix();
    const Matrix4x4 toLocal = layer->transform().worldToLocalMatrix();
    const Bounds local = TransformBounds(Bounds(position, Vector3(2 * radius, 2 * radius, 2 * radius)), toLocal);
    std::vector<uint32_t> near;
    surface->CollectNear(local, near);
    const float reach = radius * radius;
    for (uint32_t index : near) {
        const Vector3 world = toWorld.MultiplyPoint3x4(surface->at(index).point);
        const float d2 = (world - position).sqrMagnitude();
        if (d2 <= reach) {
            texels.push_back(index);
            distances.push_back(std::sqrt(d2));
        }
    }
    return true;
}

// With radius 2 and hardness 0.5 the weight is 1 up to distance 1, and at 1.5 it is (2 - 1.5) / (2
// - 1) = 0.5. At hardness 1 the earlier returns handle each distance, so the division by zero is
// not reached.
float SphereFalloff(float distance, float radius, float hardness) {
    if (!(radius > 0) || distance > radius) return 0;
    const float h = Mathf::Clamp01(hardness);
    const float full = radius * h;
    if (distance <= full) return 1;
    return Mathf::Clamp01((radius - distance) / (radius - full));
}

}  // namespace engine
