/*
 * Checks four popups: a message that can hide itself, a question panel that forgets its actions, a
 * question panel kept as a single instance, and a question that its action has to close. The tests
 * build each popup from bare objects, call its public members and look at active flags, texts and
 * stored actions. Where timing counts they move the clock themselves, and where a component wires
 * or removes itself they run a frame before clicking or checking.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/gui/selectable.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "support/engine_fixture.h"
#include "ui/popups/error_message_controller.h"
#include "ui/popups/question_panel.h"
#include "ui/popups/question_two_answers.h"
#include "ui/popups/universal_question_panel.h"

using namespace engine;

namespace {
class PopupTest : public testing_support::EngineTest {
protected:
    // Builds a message popup and leaves it switched off, so that an active popup later on can only
    // be the work of ShowMessage.
    ErrorMessageController& MakeMessage(Transform* parent = nullptr) {
        auto& go = CreateUIObject("ErrorMessage", parent);
        auto& emc = go.AddComponent<ErrorMessageController>();
        emc.message = &CreateUIObject("Text", &go.transform()).AddComponent<Text>();
        emc.message->SetText("preset");
        emc.anim = &go.AddComponent<Animator>();
        go.SetActive(false);
        return emc;
    }
};
}  // namespace

TEST_F(PopupTest, MessageTextRules) {
    auto& emc = MakeMessage();
    emc.ShowMessage(std::nullopt, false);
    EXPECT_EQ(emc.message->text(), "preset") << "an absent text keeps the previous one";
    EXPECT_TRUE(emc.gameObject().activeSelf());
    EXPECT_EQ(emc.anim->currentState(), "ErrorMessagePopup");
    emc.ShowMessage(std::string(), false);
    EXPECT_EQ(emc.message->text(), "");
}

TEST_F(PopupTest, AutoHideAfterTenSecondsAndHidingStopsTheCountdown) {
    auto& emc = MakeMessage();
    emc.ShowMessage("first", true);
    Seconds(9.9);
    EXPECT_TRUE(emc.gameObject().activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(emc.gameObject().activeSelf());

    emc.ShowMessage("again", true);
    Seconds(5);
    emc.HidePanel();
    emc.ShowMessage("fresh", true);
    // A countdown left over from the earlier show would have 5 seconds to run and would close the
    // popup before this wait ends.
    Seconds(9.9);
    EXPECT_TRUE(emc.gameObject().activeSelf()) << "a later show starts from a full 10 seconds";
    Seconds(0.2);
    EXPECT_FALSE(emc.gameObject().activeSelf());
}

TEST_F(PopupTest, SecondAutoHideDoesNotStopTheFirstAndAPlainShowDoesNotCancel) {
    auto& emc = MakeMessage();
    emc.ShowMessage("a", true);
    Seconds(4);
    emc.ShowMessage("b", true);
    emc.ShowMessage("c", false);
    // The first countdown is now at 4 + 6.1 = 10.1 seconds and the second at 6.1, so only the
    // first can have closed the popup. It does so although the latest show asked for no auto-hide.
    Seconds(6.1);
    EXPECT_FALSE(emc.gameObject().activeSelf()) << "the earlier countdown ends first";
}

TEST_F(PopupTest, AutoHideUnderAnInactiveParentWaitsForActivation) {
    auto& parent = CreateUIObject("Parent");
    auto& emc = MakeMessage(&parent.transform());
    parent.SetActive(false);
    emc.ShowMessage("later", true);
    EXPECT_FALSE(emc.gameObject().activeInHierarchy());
    EXPECT_TRUE(emc.autohideAfterEnable);
    // Twice the countdown passes while the parent is off. None of it may count, since the popup
    // must still be up 9.9 seconds after activation.
    Seconds(20);
    size_t played = emc.anim->played.size();
    parent.SetActive(true);
    EXPECT_EQ(emc.anim->played.size(), played + 1) << "the entry animation plays on activation";
    Seconds(9.9);
    EXPECT_TRUE(emc.gameObject().activeInHierarchy());
    Seconds(0.2);
    EXPECT_FALSE(emc.gameObject().activeSelf());
}

TEST_F(PopupTest, QuestionPanelRunsTheActionThenForgetsEverything) {
    auto& go = CreateUIObject("Question");
    auto& panel = go.AddComponent<QuestionPanel>();
    panel.okButton = &CreateUIObject("OK", &go.transform()).AddComponent<Button>();
    panel.cancelButton = &CreateUIObject("Cancel", &go.transform()).AddComponent<Button>();
    Frames(1);  // Start wires the buttons
    int reopenedOk = 0;
    panel.ShowPanel(
        [&] {
            // Reopening from inside the action: the hide that follows closes it and forgets these.
            panel.ShowPanel([&] { ++reopenedOk; }, nullptr);
        },
        nullptr);
    panel.okButton->onClick.Raise();
    EXPECT_FALSE(go.activeSelf());
    // The inner ShowPanel stored a new action while the click was being handled, so an empty onOk
    // shows that the clearing comes after the action has run.
    EXPECT_FALSE(panel.onOk);
    panel.Cancel();  // no actions: only closes
    EXPECT_EQ(reopenedOk, 0);
}

TEST_F(PopupTest, UniversalQuestionPanelKeepsTheFirstInstance) {
    auto make = [](const char* name) -> Velmorant::UI::UniversalQuestionPanel& {
        auto& go = CreateUIObject(name);
        auto& q = go.AddComponent<Velmorant::UI::UniversalQuestionPanel>();
        q.QuestionPanel = &CreateUIObject("Dialog", &go.transform());
        q.qText = &CreateUIObject("Text", &go.transform()).AddComponent<Text>();
        return q;
    };
    auto& first = make("first");
    // The Ref can be tested after its object has been destroyed; the plain reference from make
    // would dangle.
    Ref<GameObject> second(&make("second").gameObject());
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(Velmorant::UI::UniversalQuestionPanel::Instance.get(), &first);

    bool accepted = false;
    first.Request("Switch camera?", [&] { accepted = true; }, nullptr);
    EXPECT_EQ(first.qText->text(), "Switch camera?");
    EXPECT_TRUE(first.QuestionPanel->activeSelf());
    first.Decline();
    EXPECT_FALSE(accepted) << "declining does nothing";
    EXPECT_FALSE(first.QuestionPanel->activeSelf());
    first.Request("Again?", [&] { accepted = true; }, nullptr);
    first.Accept();
    EXPECT_TRUE(accepted);
}

TEST_F(PopupTest, TwoAnswerQuestionStaysOpenUntilTheActionClosesIt) {
    auto& go = CreateUIObject("TwoAnswers");
    auto& q = go.AddComponent<QuestionTwoAnswers>();
    q.acceptAnswer = &CreateUIObject("Yes", &go.transform()).AddComponent<Button>();
    Frames(1);
    int answers = 0;
    q.ShowQuestion([&] { ++answers; }, nullptr);
    q.acceptAnswer->onClick.Raise();
    EXPECT_EQ(answers, 1);
    // The action only counts, so the panel stays up: a caller that wants it gone must close it
    // from the action.
    EXPECT_TRUE(go.activeSelf());
}
