#pragma once
// A confirmation panel with an OK and a cancel button and one action for each.

#include <functional>

#include "engine/core/component.h"
#include "engine/gui/selectable.h"

class QuestionPanel : public engine::Component {
public:
    engine::Ref<engine::Button> okButton;
    engine::Ref<engine::Button> cancelButton;
    std::function<void()> onOk;
    std::function<void()> onCancel;

    void Start() override;
    void ShowPanel(std::function<void()> onOkAction, std::function<void()> onCancelAction);
    // Runs the action first, then hides (which forgets both actions).
    void Accept();
    void Cancel();
    void HidePanel();
};
