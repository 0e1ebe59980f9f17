#pragma once
// The object-layer wizard: the steps from the object search to a saved 3D-object layer (placing,
// adjusting, the animation, the gesture question and list, the summary with its trigger-once
// switch), or the leave question at any step. Runs the editor and the screens of those steps; the
// builder's own screens (main, texture edit, preview) stay with the screen flow.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "facetracking/document/mask_document.h"

namespace MaskBuilder {

class FinalPanelController;
class LockTip;
class maskObjectsLayerController;
class msakLayerModelMoveRotateSwitch;
class newMaskBuilderController;
class MaskBuilderInstanceController;

// Wizard steps; the values are the builder's stage numbers.
enum class ObjectStage { None = -1, Placing = 0, Animation = 2, Gesture = 3, StartAgain = 4, ResultAgain = 5,
                         GestureAgain = 6, PlacingAgain = 7 };

// What Next does at a stage.
enum class NextAction { ShowAnimations, AskGesture, StoreGesture, StoreStart, StoreResult, ShowSummary, Nothing };
NextAction NextActionAt(ObjectStage stage);

class objectLayerWizard : public engine::Component {
public:
    // Scene settings.
    engine::Ref<maskObjectsLayerController> editor;
    engine::Ref<newMaskBuilderController> flow;
    engine::Ref<MaskBuilderInstanceController> document;
    engine::Ref<engine::GameObject> mainPanel, tabBar, bar, animationPanel, animationRows,
        gestureQuestion, gesturePanel, finalPanel, exitPanel, loadingPanel;
    engine::Ref<engine::Button> addButton, nextButton, saveButton, exitButton, backButton, mirrorButton, yesButton,
        noButton, leaveButton, stayButton, onceButton;
    // The editor's controls while the object is placed and adjusted: move, rotate, reset anchor
    // (the mirror and auto-snap toggles ride along).
    engine::Ref<msakLayerModelMoveRotateSwitch> moveRotateB;
    // The summary's blocks: each opens its choice again.
    engine::Ref<engine::Button> startBlockButton, gestureBlockButton, resultBlockButton;
    std::vector<engine::Ref<engine::Button>> gestureButtons;  // blink, open mouth, smile, wink, raise eyebrows
    engine::Ref<engine::Text> stageText, onceLabel, messageText;
    // The summary's blocks and its preview loop.
    engine::Ref<FinalPanelController> finalPreview;
    // Explains the trigger-once switch after each change.
    engine::Ref<LockTip> lockTip;
    // Opens the object search on the mask-model tab; the search's open hands the id to LoadModel.
    std::function<void()> openObjectSearch;
    std::function<void()> closeObjectSearch;
    // Makes one row of the animation list under `rows`: its select button and, when the animation
    // can loop, its loop button (else none).
    std::function<std::pair<engine::Button*, engine::Button*>(engine::GameObject& rows, const std::string& name,
                                                              int index, bool loopable)>
        makeAnimationRow;

    // A chosen gesture shows on the head this long after the face was put at rest.
    static constexpr float kGesturePreviewDelay = 0.4f;

    ObjectStage stage = ObjectStage::None;
    int selectedGesture = 0;

    void CreateNew3DLayer();
    void NextBtn();
    // The animation list; the row of `current` keeps its loop choice.
    void ShowAnimSelectPanel(const std::optional<LayerObjectAnimation>& current = std::nullopt);
    // Only while the animation is picked: back to adjusting the object.
    void BackButtonHandler();
    void AnswerGesture(bool withGesture);
    void PickGesture(int gesture);
    void ShowFinalPanel();
    void ToggleOnce();
    void Save();
    void ShowExitQuestion();
    void ExitModelMode();
    void RepickAnchor();
    // From the summary: the animation list for the start (true) or the result animation; Next keeps
    // the layer's choice unless another row is picked.
    void RepickAnim(bool startAnim);
    // From the summary: the gesture list; Next keeps the layer's gesture unless another is picked.
    void RepickGesture();
    // An existing object layer chosen in the layer list opens on its summary.
    void EditLayer(int id);
    bool active() const { return stage != ObjectStage::None; }

    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "objectLayerWizard"; }

private:
    void Show(engine::GameObject* panel, bool shown);
    void ShowEditorControls(bool shown);
    // Leave (the exit question) and Back in the bar.
    void ShowExitAndBack(bool exit, bool back);
    void Text(const std::string& text);
    void BuildAnimationRows(const std::optional<LayerObjectAnimation>& current);
    void LeaveSummary();
    void SelectRow(size_t row);
    void ToggleRowLoop(size_t row);
    void UpdateOnceLabel();
    engine::Routine PreviewGestureLater(int gesture);
    void HideWizardPanels();
    void Bind();
    void OnBuilderClosed(const std::string&);
    bool bound_ = false;
    engine::RoutineHandle gesturePreview_;
    struct Row {
        std::string name;
        bool isDefault = true;
        bool loop = false;  // the row's loop choice
        engine::Ref<engine::GameObject> object;
    };
    std::vector<Row> rows_;
};

}  // namespace MaskBuilder
