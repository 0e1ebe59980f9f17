#pragma once
// Paints the texels whose surface point lies within `radius` (world units) of a hit: the colour
// (times blendTexture sampled at the texel's uv, tinted by blendColor, when one is set) at opacity
// times the falloff times the pressure.

#include <memory>
#include <string>

#include "engine/paint/painter.h"

namespace engine {

class Texture;

class PaintSphere : public Painter {
public:
    Color color{1, 1, 1, 1};
    float opacity = 1;
    float radius = 0.1f;
    float hardness = 1;  // fraction of the radius painted at full strength
    Ref<Texture> blendTexture;
    Color blendColor{1, 1, 1, 1};

    void PaintAt(const Vector3& position, float pressure) override;
    float dabSpacing() const override { return radius / 2; }

    std::unique_ptr<Component> Clone() const override { return CloneAs<PaintSphere>(); }
    std::string typeName() const override { return "PaintSphere"; }
};

}  // namespace engine
