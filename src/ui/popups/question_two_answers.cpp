/*
 * Binds the buttons once; each question only swaps the stored actions, and an empty action makes
 * its button do nothing.
 */
#include "ui/popups/question_two_answers.h"

#include "engine/core/game_object.h"
#include "ui/popups/blured_texture_controller.h"

void QuestionTwoAnswers::Start() {
    if (acceptAnswer) acceptAnswer->onClick.Add(this, &QuestionTwoAnswers::OnAccept);
    if (declineAnswer) declineAnswer->onClick.Add(this, &QuestionTwoAnswers::OnDecline);
}

void QuestionTwoAnswers::ShowQuestion(std::function<void()> onAcept, std::function<void()> onDecline) {
    onAccenptAnswer = std::move(onAcept);
    onDeclineAnswer = std::move(onDecline);
    // Comes first because it switches off the backdrop's listed panels; a question among them must
    // be activated afterwards.
    if (parentPanel) parentPanel->ShowPanel();
    gameObject().SetActive(true);
}

void QuestionTwoAnswers::OnAccept() {
    // Runs a copy, so the action may ask a new question and replace the stored one while it runs.
    if (auto action = onAccenptAnswer) action();
}

void QuestionTwoAnswers::OnDecline() {
    if (auto action = onDeclineAnswer) action();
}
