#pragma once
// Projects a picture onto the target layer at a hit: the texels whose surface point lies in the box
// around the hit (the hit rotation's axes; half sizes radius x scale across, depth along its
// forward) and whose normal faces against that forward take the picture, turned by `angle`
// degrees about the forward axis, laid over them. A preview hit paints into the layer's preview
// of this frame; a real hit into its content.

#include <memory>
#include <string>

#include "engine/math/vector.h"
#include "engine/paint/painter.h"

namespace engine {

class RenderTexture;
class Texture;

class PaintDecal : public Painter {
public:
    Ref<Texture> texture;
    float angle = 0;
    Vector2 scale{1, 1};
    float radius = 0.04f;
    float depth = 0;  // along the forward axis; 0: the radius
    float opacity = 1;

    void HandleHitPoint(bool preview, Collider* collider, const Vector3& position, const Quaternion& rotation,
                        float pressure, const Object* owner) override;
    // A real paint facing the layer's forward (+z) at a world position.
    void PaintAt(const Vector3& position, float pressure) override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<PaintDecal>(); }
    std::string typeName() const override { return "PaintDecal"; }

private:
    void Paint(RenderTexture& into, const Vector3& position, const Quaternion& rotation, float pressure);
};

}  // namespace engine
