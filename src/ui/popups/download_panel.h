#pragma once
// A progress panel with a slider and a cancel button for package downloads.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/gui/selectable.h"
#include "engine/gui/slider.h"

namespace Velmorant::UI {

class DownloadPanel : public engine::Component {
public:
    engine::Ref<engine::Slider> progresSlider;
    engine::Ref<engine::Button> cancelButton;  // its listener belongs to the panel's user

    // Sets the slider's value; the slider's listeners are notified.
    void UpdateProgress(float newVal) {
        if (progresSlider) progresSlider->SetValue(newVal);
    }
    void ShowPanel(bool show) { gameObject().SetActive(show); }
};

}  // namespace Velmorant::UI
