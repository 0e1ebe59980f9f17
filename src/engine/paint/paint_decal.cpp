/*
 * Stamps a picture onto a layer by working from the texels back to the picture. Both entry points
 * choose a buffer and a rotation and leave the work to Paint, which gathers texels near the hit
 * from the layer's PaintSurface, tests each one in the decal's own frame and blends the picture's
 * colour there. The surface and the pixel buffer share one texel index, so their sizes have to
 * agree.
 */
#include "engine/paint/paint_decal.h"

#include <cmath>
#include <vector>

#include "engine/core/transform.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture.h"
#include "engine/math/bounds.h"
#include "engine/math/mathf.h"
#include "engine/paint/paint_surface.h"

namespace engine {

void PaintDecal::HandleHitPoint(bool preview, Collider*, const Vector3& position, const Quaternion& rotation,
                                float pressure, const Object*) {
    PaintableTexture* layer = ActiveTarget();
    if (!layer) return;
    RenderTexture* into = preview ? layer->PreviewTarget() : layer->Current();
    if (!into) return;
    Paint(*into, position, rotation, pressure);
    // A preview leaves the layer's content alone, so only a real hit reports a change.
    if (!preview) layer->Changed();
}

void PaintDecal::PaintAt(const Vector3& position, float pressure) {
    PaintableTexture* layer = ActiveTarget();
    if (!layer || !layer->Current()) return;
    Paint(*layer->Current(), position, layer->transform().rotation(), pressure);
    layer->Changed();
}

void PaintDecal::Paint(RenderTexture& into, const Vector3& position, const Quaternion& rotation, float pressure) {
    PaintableTexture* layer = ActiveTarget();
    const Texture* picture = texture.get();
    const float halfX = radius * scale.x, halfY = radius * scale.y, halfZ = depth > 0 ? depth : radius;
    // The negated tests also refuse NaN sizes. A zero or negative scale paints nothing rather than
    // dividing by zero or mirroring the picture.
    if (!layer || !picture || !(halfX > 0) || !(halfY > 0) || !std::isfinite(halfX + halfY + halfZ)) return;
    const PaintSurface* surface = layer->surface();
    if (!surface || surface->empty() || surface->width() != layer->width || surface->height() != layer->height)
        return;
    auto pixels = into.colorBuffer();
    // Four bytes per texel. The indices below come from the surface, so a buffer of another size
    // could be written out of bounds.
    if (pixels.size() != static_cast<size_t>(layer->width) * static_cast<size_t>(layer->height) * 4) return;

    const Matrix4x4 toWorld = layer->transform().localToWorldMatrix();
    const Matrix4x4 toLocal = layer->transform().worldToLocalMatrix();
    // Half the box's diagonal, so the cube around the hit holds the box however it is turned: half
    // sizes of 0.04 each give about 0.069.
    const float reach = std::sqrt(halfX * halfX + halfY * halfY + halfZ * halfZ);
    const Bounds local = TransformBounds(Bounds(position, Vector3(2 * reach, 2 * reach, 2 * reach)), toLocal);
    std::vector<uint32_t> near;
    // Only a coarse choice made in the layer's local space; the loop makes the exact test in world
    // units.
    surface->CollectNear(local, near);
    // Into the decal's frame, then turned by the angle about its forward axis.
    const Quaternion toDecal = Quaternion::AngleAxis(-angle, Vector3::forward) * Quaternion::Inverse(rotation);
    const Vector3 forward = rotation * Vector3::forward;
    const float strength = Mathf::Clamp01(opacity * pressure);
    // Sampled inside the picture: its edges never wrap round.
    const float insetU = 0.5f / static_cast<float>(picture->width()), insetV = 0.5f / static_cast<float>(picture->height());
    for (uint32_t index : near) {
        const PaintSurface::Texel& texel = surface->at(index);
        const Vector3 normal = toWorld.MultiplyVector(texel.normal);
        // Only the sign matters, so the normal needs no normalising. A surface facing the hit
        // gives a negative product; the far side of a thin object gives a positive one and is
        // skipped.
        if (Vector3::Dot(normal, forward) >= 0) continue;
        const Vector3 p = toDecal * (toWorld.MultiplyPoint3x4(texel.point) - position);
        if (std::abs(p.x) > halfX || std::abs(p.y) > halfY || std::abs(p.z) > halfZ) continue;
        // The box's width maps to u from 0 to 1: p.x = 0 gives 0.5 and p.x = halfX / 2 gives 0.75.
        // The clamp stops half a picture texel short of each edge.
        const Color c = picture->GetPixelBilinear(Mathf::Clamp(0.5f + p.x / (2 * halfX), insetU, 1 - insetU),
                                                  Mathf::Clamp(0.5f + p.y / (2 * halfY), insetV, 1 - insetV));
        paint::BlendTexel(blendMode, &pixels[static_cast<size_t>(index) * 4], c, strength);
    }
    into.IncrementUpdateCount();
}

}  // namespace engine
