/*
 * Builds the editor for 3D objects on a mask, the wizard that leads through its steps and the
 * screens the wizard shows. BuildMaskObjectLayer puts both components on the controllers object,
 * hangs the screens on the canvas and stores pointers to them in the wizard and the editor. It
 * returns nothing: afterwards control comes back through stored callbacks, such as the document's
 * editObjectLayer and the two search functions. The gizmo and the anchor cues are not made during
 * the build but by functions the editor holds.
 */
#include "app/scenes/mask_object_layer_objects.h"

#include <memory>
#include <string>
#include <utility>

#include "app/scenes/ar_hands_objects.h"
#include "app/scenes/ui_build.h"
#include "arworld/rotation_object_ctrl.h"
#include "backend/search/search_types.h"
#include "engine/core/game_object.h"
#include "engine/core/asset.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gui/text.h"
#include "facetracking/masks/pivot_animations.h"
#include "library/search/search_panel_controller.h"
#include "library/search/sticker3d_search_panel.h"
#include "maskbuilder/anchors/anchor_visualizers.h"
#include "maskbuilder/anchors/drawing_mask_anchor_points_controller.h"
#include "maskbuilder/document/mask_builder_instance.h"
#include "maskbuilder/drawing/drawing_controller.h"
#include "maskbuilder/flow/new_mask_builder_controller.h"
#include "maskbuilder/head/head_template.h"
#include "maskbuilder/objects/editor_controls.h"
#include "maskbuilder/objects/final_panel_controller.h"
#include "maskbuilder/objects/mask_objects_layer_controller.h"
#include "maskbuilder/objects/model_move_tip.h"
#include "maskbuilder/objects/object_layer_wizard.h"

