#pragma once
// A stamp kind button with its own colour swatch: pressing the swatch opens the colour dialog at
// the swatch's colour and an accepted colour becomes the swatch's. A press on the button selects
// it (selector shown, image in the active colour); the release deselects it and announces it.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gui/event_interfaces.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "engine/math/color.h"
#include "maskbuilder/stamps/stamps_data.h"

namespace MasksBuilder {

class ColorPicker;

class StampModeButton : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    engine::Color32 activeColor{255, 200, 64, 255}, inactiveColor{255, 255, 255, 255};
    engine::Ref<engine::GameObject> modeButtonSelector;
    engine::Ref<engine::Image> modeButtonImage;
    StampType stampType = StampType::None;
    engine::Ref<engine::Button> colorButton;
    // What shows the swatch's colour; the colour button's own image when unset.
    engine::Ref<engine::Image> colorSwatch;
    engine::Ref<ColorPicker> colorPicker;
    bool isSelected = false;
    engine::Event<StampModeButton*> OnStampModeButtonSelected;

    void Select();
    void Deselect();
    void ShowColorPicker();
    void OnClickModeButton() { OnStampModeButtonSelected.Raise(this); }
    // The swatch's colour, each channel clamped to 0..1, times 255, rounded half to even.
    engine::Color32 Color() const;
    StampType GetStampType() const { return stampType; }

    void OnPointerDown(engine::PointerEventData&) override { Select(); }
    void OnPointerUp(engine::PointerEventData&) override { Deselect(); }
    void OnEnable() override;
    void OnDisable() override;
    std::string typeName() const override { return "StampModeButton"; }

private:
    engine::Image* Swatch() const;
};

}  // namespace MasksBuilder
