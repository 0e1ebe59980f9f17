/*
 * Registers the first dialog to wake as the shared one and serves one question at a time. Request
 * stores the text and both actions and opens the panel; a button runs its action and then closes
 * through ShowPanel, which drops both.
 */
#include "ui/popups/universal_question_panel.h"

#include "engine/core/game_object.h"

namespace Velmorant::UI {

void UniversalQuestionPanel::Awake() {
    // A later dialog gives way to the registered one.
    if (Instance && Instance.get() != this) {
        // Destroys the whole object, not only this component, and leaves Instance pointing at the
        // first dialog.
        Object::Destroy(&gameObject());
        return;
    }
    Instance = this;
}

void UniversalQuestionPanel::Start() {
    if (AcceptButton) AcceptButton->onClick.Add(this, &UniversalQuestionPanel::Accept);
    if (DeclineButton) DeclineButton->onClick.Add(this, &UniversalQuestionPanel::Decline);
}

// Undoes the bindings made in Start, so buttons that outlive this component do not call into it.
void UniversalQuestionPanel::OnDestroy() {
    if (AcceptButton) AcceptButton->onClick.Remove(this, &UniversalQuestionPanel::Accept);
    if (DeclineButton) DeclineButton->onClick.Remove(this, &UniversalQuestionPanel::Decline);
}

void UniversalQuestionPanel::Request(const std::string& requestText, std::function<void()> onAccept,
                                     std::function<void()> onDecline) {
    if (qText) qText->SetText(requestText);
    // A second request replaces an unanswered one without running either of its actions.
    AcceptAction = std::move(onAccept);
    DeclineAction = std::move(onDecline);
    if (QuestionPanel) QuestionPanel->SetActive(true);
}

void UniversalQuestionPanel::ShowPanel(bool show) {
    if (QuestionPanel) QuestionPanel->SetActive(show);
    // Forgets the actions along with whatever they captured; showing the panel leaves them in
    // place.
    if (!show) {
        AcceptAction = nullptr;
        DeclineAction = nullptr;
    }
}

void UniversalQuestionPanel::Accept() {
    // The action may replace the stored actions; run a copy.
    if (auto action = AcceptAction) action();
    ShowPanel(false);
}

void UniversalQuestionPanel::Decline() {
    if (auto action = DeclineAction) action();
    ShowPanel(false);
}

}  // namespace Velmorant::UI