namespace app::scenes {
namespace {
using engine::GameObject;

engine::Button& Button(const char* name, GameObject& parent, float x, float y, float width, const char* caption) {
    return ui::MakeButton(name, parent, caption, x, y, width, 120);
}

// Sets the layer on the object and, by recursion, on its whole subtree. A part attached after the
// call keeps its own layer, so call it once the object is complete.
void OnLayer(GameObject& go, int layer) {
    go.layer = layer;
    for (engine::Transform* child : go.transform().children()) OnLayer(child->gameObject(), layer);
}

// The library's search frame, built with the capture screen after the builder.
SearchPanelController* SearchFrame() { return GameObject::FindObjectOfType<SearchPanelController>(true); }
}  // namespace

rotationObjectCtrl& BuildBuilderRotationGizmo() {
    rotationObjectCtrl& gizmo = BuildRotationGizmo();
    gizmo.gameObject().SetName("MaskBuilderRotationGizmo");
    OnLayer(gizmo.gameObject(), MaskBuilder::kMBHandlesLayer);
    // Objects take a layer index, the touch mask one bit per layer, hence the shift: index 9, for
    // example, would give 1 << 9 = 512. Keep it on the same layer as the line above, or the rings
    // and their touches part ways.
    gizmo.layerM = 1 << MaskBuilder::kMBHandlesLayer;
    return gizmo;
}

// Controllers, canvas, main panel and document are dereferenced without a test and must be set.
// Run it once per builder: each call adds another editor and wizard to the same controllers
// object.
void BuildMaskObjectLayer(const MaskObjectLayerSetup& s) {
    auto& editor = s.controllers->AddComponent<MaskBuilder::maskObjectsLayerController>();
    editor.cam = s.camera;
    editor.maskBuilderInstanceC = s.document;
    editor.defaultAnimations = FaceTracker::BuiltInPivotAnimations();
    engine::Ref<MaskBuilder::DrawingController> drawing(s.drawing);
    // The head is looked up at each call, so one exchanged later is still found. The result is
    // null without a drawing controller, a current head or an anchor controller below that head.
    editor.anchorsOf = [drawing]() -> MaskBuilder::drawingMaskAnchorPointsController* {
        GameObject* head = drawing ? drawing->currDrawingMask() : nullptr;
        return head ? head->GetComponentInChildren<MaskBuilder::drawingMaskAnchorPointsController>() : nullptr;
    };
    editor.makeRotationGizmo = [] { return &BuildBuilderRotationGizmo(); };
    // The anchor cues, made on first use: a line from an anchor to its object with a burst, and a
    // ping on an anchor point.
    engine::Ref<GameObject> cues(s.controllers);
    // Copying a std::function copies its captures, and a plain Ref would then be a separate one in
    // each copy. Through the shared holder the first call fills in the material and later calls
    // reuse it, while the cue object is new each time.
    auto cueMaterial = std::make_shared<engine::Ref<engine::Material>>();
    editor.makeSwitchVisualizer = [cues, cueMaterial]() -> MaskBuilder::AnchorPointSwitchVisualizer* {
        if (!cues) return nullptr;
        auto& cueObject = GameObject::Create("AnchorSwitchCue", &cues->transform());
        cueObject.layer = MaskBuilder::kMBAnchorsLayer;
        auto& cueLine = cueObject.AddComponent<engine::LineRenderer>();
        cueLine.widthMultiplier = 0.002f;
        if (!*cueMaterial) {
            *cueMaterial = &engine::AssetStore::Create<engine::Material>("Unlit/Color");
            (*cueMaterial)->SetColor(engine::Color{0.28f, 0.72f, 0.14f, 1});
        }
        cueLine.SetSharedMaterial(cueMaterial->get());
        cueObject.AddComponent<engine::ParticleSystem>();
        auto& cue = cueObject.AddComponent<MaskBuilder::AnchorPointSwitchVisualizer>();
        cueObject.SetActive(false);
        return &cue;
    };
    editor.makeAnchorHighlight = [cues]() -> MaskBuilder::AnchorPointVisualizer1* {
        if (!cues) return nullptr;
        auto& pingObject = GameObject::Create("AnchorPingCue", &cues->transform());
        pingObject.layer = MaskBuilder::kMBAnchorsLayer;
        auto& ping = pingObject.AddComponent<MaskBuilder::AnchorPointVisualizer1>();
        ping.ps = &pingObject.AddComponent<engine::ParticleSystem>();
        pingObject.SetActive(false);
        return &ping;
    };

    GameObject& canvas = *s.canvas;
    auto& wizard = s.controllers->AddComponent<MaskBuilder::objectLayerWizard>();
    wizard.editor = &editor;
    wizard.flow = s.flow;
    wizard.document = s.document;
    wizard.mainPanel = s.mainPanel;
    wizard.tabBar = s.tabBar;
    wizard.addButton = &Button("Add3DModel", *s.mainPanel, 0.5f, 0.3f, 420, "Add 3D model");

    auto& stageText = ui::Label("StageText", canvas, 0.5f, 0.86f);
    stageText.alignment = engine::TextAnchor::MiddleCenter;
    wizard.stageText = &stageText;
    auto& message = ui::Label("Message", canvas, 0.5f, 0.8f);
    message.alignment = engine::TextAnchor::MiddleCenter;
    message.gameObject().SetActive(false);
    wizard.messageText = &message;

    auto& bar = ui::Area("Bar", canvas, {0, 0.02f}, {1, 0.1f});
    // The canvas is off during the build, and showing it would show each child that is not off
    // itself. The screens that belong to a later step are therefore switched off one by one.
    bar.SetActive(false);
    wizard.bar = &bar;
    wizard.exitButton = &Button("Exit", bar, 0.15f, 0.5f, 240, "Leave");
    // In Leave's place while the animation is picked.
    wizard.backButton = &Button("Back", bar, 0.15f, 0.5f, 240, "Back");
    wizard.backButton->gameObject().SetActive(false);
    wizard.nextButton = &Button("Next", bar, 0.85f, 0.5f, 240, "Next");
    // Next and Save share the spot at 0.85, as Leave and Back share the one at 0.15. Move or
    // resize both partners together, or the button jumps between steps.
    wizard.saveButton = &Button("Save", bar, 0.85f, 0.5f, 240, "Done");

    // A finger sliding to and fro under a hint while the freshly placed object shows how it moves.
    auto& moveTip = ui::Place(ui::Ui("ModelMoveTip", canvas), 0.5f, 0.4f, ui::style::Size::kToastWidth, 220);
    moveTip.SetActive(false);
    ui::Label("Hint", moveTip, 0.5f, 0.8f, "Drag to move the model").alignment = engine::TextAnchor::MiddleCenter;
    auto& finger = ui::Place(ui::Ui("FingerImage", moveTip), 0.5f, 0.3f, 96, 96);
    ui::style::AddIcon(finger, ui::Icon::Move, 1).raycastTarget = false;
    auto& mmTip = moveTip.AddComponent<MaskBuilder::ModelMoveTip>();
    mmTip.FingerImage = &finger.transform();
    mmTip.fingerOffsetMin = -ui::Units(175);
    mmTip.fingerOffsetMax = ui::Units(175);
    editor.mmTip = &mmTip;

    // Above a quarter of the screen, clear of the head's middle.
    // The move / turn switch lights its mode's icon, the mirror and snap toggles their state.
    auto& editorPanel = ui::Area("Editor", canvas, {0, 0.3f}, {0.22f, 0.7f});
    editorPanel.SetActive(false);
    // The five controls form one column in steps of 0.2, from Move at 0.9 down to ResetAnchor at
    // 0.1, so a sixth needs new spacing.
    auto control = [&editorPanel](const char* name, float y, ui::Icon icon, const char* caption) -> engine::Button& {
        return ui::MakeButton(name, editorPanel, ui::Shows(icon, caption), 0.5f, y, 200, 130);
    };
    // Finds the icon by its child name "Icon"; a button without such a child yields null, and so
    // may the fields filled from here.
    auto iconOf = [](engine::Button& button) -> engine::Image* {
        engine::Transform* icon = button.transform().Find("Icon");
        return icon ? icon->gameObject().GetComponent<engine::Image>() : nullptr;
    };
    const engine::Color lit = ui::style::Palette::kAccent, unlit = ui::style::Palette::kText;
    auto& moveRotate = editorPanel.AddComponent<MaskBuilder::msakLayerModelMoveRotateSwitch>();
    moveRotate.moveBtn = &control("Move", 0.9f, ui::Icon::Move, "Move");
    moveRotate.rotateBtn = &control("Rotate", 0.7f, ui::Icon::Rotate, "Turn");
    moveRotate.resetaAnchor = &control("ResetAnchor", 0.1f, ui::Icon::Reset, "Anchor");
    moveRotate.mIcon = iconOf(*moveRotate.moveBtn);
    moveRotate.rIcon = iconOf(*moveRotate.rotateBtn);
    moveRotate.activeColor = lit;
    moveRotate.inactiveColor = unlit;
    wizard.moveRotateB = &moveRotate;
    // Captures locals by reference, which holds only while this function runs, so do not store it
    // in a callback.
    auto toggle = [&](const char* name, float y, ui::Icon icon, const char* caption) -> MaskBuilder::MirroringButtonStateController& {
        engine::Button& button = control(name, y, icon, caption);
        auto& state = button.gameObject().AddComponent<MaskBuilder::MirroringButtonStateController>();
        state.button = &button;
        state.icon = iconOf(button);
        state.active = lit;
        state.inactive = unlit;
        return state;
    };
    editor.mirrorSC = &toggle("Mirror", 0.5f, ui::Icon::Mirror, "Mirror");
    editor.autosnapSC = &toggle("Snap", 0.3f, ui::Icon::Link, "Snap");
    wizard.mirrorButton = editor.mirrorSC->button;

    auto& animationPanel = ui::Area("AnimationPanel", canvas, {0, 0.12f}, {1, 0.52f});
    animationPanel.SetActive(false);
    ui::style::Background(animationPanel, ui::style::Palette::kToast);
    wizard.animationPanel = &animationPanel;
    wizard.animationRows = &ui::Area("Rows", animationPanel, {0, 0}, {1, 1});
    // Rows step down by 0.165 of the panel: index 0 is at 0.91, index 5 at 0.085, and index 6
    // would land at -0.08, below the panel. The second button of the pair is null when the
    // animation cannot loop.
    wizard.makeAnimationRow = [](GameObject& rows, const std::string& name, int index,
                                 bool loopable) -> std::pair<engine::Button*, engine::Button*> {
        // One row a choice: its button, and right of it the loop button.
        const float y = 0.91f - 0.165f * static_cast<float>(index);
        auto& select = ui::MakeButton(name.c_str(), rows, name, 0.36f, y, 560, 110);
        engine::Button* loop = nullptr;
        // A child of the choice button, so x is a fraction of its 560 width: 1.32 puts the centre
        // at about 739 and, with a width of 220, leaves a gap of about 69 after the choice.
        if (loopable) loop = &ui::MakeButton("Loop", select.gameObject(), "Loop", 1.32f, 0.5f, 220, 110);
        return {&select, loop};
    };

    auto& question = ui::Area("GestureQuestion", canvas, {0.05f, 0.12f}, {0.95f, 0.3f});
    question.SetActive(false);
    ui::style::Background(question, ui::style::Palette::kToast);
    ui::Label("Question", question, 0.5f, 0.75f, "Play it when the face makes a gesture?").alignment =
        engine::TextAnchor::MiddleCenter;
    wizard.gestureQuestion = &question;
    wizard.yesButton = &Button("Yes", question, 0.3f, 0.3f, 260, "Yes");
    wizard.noButton = &Button("No", question, 0.7f, 0.3f, 260, "No");

    auto& gestures = ui::Area("GesturePanel", canvas, {0, 0.12f}, {1, 0.3f});
    gestures.SetActive(false);
    ui::style::Background(gestures, ui::style::Palette::kToast);
    wizard.gesturePanel = &gestures;
    // Object name, then caption. The buttons enter wizard.gestureButtons in this order, so an
    // index there is a row here: Blink 0, Smile 2, RaiseEyebrows 4.
    const std::pair<const char*, const char*> kGestures[] = {
        {"Blink", "Blink"}, {"OpenMouth", "Open mouth"}, {"Smile", "Smile"}, {"Wink", "Wink"}, {"RaiseEyebrows", "Brows"}};
    // Three buttons above at x 0.18, 0.50 and 0.82, two centred below at 0.34 and 0.66. The 5 is
    // the table's length written out, so a new row needs it raised and a place in this layout.
    for (size_t i = 0; i < 5; ++i)
        wizard.gestureButtons.emplace_back(&Button(kGestures[i].first, gestures, i < 3 ? 0.18f + 0.32f * static_cast<float>(i) : 0.34f + 0.32f * static_cast<float>(i - 3),
                                                   i < 3 ? 0.72f : 0.28f, 300, kGestures[i].second));

    auto& final = ui::Area("FinalPanel", canvas, {0, 0.12f}, {1, 0.3f});
    final.SetActive(false);
    ui::style::Background(final, ui::style::Palette::kToast);
    wizard.finalPanel = &final;
    // Start animation, gesture, result animation, arrows between them; the gesture's ring counts
    // down the preview's wait, and a tap on a block picks its choice again.
    auto& preview = final.AddComponent<MaskBuilder::FinalPanelController>();
    preview.maskObjectLC = &editor;
    wizard.finalPreview = &preview;
    const char* kBlocks[] = {"Start", "Gesture", "Result"};
    // Position i means the same block in the names, the look slots and the button slots. The
    // tables hold the addresses of the fields, which lets the loop fill them by index.
    engine::Ref<MaskBuilder::FinalBlockController>* blockSlots[] = {&preview.startState, &preview.gestureBlock, &preview.endState};
    engine::Ref<engine::Button>* blockButtons[] = {&wizard.startBlockButton, &wizard.gestureBlockButton, &wizard.resultBlockButton};
    for (int i = 0; i < 3; ++i) {
        auto& block = ui::Place(ui::Ui(kBlocks[i], final), 0.17f + 0.33f * static_cast<float>(i), 0.72f, 270, 130);
        auto& button = block.AddComponent<engine::Button>();
        auto& look = block.AddComponent<MaskBuilder::FinalBlockController>();
        look.frame = &ui::style::Background(block, ui::style::Palette::kControl);
        button.targetGraphic = look.frame.get();
        *blockButtons[i] = &button;
        look.activeColor = engine::Color{0.36f, 0.33f, 0.18f, 1};
        look.inactiveColor = ui::style::Palette::kControl;
        look.nameLabel = &ui::style::AddText(block, "Name", "", ui::style::Size::kCaption, engine::TextAnchor::MiddleCenter,
                                             ui::style::Palette::kText, 10);
        look.nameLabel->raycastTarget = false;
        look.nameLabel->ellipsis = true;
        // The middle block, the gesture, alone gets a ring, and look.outer keeps its default on
        // the other two. The fill of 0 makes the ring start empty.
        if (i == 1) {
            auto& ring = ui::Place(ui::Ui("Ring", block), 0.9f, 0.8f, 44, 44).AddComponent<engine::Image>();
            ring.SetSprite(ui::style::RingSprite(128, 16));
            ring.type = engine::Image::Type::Filled;
            ring.color = ui::style::Palette::kAccent;
            ring.raycastTarget = false;
            ring.SetFillAmount(0);
            look.outer = &ring;
        }
        *blockSlots[i] = &look;
    }
    // Each arrow points right; the backward one of a pair is turned to point left.
    auto arrowImage = [](const char* name, GameObject& parent, float x, float y, float side, bool backward) -> engine::Image& {
        auto& go = ui::Place(ui::Ui(name, parent), x, y, side, side);
        // The icon itself points up: -90 degrees about z turns it to the right, +90 to the left.
        go.transform().SetLocalEulerAngles({0, 0, backward ? 90.0f : -90.0f});
        auto& image = ui::style::AddIcon(go, ui::Icon::ArrowUp, 1);
        image.raycastTarget = false;
        return image;
    };
    const char* kArrows[] = {"BeforeDirection", "AfterDirection"};
    engine::Ref<MaskBuilder::FimalStageDirection>* arrowSlots[] = {&preview.beforeDirection, &preview.afterDirection};
    for (int i = 0; i < 2; ++i) {
        // 0.335 and 0.665 are the midpoints between the block centres at 0.17, 0.50 and 0.83, so
        // moving the blocks means moving the arrows.
        auto& arrows = ui::Place(ui::Ui(kArrows[i], final), 0.335f + 0.33f * static_cast<float>(i), 0.72f, 70, 130);
        auto& direction = arrows.AddComponent<MaskBuilder::FimalStageDirection>();
        direction.activeColor = ui::style::Palette::kAccent;
        direction.inactiveColor = ui::style::Palette::kDisabled;
        direction.oneDirection = &arrowImage("One", arrows, 0.5f, 0.5f, 64, false);
        auto& pair = ui::Fill(ui::Ui("Two", arrows));
        direction.twoDirections = &pair;
        direction.forwardArrow = &arrowImage("Forward", pair, 0.5f, 0.75f, 56, false);
        direction.backwardArrow = &arrowImage("Backward", pair, 0.5f, 0.25f, 56, true);
        *arrowSlots[i] = &direction;
    }
    wizard.onceButton = &Button("Once", final, 0.3f, 0.3f, 340, "Once: off");
    // Above the summary, for a few seconds after each switch; it goes with the summary, so a re-pick's
    // rows are not under it.
    auto& lock = ui::Place(ui::Ui("LockTip", final), 0.5f, (0.34f - 0.12f) / 0.18f, ui::style::Size::kToastWidth, 150);
    // The tip is a child of the final panel, which spans 0.12 to 0.30 of the canvas. Canvas height
    // 0.34 therefore becomes (0.34 - 0.12) / 0.18 = 1.22 panel heights, a little above the panel's
    // top edge.
    ui::style::Background(lock, ui::style::Palette::kToast);
    auto& lockTip = lock.AddComponent<MaskBuilder::LockTip>();
    lockTip.TipText = &ui::style::AddText(lock, "Text", "", ui::style::Size::kBody, engine::TextAnchor::MiddleCenter,
                                          ui::style::Palette::kText, ui::style::Size::kSpacing);
    lockTip.TipText->raycastTarget = false;
    lockTip.tipTexts = {"Plays once each time the face makes the gesture", "Plays as long as the face keeps the gesture"};
    lock.SetActive(false);
    wizard.lockTip = &lockTip;
    wizard.onceLabel = ui::style::ControlLabel(wizard.onceButton->gameObject());
    auto& finalAnchor = Button("ResetAnchor", final, 0.72f, 0.3f, 300, "Anchor");
    // The callbacks below capture this handle and test it before use, because a button or the
    // document may still call them once the wizard is gone.
    engine::Ref<MaskBuilder::objectLayerWizard> w(&wizard);
    finalAnchor.onClick.Add([w] {
        if (w) w->RepickAnchor();
    });

    auto& exitPanel = ui::Panel("ExitModelPanel", canvas);
    exitPanel.AddComponent<engine::Image>().color = engine::Color{0, 0, 0, 0.6f};
    ui::Label("Question", exitPanel, 0.5f, 0.6f, "Leave this 3D model?").alignment = engine::TextAnchor::MiddleCenter;
    wizard.exitPanel = &exitPanel;
    wizard.leaveButton = &Button("Leave", exitPanel, 0.3f, 0.45f, 300, "Leave");
    wizard.stayButton = &Button("Stay", exitPanel, 0.7f, 0.45f, 300, "Stay");

    auto& loading = ui::Panel("LoadingPanel", canvas);
    ui::Label("Text", loading, 0.5f, 0.5f, "Loading...").alignment = engine::TextAnchor::MiddleCenter;
    wizard.loadingPanel = &loading;

    // The object search on its one mask-model tab; its open hands the object to the editor, its
    // close leaves the wizard.
    engine::Ref<MaskBuilder::maskObjectsLayerController> e(&editor);
    // Zero stands for no listener. Opening and closing share this value, so closing removes
    // exactly the listener that opening added.
    auto closeListener = std::make_shared<engine::ListenerId>(0);
    // The frame is looked up at each opening, since it is built after the builder; as long as
    // there is none, the call does nothing.
    wizard.openObjectSearch = [w, e, closeListener] {
        SearchPanelController* frame = SearchFrame();
        if (!frame) return;
        if (auto* search = frame->SearchPanel.get())
            search->maskModelOpener = [e](int64_t id) {
                if (e) e->LoadModel(id);
            };
        // A second opening without a closing between them finds a non-zero id and adds nothing.
        // Otherwise one press on close would run the handler twice.
        if (auto* close = frame->closeButton.get(); close && *closeListener == 0)
            *closeListener = close->onClick.Add([w] {
                // Closing the search gives up the model only in the placing stage with nothing
                // loaded. Once currObj is set, the same press leaves the wizard where it is.
                if (w && w->stage == MaskBuilder::ObjectStage::Placing && !w->editor->currObj) w->ExitModelMode();
            });
        frame->ShowSearchPanel(Backend::SearchTypes::maskModel, {Backend::SearchTypes::maskModel}, {}, {});
    };
    // Takes back what openObjectSearch set, so later searches no longer send models to this editor
    // or report their close button to this wizard. The id returns to 0 so that the next opening
    // can add its listener again.
    wizard.closeObjectSearch = [closeListener] {
        SearchPanelController* frame = SearchFrame();
        if (!frame) return;
        if (auto* search = frame->SearchPanel.get()) search->maskModelOpener = nullptr;
        if (auto* close = frame->closeButton.get(); close && *closeListener != 0) close->onClick.Remove(*closeListener);
        *closeListener = 0;
        // Hides the frame only if it is still active, so a search the user has already closed is
        // not hidden a second time.
        if (frame->gameObject().activeSelf()) frame->HideSearchPanel();
    };

    // The document's way into the wizard: it passes the id of an object layer to be edited. There
    // is one slot, so a later assignment replaces this one.
    s.document->editObjectLayer = [w](int id) {
        if (w) w->EditLayer(id);
    };
}

}  // namespace app::scenes
