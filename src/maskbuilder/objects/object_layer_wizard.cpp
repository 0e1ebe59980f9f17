/*
 * Leads a new or existing object layer through its steps by switching panels and bar buttons
 * around one value, stage. Button clicks and editor callbacks are hooked up once from Start, and
 * the choices they bring are handed to the editor, which keeps and saves them. A first pass goes
 * from placing through animation and gesture to the summary. Reopening a choice from the summary
 * sets one of the Again stages, from which Next returns straight to the summary. Saving, leaving
 * and a closing builder each put stage back to None.
 */
#include "maskbuilder/objects/object_layer_wizard.h"


#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "maskbuilder/anchors/drawing_mask_anchor_points_controller.h"
#include "maskbuilder/document/mask_builder_instance.h"
#include "maskbuilder/flow/new_mask_builder_controller.h"
#include "maskbuilder/host/mask_builder_controller.h"
#include "maskbuilder/objects/editor_controls.h"
#include "maskbuilder/objects/final_panel_controller.h"
#include "maskbuilder/objects/mask_objects_layer_controller.h"
#include "maskbuilder/objects/model_move_tip.h"

namespace MaskBuilder {

// Gesture and GestureAgain share an action because both store the picked gesture and end on the
// summary. None falls to the default, so Next does nothing while the wizard is idle.
NextAction NextActionAt(ObjectStage stage) {
    switch (stage) {
        case ObjectStage::Placing: return NextAction::ShowAnimations;
        case ObjectStage::Animation: return NextAction::AskGesture;
        case ObjectStage::Gesture:
        case ObjectStage::GestureAgain: return NextAction::StoreGesture;
        case ObjectStage::StartAgain: return NextAction::StoreStart;
        case ObjectStage::ResultAgain: return NextAction::StoreResult;
        case ObjectStage::PlacingAgain: return NextAction::ShowSummary;
        default: return NextAction::Nothing;
    }
}

namespace {
void Interactable(const engine::Ref<engine::Button>& button, bool on) {
    if (auto* b = button.get()) b->SetInteractable(on);
}
void Shown(const engine::Ref<engine::Button>& button, bool on) {
    if (auto* b = button.get()) b->gameObject().SetActive(on);
}
}  // namespace

void objectLayerWizard::Show(engine::GameObject* panel, bool shown) {
    if (panel) panel->SetActive(shown);
}

// Shown in move mode with the editor's three actions; hidden back in move mode.
void objectLayerWizard::ShowEditorControls(bool shown) {
    auto* controls = moveRotateB.get();
    if (!controls) return;
    if (!shown) {
        if (controls->gameObject().activeSelf()) controls->Hide();
        return;
    }
    // The callbacks hold a Ref and test it on each call, because the controls may keep them longer
    // than the wizard lives.
    engine::Ref<objectLayerWizard> self(this);
    controls->Show(
        [self] {
            if (auto* w = self.get(); w && w->editor) w->editor->ActivateMovement1();
        },
        [self] {
            if (auto* w = self.get(); w && w->editor) w->editor->ActivateRotation1();
        },
        [self] {
            if (auto* w = self.get()) w->RepickAnchor();
        });
}

void objectLayerWizard::Text(const std::string& text) {
    if (auto* t = stageText.get()) t->SetText(text);
}

void objectLayerWizard::Start() {
    Bind();
    // Create makes sure there is an event to subscribe to. OnDestroy uses get instead, so that
    // teardown does not create one merely to unsubscribe.
    MaskBuilderController::OnCloseMaskBuilder.Create().AddUnique(this, &objectLayerWizard::OnBuilderClosed);
}

void objectLayerWizard::OnDestroy() {
    if (auto* e = MaskBuilderController::OnCloseMaskBuilder.get()) e->Remove(this, &objectLayerWizard::OnBuilderClosed);
}

// The builder closed mid-wizard: an unsaved object goes with the head.
void objectLayerWizard::OnBuilderClosed(const std::string&) {
    // The event also comes when no wizard is running; the editor and panels are then left alone.
    // Unlike ExitModelMode, this path does not ask the flow for the main state, since the builder
    // itself is closing.
    if (!active()) return;
    if (editor) editor->ExitModelMode();
    if (closeObjectSearch) closeObjectSearch();
    HideWizardPanels();
    stage = ObjectStage::None;
}

void objectLayerWizard::Bind() {
    // Handlers are added, not replaced, so a second binding would run each click twice;
    // ToggleOnce, for one, would then undo itself.
    if (bound_) return;
    bound_ = true;
    auto on = [](const engine::Ref<engine::Button>& button, auto&& action) {
        if (auto* b = button.get()) b->onClick.Add(std::forward<decltype(action)>(action));
    };
    engine::Ref<objectLayerWizard> self(this);
    // Wraps a method without arguments as a click handler that looks the wizard up again at the
    // time of the click.
    auto call = [self](void (objectLayerWizard::*method)()) {
        return [self, method] {
            if (auto* w = self.get()) (w->*method)();
        };
    };
    on(addButton, call(&objectLayerWizard::CreateNew3DLayer));
    on(nextButton, call(&objectLayerWizard::NextBtn));
    on(saveButton, call(&objectLayerWizard::Save));
    on(exitButton, call(&objectLayerWizard::ShowExitQuestion));
    on(backButton, call(&objectLayerWizard::BackButtonHandler));
    on(leaveButton, call(&objectLayerWizard::ExitModelMode));
    on(stayButton, [self] {
        if (auto* w = self.get()) w->Show(w->exitPanel.get(), false);
    });
    on(onceButton, call(&objectLayerWizard::ToggleOnce));
    on(startBlockButton, [self] {
        if (auto* w = self.get()) w->RepickAnim(true);
    });
    on(resultBlockButton, [self] {
        if (auto* w = self.get()) w->RepickAnim(false);
    });
    on(gestureBlockButton, call(&objectLayerWizard::RepickGesture));
    on(yesButton, [self] {
        if (auto* w = self.get()) w->AnswerGesture(true);
    });
    on(noButton, [self] {
        if (auto* w = self.get()) w->AnswerGesture(false);
    });
    // Gesture numbers start at 1 because 0 stands for the face at rest: the first button, index 0,
    // picks gesture 1.
    for (size_t i = 0; i < gestureButtons.size(); ++i)
        on(gestureButtons[i], [self, i] {
            if (auto* w = self.get()) w->PickGesture(static_cast<int>(i) + 1);
        });
    if (auto* e = editor.get()) {
        e->onLoadingStarted = [self] {
            if (auto* w = self.get()) w->Show(w->loadingPanel.get(), true);
        };
        // A failed load leaves stage as it is and opens the search again, so another object can be
        // chosen within the same run.
        e->onLoadFailed = [self](const std::string& why) {
            auto* w = self.get();
            if (!w) return;
            w->Show(w->loadingPanel.get(), false);
            if (auto* m = w->messageText.get()) {
                m->SetText("Could not open this object: " + why);
                m->gameObject().SetActive(true);
            }
            if (w->openObjectSearch) w->openObjectSearch();
        };
        // The model is ready but not yet on the face. Next stays disabled and the anchor points
        // stay on until onPlaced reverses both, so the animation step cannot be reached through
        // the button without a placed object.
        e->onStartPlacing = [self] {
            auto* w = self.get();
            if (!w) return;
            w->Show(w->loadingPanel.get(), false);
            if (auto* m = w->messageText.get()) m->gameObject().SetActive(false);
            if (w->closeObjectSearch) w->closeObjectSearch();
            w->Text("Tap on Face to Place Model");
            w->Show(w->bar.get(), true);
            Shown(w->nextButton, true);
            Shown(w->saveButton, false);
            w->ShowExitAndBack(true, false);
            Interactable(w->nextButton, false);
            w->ShowEditorControls(false);
            MaskBuilderController::toggleAnchorPoints.RaiseIfExists(true);
            MaskBuilderController::toggleAnchorPointsVisibility.RaiseIfExists(true);
        };
        e->onPlaced = [self] {
            auto* w = self.get();
            if (!w) return;
            MaskBuilderController::toggleAnchorPoints.RaiseIfExists(false);
            MaskBuilderController::toggleAnchorPointsVisibility.RaiseIfExists(false);
            w->Text("Tap and Pinch to Adjust");
            w->ShowEditorControls(true);
            Interactable(w->nextButton, true);
        };
        e->onMirrorAvailable = [self](bool available) {
            if (auto* w = self.get()) Interactable(w->mirrorButton, available);
        };
        // The wizard closes here and not in Save, so its panels stay up until the editor reports
        // that the layer was saved.
        e->onSaved = [self] {
            auto* w = self.get();
            if (!w) return;
            w->HideWizardPanels();
            w->stage = ObjectStage::None;
            if (w->flow) w->flow->ShowMainState();
        };
    }
}

void objectLayerWizard::CreateNew3DLayer() {
    // Set before the search opens, so active() already holds while an object is being chosen, and
    // a builder that closes then still gets cleaned up.
    stage = ObjectStage::Placing;
    selectedGesture = 0;
    Text("");
    if (document) document->StartLayerEditor();
    Show(mainPanel.get(), false);
    Show(tabBar.get(), false);
    if (openObjectSearch) openObjectSearch();
}

void objectLayerWizard::NextBtn() {
    if (!editor) return;
    switch (NextActionAt(stage)) {
        case NextAction::ShowAnimations: ShowAnimSelectPanel(); break;
        // The question leaves stage at Animation; AnswerGesture moves it on. Until then Back still
        // works and closes the question along with the list.
        case NextAction::AskGesture: Show(gestureQuestion.get(), true); break;
        case NextAction::StoreGesture:
            // SaveFaceGesture takes no argument, so the editor has to be given the gesture first.
            editor->SetLastFG(selectedGesture);
            editor->SaveFaceGesture();
            Show(gesturePanel.get(), false);
            ShowFinalPanel();
            break;
        case NextAction::StoreStart:
            editor->SaveCurrnetAnimAsStart();
            Show(animationPanel.get(), false);
            ShowFinalPanel();
            break;
        case NextAction::StoreResult:
            editor->SaveCurrnetAnimAsResult();
            Show(animationPanel.get(), false);
            ShowFinalPanel();
            break;
        case NextAction::ShowSummary: ShowFinalPanel(); break;
        case NextAction::Nothing: break;
    }
}

void objectLayerWizard::ShowAnimSelectPanel(const std::optional<LayerObjectAnimation>& current) {
    if (editor) editor->EnableMovement(false);
    Text("Pick Animation");
    BuildAnimationRows(current);
    Show(animationPanel.get(), true);
    ShowEditorControls(false);
    ShowExitAndBack(false, true);
    // Set whatever the previous stage was, so a caller that reopens a single choice, as RepickAnim
    // does, must set its own stage after this call.
    stage = ObjectStage::Animation;
}

void objectLayerWizard::BackButtonHandler() {
    // StartAgain and ResultAgain show the same list but are refused here: going back to Placing
    // from them would send Next through the whole first pass again.
    if (stage != ObjectStage::Animation) return;
    if (editor) editor->EnableMovement(true);
    Text("Tap and Drag to Adjust Position");
    Show(animationPanel.get(), false);
    Show(gestureQuestion.get(), false);
    ShowEditorControls(true);
    stage = ObjectStage::Placing;
    ShowExitAndBack(true, false);
}

void objectLayerWizard::ShowExitAndBack(bool exit, bool back) {
    Shown(exitButton, exit);
    Shown(backButton, back);
}

// The rows start with their loop off, but the row of `current` keeps its loop choice.
void objectLayerWizard::BuildAnimationRows(const std::optional<LayerObjectAnimation>& current) {
    engine::GameObject* rows = animationRows.get();
    // Without the container, the editor or the row factory, the existing rows stay as they are.
    if (!rows || !editor || !makeAnimationRow) return;
    for (auto& row : rows_)
        if (row.object) engine::Object::Destroy(row.object.get());
    // Row indexes are captured by the click handlers, so the old objects and their entries are
    // dropped together before new indexes are given out.
    rows_.clear();
    std::vector<std::pair<std::string, bool>> names;  // name, loopable
    for (const auto& a : editor->defaultAnimations) names.push_back({a.name, a.canBeLooped});
    // Marks where the defaults end: with 3 defaults and 2 clips, rows 0 to 2 are defaults and rows
    // 3 and 4 are the object's own clips.
    const size_t defaults = names.size();
    for (const auto& clip : editor->animations)
        if (clip) names.push_back({clip->name(), true});
    engine::Ref<objectLayerWizard> self(this);
    for (size_t i = 0; i < names.size(); ++i) {
        auto [select, loop] = makeAnimationRow(*rows, names[i].first, static_cast<int>(i), names[i].second);
        const bool isDefault = i < defaults;
        // The name alone is not enough, since a clip may be called the same as a default
        // animation; both the name and the kind must match.
        const bool keepsLoop = current && current->name == names[i].first && current->isDefault == isDefault && current->loop;
        Row row{names[i].first, isDefault, keepsLoop, select ? &select->gameObject() : nullptr};
        // Stored even when the factory gave no select button, so that index i in rows_ still
        // matches the i the handlers capture.
        rows_.push_back(row);
        if (select)
            select->onClick.Add([self, i] {
                if (auto* w = self.get()) w->SelectRow(i);
            });
        if (loop)
            loop->onClick.Add([self, i] {
                if (auto* w = self.get()) w->ToggleRowLoop(i);
            });
    }
}

void objectLayerWizard::SelectRow(size_t i) {
    if (i >= rows_.size() || !editor) return;
    editor->PreviewAnimation(rows_[i].name, rows_[i].isDefault, rows_[i].loop, true);
}

void objectLayerWizard::ToggleRowLoop(size_t i) {
    if (i >= rows_.size()) return;
    rows_[i].loop = !rows_[i].loop;
    // Changing the loop also selects the row, so the preview restarts with the new choice and that
    // animation becomes the one being previewed.
    SelectRow(i);
}

void objectLayerWizard::AnswerGesture(bool withGesture) {
    if (!editor) return;
    Show(gestureQuestion.get(), false);
    Show(animationPanel.get(), false);
    Shown(backButton, false);  // it acts only on the animation list
    // With a gesture, the picked animation becomes the result and the gesture list opens for Next
    // to store. Without one, it becomes the start animation, gesture 0 is stored at once, and the
    // summary follows directly.
    if (withGesture) {
        editor->InitializeAsResult();
        Text("");
        Show(gesturePanel.get(), true);
        stage = ObjectStage::Gesture;
        return;
    }
    editor->InitializeAsStart();
    stage = ObjectStage::Gesture;
    editor->SetLastFG(0);
    editor->SaveFaceGesture();
    ShowFinalPanel();
}

void objectLayerWizard::PickGesture(int gesture) {
    // Recorded before the anchors are looked up, so Next stores the pick even when there is no
    // head to preview it on.
    selectedGesture = gesture;
    auto* anchors = editor && editor->anchorsOf ? editor->anchorsOf() : nullptr;
    if (!anchors) return;
    // The face at rest at once; only the gesture chosen last shows, after the delay.
    anchors->ActivatePreviewSate(0);
    // Stops a preview still waiting: tapping gesture 2 and then 3 within 0.4 seconds shows only 3.
    if (gesturePreview_.running()) StopRoutine(gesturePreview_);
    gesturePreview_ = StartRoutine(PreviewGestureLater(gesture));
}

engine::Routine objectLayerWizard::PreviewGestureLater(int gesture) {
    co_await engine::WaitForSeconds{kGesturePreviewDelay};
    // The anchors are looked up again after the wait, because the editor or the head may have gone
    // in the meantime.
    if (auto* anchors = editor && editor->anchorsOf ? editor->anchorsOf() : nullptr) anchors->ActivatePreviewSate(gesture);
}

// Leaves stage untouched; the Next button is hidden here, and the block buttons and the anchor
// reset choose the next stage.
void objectLayerWizard::ShowFinalPanel() {
    Text("Custom Animation Preview");
    Show(finalPanel.get(), true);
    ShowEditorControls(false);
    ShowExitAndBack(true, false);
    Show(bar.get(), true);
    Shown(nextButton, false);
    Shown(saveButton, true);
    if (!editor) return;
    editor->EnableMovement(false);
    // The layer data is saved before the preview's state is set and its loop reset, so the summary
    // is built after the latest choice is stored.
    editor->SaveLayerData();
    UpdateOnceLabel();
    if (auto* preview = finalPreview.get()) {
        preview->SetState();
        preview->ResetPreview();
    }
}

void objectLayerWizard::UpdateOnceLabel() {
    if (auto* label = onceLabel.get(); label && editor) label->SetText(editor->triggerOnce ? "Once: on" : "Once: off");
}

void objectLayerWizard::ToggleOnce() {
    if (!editor) return;
    // The editor owns the switch. The preview, the tip and the label below read it back after the
    // change, so they agree with what it holds.
    editor->SetTriggerOnce(!editor->triggerOnce);
    if (auto* preview = finalPreview.get()) preview->ToggleValueChanged(editor->triggerOnce);
    if (auto* tip = lockTip.get()) tip->ChangeText(editor->triggerOnce);
    UpdateOnceLabel();
}

void objectLayerWizard::Save() {
    if (editor) editor->SaveLayer();
}

// Stage does not change, so Stay has only to hide the question to resume the same step.
void objectLayerWizard::ShowExitQuestion() { Show(exitPanel.get(), true); }

// Clears only the wizard's own screens. The callers still have to set stage to None and, where the
// builder stays open, ask the flow for its main state.
void objectLayerWizard::HideWizardPanels() {
    ShowEditorControls(false);
    for (auto* panel : {bar.get(), animationPanel.get(), gestureQuestion.get(), gesturePanel.get(),
                        finalPanel.get(), exitPanel.get(), loadingPanel.get()})
        Show(panel, false);
    if (auto* tip = lockTip.get()) Show(&tip->gameObject(), false);
    if (auto* m = messageText.get()) m->gameObject().SetActive(false);
    Text("");
}

void objectLayerWizard::ExitModelMode() {
    if (editor) {
        editor->ExitModelMode();
        // A previewed gesture would otherwise stay on the head after the wizard is gone.
        if (editor->anchorsOf)
            if (auto* anchors = editor->anchorsOf()) anchors->ActivatePreviewSate(0);
    }
    if (closeObjectSearch) closeObjectSearch();
    HideWizardPanels();
    stage = ObjectStage::None;
    if (flow) flow->ShowMainState();
}

void objectLayerWizard::RepickAnchor() {
    if (!editor) return;
    editor->BackToModelPositioning();
    LeaveSummary();
    ShowEditorControls(true);
    ShowExitAndBack(true, false);
    Text("Tap and Pinch to Adjust");
    // During the first placing the stage is kept, so Next still leads to the animation list. From
    // any later stage it becomes PlacingAgain, and Next goes back to the summary without asking
    // for the animation again.
    if (stage != ObjectStage::Placing) stage = ObjectStage::PlacingAgain;
}

// The summary hides with its preview loop and the trigger-once tip; the face goes to rest and Next
// comes back.
void objectLayerWizard::LeaveSummary() {
    Show(finalPanel.get(), false);
    if (auto* tip = lockTip.get()) Show(&tip->gameObject(), false);
    Shown(saveButton, false);
    Shown(nextButton, true);
    Interactable(nextButton, true);
    if (editor && editor->anchorsOf)
        if (auto* anchors = editor->anchorsOf()) anchors->ActivatePreviewSate(0);
}

void objectLayerWizard::RepickAnim(bool startAnim) {
    if (!editor || !active()) return;
    LeaveSummary();
    const auto& current = startAnim ? editor->startAnimData : editor->resultAnimData;
    ShowAnimSelectPanel(current);
    // ShowAnimSelectPanel has just shown Back and set the Animation stage; this line and the next
    // must follow it to turn the first-pass list into a single-choice one.
    ShowExitAndBack(false, false);
    stage = startAnim ? ObjectStage::StartAgain : ObjectStage::ResultAgain;
    // The summary's loop may have played the other animation last: Next stores this one unless
    // another row is picked.
    editor->PreviewLayerAnimation(current);
}

void objectLayerWizard::RepickGesture() {
    if (!editor || !active()) return;
    LeaveSummary();
    Text("");
    Show(gestureQuestion.get(), false);
    Show(animationPanel.get(), false);
    Show(gesturePanel.get(), true);
    ShowExitAndBack(false, false);
    // A stored value outside 0 to 5, such as -1, becomes 0, so Next without a new pick stores the
    // face at rest.
    selectedGesture = editor->lastFG >= 0 && editor->lastFG <= 5 ? editor->lastFG : 0;
    stage = ObjectStage::GestureAgain;
}

void objectLayerWizard::EditLayer(int id) {
    if (!document || !editor) return;
    const auto& layers = document->GetLayers();
    // The id is an index into the layer list. Negative values are rejected before the cast to
    // size_t, which would turn them into huge indexes, and layers of a type other than 1 are
    // ignored.
    if (id < 0 || id >= static_cast<int>(layers.size()) || layers[static_cast<size_t>(id)]->type != 1) return;
    editor->LoadLayer(layers[static_cast<size_t>(id)], id);
    Show(mainPanel.get(), false);
    Show(tabBar.get(), false);
    // The repick methods need an active stage, and PlacingAgain lets an anchor reset return to the
    // summary as it does after a first pass.
    stage = ObjectStage::PlacingAgain;
    ShowFinalPanel();
}

}  // namespace MaskBuilder
