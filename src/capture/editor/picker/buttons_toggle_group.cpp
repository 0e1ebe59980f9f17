/*
 * Keeps one button of a row highlighted: Start wires the clicks to ActivateButton and picks the
 * first button, and a change of button recolours the whole row.
 */
#include "capture/editor/picker/buttons_toggle_group.h"

#include "engine/core/game_object.h"
#include "engine/gui/image.h"
#include "engine/gui/text.h"

void ButtonsToggleGroup::Start() {
    // The listener holds a Ref, so a click resolves the button anew and a null one is ignored.
    for (const auto& b : buttons)
        if (engine::Button* button = b.button.get())
            button->onClick.Add([this, ref = b.button] { ActivateButton(ref.get()); }, this);
    ActivateButtonByIndex(0);
}

void ButtonsToggleGroup::ActivateButtonByIndex(int index) {
    if (index < 0 || index >= static_cast<int>(buttons.size())) return;
    ActivateButton(buttons[index].button.get());
}

void ButtonsToggleGroup::ActivateButton(engine::Button* button) {
    // A click on the active button changes nothing, so colours edited later show only once another
    // button is activated.
    if (!button || activeButton_.get() == button) return;
    activeButton_ = button;
    for (const auto& b : buttons) {
        engine::Button* each = b.button.get();
        if (!each) continue;
        const bool active = each == button;
        if (auto* image = each->gameObject().GetComponent<engine::Image>())
            image->color = active ? activeButtonColor : inactiveButtonColor;
        if (auto* label = b.label.get()) label->color = active ? activeButtonTextColor : inactiveButtonTextColor;
    }
}
