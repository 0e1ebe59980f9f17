#pragma once
// Fills the whole target layer at every hit: the colour, times `texture` sampled at each texel's uv
// when one is set, at opacity times the pressure. FillOnce does the same with a given texture.

#include <memory>
#include <string>

#include "engine/paint/painter.h"

namespace engine {

class Texture;

class PaintFill : public Painter {
public:
    Color color{1, 1, 1, 1};
    float opacity = 1;
    Ref<Texture> texture;

    void PaintAt(const Vector3& position, float pressure) override;
    void FillOnce(const Texture* picture);

    std::unique_ptr<Component> Clone() const override { return CloneAs<PaintFill>(); }
    std::string typeName() const override { return "PaintFill"; }

private:
    void Fill(const Texture* picture, float strength);
};

}  // namespace engine
