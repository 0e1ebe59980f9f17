/*
 * Holds one pair of actions at a time: ShowPanel replaces both, a click runs one, and hiding drops
 * both.
 */
#include "ui/popups/question_panel.h"

#include "engine/core/game_object.h"

// The buttons are bound once and look up the stored action at click time, so ShowPanel need not
// rebind them.
void QuestionPanel::Start() {
    if (okButton) okButton->onClick.Add(this, &QuestionPanel::Accept);
    if (cancelButton) cancelButton->onClick.Add(this, &QuestionPanel::Cancel);
}

void QuestionPanel::ShowPanel(std::function<void()> onOkAction, std::function<void()> onCancelAction) {
    onOk = std::move(onOkAction);
    onCancel = std::move(onCancelAction);
    gameObject().SetActive(true);
}

void QuestionPanel::Accept() {
    if (onOk) onOk();
    HidePanel();
}

void QuestionPanel::Cancel() {
    if (onCancel) onCancel();
    HidePanel();
}

void QuestionPanel::HidePanel() {
    onOk = nullptr;
    onCancel = nullptr;
    gameObject().SetActive(false);
}
