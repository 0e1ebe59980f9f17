#pragma once
// The brush-size preview beside the size slider: a disc of the brush's size in the tool's colour
// or texture, shown while the slider's grip is held and shrunk away (0.3 s, to half size) after.

#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"

namespace MaskBuilder {

class BrushPreview : public engine::Component {
public:
    static constexpr float kShrinkTime = 0.3f;

    engine::Ref<engine::Image> bg;           // sized to the brush
    engine::Ref<engine::Image> colorSample;
    engine::Ref<engine::RawImage> textureSample;
    engine::Ref<engine::GameObject> mask;    // holds the texture sample
    engine::Ref<engine::RectTransform> _brushPreview;  // moved, scaled and shown

    // Width and height in canvas units, never below 0.
    void SetSize(float size);
    void SetColor(engine::Color color);
    void SetTexture(engine::Texture* texture);
    // Takes the height of a world position, keeping its own x and z.
    void Move(engine::Vector3 position);
    void ShowPreview();
    void HidePreview(bool force);
    bool shrinking() const { return shrink_.running(); }

    void OnDisable() override;
    std::string typeName() const override { return "BrushPreview"; }

private:
    engine::Routine Shrink();
    engine::RoutineHandle shrink_;
};

}  // namespace MaskBuilder
