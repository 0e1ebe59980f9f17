/*
 * Turns a drag around the ring into a colour and hands it to the tone square, which mixes the
 * final result. Measure runs at the start, on each update and before a drag is used, so that
 * centre and radius are current when the angle becomes a handle position. The wheel itself keeps
 * the angle, while the result and the changed flag live in the tone controller.
 */
#include "ui/colours/color_wheel.h"

#include <cmath>

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/gui/image.h"

namespace Velmorant::UI {

std::unique_ptr<engine::Component> ColorWheel::Clone() const {
    auto copy = std::make_unique<ColorWheel>(*this);
    // The copy has to measure its own ring and start from the top; with measured_ kept it could
    // skip the first-time setup.
    copy->measured_ = false;
    copy->angle_ = 0;
    return copy;
}

void ColorWheel::Remap(const engine::CloneMap& map) {
    map.Remap(MainColorCircle);
    map.Remap(ColorWheelHandle);
    map.Remap(toneController);
    map.Remap(circleTitle);
}

void ColorWheel::Init(bool singleMode, ColorPickerController* controller, engine::Color, int id,
                      const std::string& name) {
    if (toneController) toneController->InitState(!singleMode, controller, id);
    if (!circleTitle) return;
    if (name.empty()) {
        circleTitle->gameObject().SetActive(false);
    } else {
        circleTitle->SetText(name);
    }
}

std::optional<engine::Color> ColorWheel::GetColor() {
    if (toneController && toneController->ColorChanged()) return toneController->GetCurrentColor();
    return std::nullopt;
}

void ColorWheel::Measure() {
    if (!MainColorCircle) return;
    const engine::Vector3 pos = MainColorCircle->position();
    if (measured_ && (pos - center).sqrMagnitude() < 1e-10f) return;
    // Half the width times 0.88: a ring 200 wide puts the handle 88 from the centre.
    distance = MainColorCircle->ScreenRect().width * 0.88f * 0.5f;
    center = pos;
    if (auto* ring = MainColorCircle->gameObject().GetComponent<engine::Image>(); ring && ring->sprite())
        mainColorTex = ring->sprite()->texture().get();
    PlaceHandle();
    if (!measured_) {
        measured_ = true;
        angle_ = 0;
        PlaceHandle();
        // The flag marks this as an initial colour, so it does not by itself make GetColor return
        // a value.
        if (toneController) toneController->SetColor(RingColor(0), true);
    }
}

void ColorWheel::PlaceHandle() {
    if (ColorWheelHandle)
        ColorWheelHandle->SetPosition(
            engine::Vector3(center.x + std::sin(angle_) * distance, center.y + std::cos(angle_) * distance, 0));
}

engine::Color ColorWheel::RingColor(float theta) const {
    if (!mainColorTex) return engine::Color::white;
    // The ring's top reads at v = 0.9545454, the rim of a ring drawn at 1/1.1 of the image.
    return mainColorTex->GetPixelBilinear((std::sin(theta) + 1.1f) / 2.2f, (std::cos(theta) + 1.1f) / 2.2f);
}

void ColorWheel::OnDrag(engine::PointerEventData& eventData) {
    if (!MainColorCircle) return;
    Measure();
    engine::Vector2 local;
    if (!MainColorCircle->ScreenPointToLocalPoint(eventData.position, local)) return;
    // x comes first, so zero is straight up and angles grow clockwise: a point at (10, 0) gives a
    // quarter turn, and PlaceHandle puts the handle to the right of the centre.
    angle_ = std::atan2(local.x, local.y);
    PlaceHandle();
    if (toneController) toneController->SetColor(RingColor(angle_), false);
}

}  // namespace Velmorant::UI
