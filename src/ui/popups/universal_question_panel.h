/*
 * Callers pass a question and two callbacks to Request through the shared Instance; the answer
 * runs one callback and closes the dialog.
 */
#pragma once
// The shared yes/no dialog of the camera screen, reached through its static Instance.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"

namespace Velmorant::UI {

class UniversalQuestionPanel : public engine::Component {
public:
    // Empty until a dialog's Awake has run, so check it before use.
    static inline engine::Ref<UniversalQuestionPanel> Instance;

    engine::Ref<engine::Button> AcceptButton;
    engine::Ref<engine::Button> DeclineButton;
    engine::Ref<engine::Text> qText;
    // The object switched on and off to show and hide the question.
    engine::Ref<engine::GameObject> QuestionPanel;
    // Either action may be empty; its button then only closes the dialog.
    std::function<void()> AcceptAction;
    std::function<void()> DeclineAction;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Request(const std::string& requestText, std::function<void()> onAccept, std::function<void()> onDecline);
    void ShowPanel(bool show);
    void Accept();
    void Decline();
};

}  // namespace Velmorant::UI
