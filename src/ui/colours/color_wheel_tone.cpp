/*
 * Mixes the ring's colour with white and black by the direction of the handle, and shows the
 * result in both panels. Changes arrive by two routes, a drag on the square or SetColor from the
 * ring, and both end in UpdateTone. SetColor reuses the last drag position, so a new ring colour
 * keeps the chosen direction. User changes are also raised on the controller as a preview, initial
 * ones are not.
 */
#include "ui/colours/color_wheel_tone.h"

#include <algorithm>
#include <cmath>

#include "engine/core/asset.h"
#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/gfx/graphics.h"
#include "ui/colours/color_picker_controller.h"

namespace Velmorant::UI {

std::unique_ptr<engine::Component> ColorWheelTone::Clone() const {
    auto copy = std::make_unique<ColorWheelTone>(*this);
    // Each component destroys its render texture in OnDestroy, so a shared one would vanish under
    // whichever of the two survives.
    copy->texture_ = nullptr;
    copy->measured_ = false;
    return copy;
}

void ColorWheelTone::Remap(const engine::CloneMap& map) {
    map.Remap(toneRect);
    map.Remap(ToneRI);
    map.Remap(ColorWheeTonelHandle);
    map.Remap(bigPanel);
    map.Remap(sampleI);
    map.Remap(codeText);
    map.Remap(compactPanel);
    map.Remap(sampleICompact);
    map.Remap(codeTextCompact);
}

void ColorWheelTone::OnDestroy() {
    if (texture_) engine::Object::DestroyImmediate(texture_.get());
    texture_ = nullptr;
}

void ColorWheelTone::InitState(bool compact, ColorPickerController* controller, int id) {
    if (bigPanel) bigPanel->SetActive(!compact);
    if (compactPanel) compactPanel->SetActive(compact);
    // Held as a plain pointer, so the controller has to stay alive as long as colours can change.
    colorPickerController = controller;
    colorPickerId = id;
}

bool ColorWheelTone::Measure() {
    if (!toneRect) return false;
    const engine::Vector3 pos = toneRect->position();
    if (measured_ && (pos - center).sqrMagnitude() < 1e-10f) return false;
    // A move carries the handle along at its old offset from the centre; the first measurement
    // puts it in the middle.
    const engine::Vector3 offset = ColorWheeTonelHandle && measured_ ? ColorWheeTonelHandle->position() - center
                                                                      : engine::Vector3();
    radius = toneRect->ScreenRect().width * 0.88f * 0.5f;
    center = pos;
    if (ColorWheeTonelHandle) ColorWheeTonelHandle->SetPosition(center + offset);
    measured_ = true;
    return true;
}

void ColorWheelTone::OnDrag(engine::PointerEventData& eventData) {
    if (!toneRect) return;
    Measure();
    engine::Vector2 p;
    if (!toneRect->ScreenPointToLocalPoint(eventData.position, p)) return;
    const engine::Vector3 pointer(eventData.position.x, eventData.position.y, 0);
    const engine::Vector3 fromCenter = pointer - center;
    const float distance = fromCenter.magnitude();
    if (ColorWheeTonelHandle) {
        // Past the radius the handle is pulled back along the same line: with radius 88 and the
        // pointer 176 away, the offset is halved.
        if (distance <= radius)
            ColorWheeTonelHandle->SetPosition(engine::Vector3(p.x + center.x, p.y + center.y, center.z));
        else
            ColorWheeTonelHandle->SetPosition(center + fromCenter * (radius / distance));
    }
    // p may lie outside the circle, as only its direction counts.
    UpdateTone(p, false);
    lastPos = p;
}

void ColorWheelTone::SetColor(const engine::Color& color, bool initialUpdate) {
    if (!initialUpdate) wasChnaged = true;
    mainColor = color;
    UpdateTone(lastPos, initialUpdate);
    // The material needs the new colour before the blit below draws with it.
    if (textureGenerationMat) textureGenerationMat->SetColor("_Color", color);
    if (!texture_) {
        texture_ = &engine::AssetStore::Create<engine::RenderTexture>(256, 256, 0);
        texture_->Create();
    }
    if (ToneRI && !ToneRI->texture) ToneRI->texture = texture_.get();
    if (textureGenerationMat) engine::Graphics::Blit(*texture_, *texture_, textureGenerationMat.get());
}

void ColorWheelTone::UpdateTone(engine::Vector2 p, bool initialUpdate) {
    const float theta = std::atan2(p.x, p.y);
    // a leads from black to the main colour, b from white to that mix. Straight up gives a = 1 and
    // b = 0.5, the main colour half way to white; right gives a = 0.5 and b = 1, the main colour
    // half darkened; left gives b = 0, plain white.
    const float a = std::clamp((std::cos(theta) + 1) / 2, 0.0f, 1.0f);
    const float b = std::clamp((std::sin(theta) + 1) / 2, 0.0f, 1.0f);
    resultColor = engine::Color::Lerp(engine::Color::white,
                                      engine::Color::Lerp(engine::Color::black, mainColor, a), b);
    const std::string code = resultColor.ToHex();
    if (sampleI) sampleI->color = resultColor;
    if (sampleICompact) sampleICompact->color = resultColor;
    if (codeText) codeText->SetText(code);
    if (codeTextCompact) codeTextCompact->SetText(code);
    if (!initialUpdate && colorPickerController)
        colorPickerController->OnColorPickedPreview.Raise(resultColor, colorPickerId);
}

}  // namespace Velmorant::UI
