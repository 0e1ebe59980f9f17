#pragma once
// A two-answer question over a still capture of the screen. Answers only run their action;
// closing the question is the action's business.

#include <functional>

#include "engine/core/component.h"
#include "engine/gui/selectable.h"

class BluredTextureController;

class QuestionTwoAnswers : public engine::Component {
public:
    engine::Ref<engine::Button> acceptAnswer;
    engine::Ref<engine::Button> declineAnswer;
    engine::Ref<BluredTextureController> parentPanel;
    std::function<void()> onAccenptAnswer;
    std::function<void()> onDeclineAnswer;

    void Start() override;
    void ShowQuestion(std::function<void()> onAcept, std::function<void()> onDecline);

private:
    void OnAccept();
    void OnDecline();
};
