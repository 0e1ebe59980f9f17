#pragma once
// Softens the texels within `radius` (world units) of a hit: the layer around them is blurred
// (GaussianBlur over the texels' bounding rectangle with a margin) and blended back at opacity
// times the falloff times the pressure. Texels outside the sphere are not touched.

#include <memory>
#include <string>

#include "engine/paint/painter.h"

namespace engine {

class PaintSphereBlur : public Painter {
public:
    float opacity = 1;
    float radius = 0.1f;
    float hardness = 1;
    int sigma = 2;  // of the blur, texels

    void PaintAt(const Vector3& position, float pressure) override;
    float dabSpacing() const override { return radius / 2; }

    std::unique_ptr<Component> Clone() const override { return CloneAs<PaintSphereBlur>(); }
    std::string typeName() const override { return "PaintSphereBlur"; }
};

}  // namespace engine
