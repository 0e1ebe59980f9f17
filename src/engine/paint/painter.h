#pragma once
// The base of the painters: a target layer (none paints nothing) and a blend mode. Hits reach a
// painter from a hit source through its object's HitConnector, also while the object is inactive;
// preview hits paint nothing.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/paint/blend_mode.h"
#include "engine/paint/hit_handler.h"
#include "engine/paint/paintable_texture.h"

namespace engine {

class Painter : public Component, public IHitHandler {
public:
    Ref<PaintableTexture> target;
    paint::BlendMode blendMode = paint::BlendMode::AlphaBlend;

    void HandleHitPoint(bool preview, Collider* collider, const Vector3& position, const Quaternion& rotation,
                        float pressure, const Object* owner) override;
    // Paints once at a world position, as a hit there does.
    virtual void PaintAt(const Vector3& position, float pressure) = 0;
    // The spacing a hit source keeps between dabs of one stroke, world units; 0 for one dab a stroke.
    virtual float dabSpacing() const { return 0; }

protected:
    // The target when it is activated, else none.
    PaintableTexture* ActiveTarget() const;
    // The covered texels of the target within `radius` (world units) of a world position, with
    // their distances; false without a target or surface.
    bool TexelsInSphere(const Vector3& position, float radius, std::vector<uint32_t>& texels,
                        std::vector<float>& distances) const;
};

// The brush falloff: 1 up to hardness * radius, then linearly down to 0 at the radius.
float SphereFalloff(float distance, float radius, float hardness);

}  // namespace engine
