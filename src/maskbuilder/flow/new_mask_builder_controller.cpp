/*
 * Runs the builder's screens: events go through a state machine, and panels, tools and layers are
 * switched to match the state reached. Opening a texture panel ties the painters and undo buttons
 * to that mode's paint surface. Done copies the surface into the document, cancel puts the saved
 * picture back, and both end in ShowMainState. Colour and texture picks are remembered between
 * edits, but reach the drawing tool at once only while its panel is being edited. The edited layer
 * is held weakly, so saving has to find it again or make a new one.
 */
#include "maskbuilder/flow/new_mask_builder_controller.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "facetracking/masks/face_mask_instantiate_controller.h"
#include "facetracking/tracker/tracker_basic.h"
#include "maskbuilder/camera/mask_builder_camera_controller.h"
#include "maskbuilder/document/mask_builder_instance.h"
#include "maskbuilder/drawing/drawing_controller.h"
#include "maskbuilder/head/draw_view_changer.h"
#include "maskbuilder/host/mask_builder_controller.h"
#include "maskbuilder/modes/tab_bar.h"
#include "maskbuilder/stamps/stamp_panel_controller.h"
#include "maskbuilder/ui/layer_editor_bar.h"
#include "maskbuilder/undo/undo_redo_controller.h"
#include "hub/mode_hub.h"
#include "ui/colours/color_picker_controller.h"
#include "ui/popups/error_message_controller.h"

namespace MaskBuilder {
namespace {
using MasksBuilder::BuilderMode;

// The document's layer type and the head's paint slot of a texture mode.
struct TextureKind {
    int type = -1;
    int slot = -1;
};
// A mode without a paint surface, such as Saving, gives none, which SaveLayer and
// SetTextureEditState take as nothing to do. The two numbers are not interchangeable: a stamp is
// type 4 in slot 1, a sticker type 3 in slot 2.
std::optional<TextureKind> KindOf(BuilderMode mode) {
    if (mode == BuilderMode::Drawing) return TextureKind{2, 0};
    if (mode == BuilderMode::Stamp) return TextureKind{4, 1};
    if (mode == BuilderMode::Stickers) return TextureKind{3, 2};
    return std::nullopt;
}

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
// Switches the button's whole object, not just its response to presses. An unset reference is
// skipped, so callers need no check of their own.
void Show(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}
void Bind(const engine::Ref<engine::Button>& button, newMaskBuilderController* self, void (newMaskBuilderController::*method)()) {
    if (button) button->onClick.Add(self, method);
}
}  // namespace

void newMaskBuilderController::Start() {
    Bind(previewMaskBtn, this, &newMaskBuilderController::ShowPreview);
    Bind(exitPreviewBtn, this, &newMaskBuilderController::ExitPreview);
    Bind(saveMaskBtn, this, &newMaskBuilderController::BeforeSaveCeck);
    if (skinButton) skinButton->onClick.Add([] { DrawViewChanger::ChangeSkinColorE.RaiseIfExists(); }, this);
    engine::Ref<newMaskBuilderController> self(this);
    const MasksBuilder::ToolType tools[] = {MasksBuilder::ToolType::Draw, MasksBuilder::ToolType::Erase,
                                            MasksBuilder::ToolType::Fill, MasksBuilder::ToolType::Soften};
    // Stops at the shorter list: with three buttons wired Soften has none, and a fifth button
    // would get no tool.
    for (size_t i = 0; i < toolButtons.size() && i < std::size(tools); ++i)
        if (toolButtons[i])
            toolButtons[i]->onClick.Add(
                [self, tool = tools[i]] {
                    // The state is tested at the press, not when the handler is added, so a press
                    // outside a drawing edit changes no tool.
                    if (self && self->drawingC && self->state_ == ScreenState::TextureEdit &&
                        self->editingMode_ == BuilderMode::Drawing) {
                        self->drawingC->ToolChanged(tool);
                        self->SetupDrawingUI(tool);
                    }
                },
                this);
    if (drawingC) drawingC->DeactivateAllPainters();
    ShowMainState();
}

void newMaskBuilderController::OnEnable() {
    // AddUnique keeps a single handler when the component is disabled and enabled again.
    MaskBuilderController::OnOpenMaskBuilder.Create().AddUnique(this, &newMaskBuilderController::OnOpen);
    if (auto* picker = colorPickerController.get()) {
        picker->OnColorPicked.AddUnique(this, &newMaskBuilderController::ColorPicked);
        picker->OnTexturePicked.AddUnique(this, &newMaskBuilderController::TexturePicked);
        picker->OnAlphaChanged.AddUnique(this, &newMaskBuilderController::ChangeAlpha);
    }
}

void newMaskBuilderController::OnDisable() {
    if (auto* e = MaskBuilderController::OnOpenMaskBuilder.get()) e->Remove(this, &newMaskBuilderController::OnOpen);
    if (auto* picker = colorPickerController.get()) {
        picker->OnColorPicked.Remove(this, &newMaskBuilderController::ColorPicked);
        picker->OnTexturePicked.Remove(this, &newMaskBuilderController::TexturePicked);
        picker->OnAlphaChanged.Remove(this, &newMaskBuilderController::ChangeAlpha);
    }
}

// The state is set directly rather than through Go, so opening resets the screens whatever state
// the last session ended in. Saving marks that no layer is edited: KindOf has no surface for it,
// so SaveEditedLayer then does nothing.
void newMaskBuilderController::OnOpen(engine::Texture*) {
    state_ = ScreenState::Main;
    editingMode_ = BuilderMode::Saving;
    editing_.reset();
    if (stampPanel) stampPanel->ForgetLastStamp();
    ShowMainState();
}

// On false state_ is unchanged, and done, cancel and panel opening return before touching any
// layer. ShowPreview can ignore the result because it has already tested for Main.
bool newMaskBuilderController::Go(ScreenEvent event) {
    auto next = NextScreenState(state_, event);
    if (!next) return false;
    state_ = *next;
    return true;
}

// Sets the panels outright instead of reversing the last change, so it serves after opening, done,
// cancel and preview alike. ExitPreview relies on it to bring back the main panel, tab bar and
// skin button that ShowPreview hid.
void newMaskBuilderController::ShowMainState() {
    // Every kind's edit ends with the undo buttons unbound.
    if (UndoRedoC) UndoRedoC->HideButtons();
    Show(mainPanel, true);
    Show(tabBar, true);
    if (panelsActivator) panelsActivator->HideAllDrawingPanels();
    if (tabBarC) tabBarC->UnsetAll();
    Show(drawingPanel, false);
    if (stampPanel) stampPanel->gameObject().SetActive(false);
    if (colorPickerController) colorPickerController->HideColorPanel();
    Show(undoRedo, false);
    Show(previewPanel, false);
    if (bottonController) bottonController->HidePanel();
    Show(skinButton, true);
    // No layer is edited on the main screen.
    if (maskBuilderInstance) maskBuilderInstance->ExitEditMode();
    UpdateSaveMaskState();
}

void newMaskBuilderController::UpdateSaveMaskState() {
    // A missing document counts as an empty one, so the three buttons are hidden.
    const bool any = maskBuilderInstance && !maskBuilderInstance->GetLayers().empty();
    Show(previewMaskBtn, any);
    Show(saveMaskBtn, any);
    Show(LayersButton, any);
}

void newMaskBuilderController::OpenTexturePanel(BuilderMode mode) {
    if (tabBarC)
        tabBarC->SetMode(mode);
    else if (panelsActivator)
        panelsActivator->OpenPanel(mode);
}

void newMaskBuilderController::SetTextureEditState(BuilderMode mode) {
    const auto kind = KindOf(mode);
    // The kind is tested before Go, so a mode without a surface cannot move the state.
    if (!kind || !Go(ScreenEvent::OpenTexturePanel)) return;
    editingMode_ = mode;
    // May be empty: a first drawing has no layer yet. SaveLayer makes it at done, so a cancelled
    // first edit adds nothing to the document.
    editing_ = maskBuilderInstance ? maskBuilderInstance->HasTextureLayerOfType(kind->type) : nullptr;
    Show(mainPanel, false);
    // The stamp panel shows the colours itself, without the texture sample.
    if (colorPickerController && mode == BuilderMode::Stickers) colorPickerController->HideColorPanel();
    Show(undoRedo, true);
    if (maskBuilderInstance) maskBuilderInstance->StartLayerEditor();
    if (bottonController) bottonController->SetTextureEditorState(mode);
    Show(skinButton, false);
    DrawViewChanger* view = drawingC ? drawingC->CurrDrawViewChanger() : nullptr;
    engine::PaintableTexture* layer = view ? view->GetPaintableTexture(kind->slot) : nullptr;
    // The stamp and sticker panels bind the shared done themselves when they show.
    if (doneButton && mode == BuilderMode::Drawing) {
        // The button is shared, so old handlers are cleared first. Otherwise one press could also
        // run another panel's done, or run Save once for each time this panel was opened.
        doneButton->onClick.Clear();
        doneButton->onClick.Add(this, &newMaskBuilderController::Save);
        Show(doneButton, true);
    }
    if (drawingC && mode == BuilderMode::Drawing) {
        drawingC->SetDrawingTargetTexture(layer);
        // A remembered texture wins over the colour, which works because ColorPicked clears the
        // texture when a colour is chosen later.
        if (currentTexture_)
            drawingC->TextureChanged(currentTexture_.get());
        else
            drawingC->ColorChanged({currentColor_});
        drawingC->ToolChanged(MasksBuilder::ToolType::Draw);
        SetupDrawingUI(MasksBuilder::ToolType::Draw);
    } else if (drawingC && mode == BuilderMode::Stamp) {
        drawingC->DeactivateAllPainters();
        drawingC->SetStampTargetTexture(layer);
    } else if (drawingC) {
        drawingC->SetStickerTargetTexture(layer);
    }
    // Without a head model there is no layer, and the undo buttons are not bound.
    if (layer && UndoRedoC) UndoRedoC->ShowUndoRedoButtons(layer);
}

void newMaskBuilderController::SetupDrawingUI(MasksBuilder::ToolType tool) {
    auto* picker = colorPickerController.get();
    if (!picker) return;
    if (tool == MasksBuilder::ToolType::Erase || tool == MasksBuilder::ToolType::Soften)
        picker->HideColorPanel();
    else
        picker->ShowColorPanel(true, true);
}

// Only the drawing tool takes the picks at once; the stamp panel listens to the colour panel itself.
void newMaskBuilderController::ColorPicked(std::vector<std::optional<engine::Color>> colors) {
    // Only the first entry counts: a list that starts with none is ignored even if a later entry
    // holds a colour.
    if (colors.empty() || !colors.front()) return;
    currentColor_ = *colors.front();
    currentTexture_ = {};
    if (drawingC && state_ == ScreenState::TextureEdit && editingMode_ == BuilderMode::Drawing) drawingC->ColorChanged(colors);
}

void newMaskBuilderController::TexturePicked(engine::Texture* texture) {
    // The colour is kept underneath, so after a null texture the next opening of the drawing panel
    // falls back to currentColor_.
    currentTexture_ = texture;
    if (drawingC && state_ == ScreenState::TextureEdit && editingMode_ == BuilderMode::Drawing) drawingC->TextureChanged(texture);
}

void newMaskBuilderController::ChangeAlpha(float alpha) {
    // Clamping would let NaN through, since its comparisons are all false, so it is refused first.
    // Infinity is refused too, while a finite 1.4 becomes 1 and -0.2 becomes 0.
    if (!std::isfinite(alpha)) return;
    currentColor_.a = std::clamp(alpha, 0.0f, 1.0f);
    if (drawingC && state_ == ScreenState::TextureEdit && editingMode_ == BuilderMode::Drawing) drawingC->AlphaChanged(currentColor_.a);
}

void newMaskBuilderController::SaveLayer(BuilderMode mode) {
    const auto kind = KindOf(mode);
    DrawViewChanger* view = drawingC ? drawingC->CurrDrawViewChanger() : nullptr;
    if (!kind || !view || !maskBuilderInstance) return;
    // An owned copy, so later strokes on the head do not alter the document. It is taken before a
    // layer is made, so a failed copy leaves the document as it was.
    engine::Texture2D* copy = view->GetTexture2d(kind->slot);
    if (!copy) return;
    std::shared_ptr<LayerData> layer = editing_.lock();
    // A layer can leave the document during the edit while something else still holds it, and a
    // picture written there would be lost. A layer of the same type is then looked up, or a new
    // one added.
    if (layer && !maskBuilderInstance->Contains(layer)) layer.reset();
    if (!layer) layer = maskBuilderInstance->HasTextureLayerOfType(kind->type);
    if (!layer) {
        layer = std::make_shared<LayerData>();
        layer->type = kind->type;
        layer->textureLayer = kind->slot;
        maskBuilderInstance->AddLayer(layer);
    }
    // The old picture is destroyed before the reference is overwritten, as the layer could not
    // reach it afterwards.
    if (auto* old = layer->layerTexture.get()) engine::Object::Destroy(old);
    layer->layerTexture = copy;
    // While this object is inactive no routine starts, and the layer keeps its previous row
    // picture.
    if (gameObject().activeInHierarchy()) StartRoutine(MakeLayerPreview(layer));
}

engine::Routine newMaskBuilderController::MakeLayerPreview(std::weak_ptr<LayerData> target) {
    constexpr int kRowPictureSide = 256;
    co_await engine::WaitForSeconds{0.5f};
    std::shared_ptr<LayerData> layer = target.lock();
    auto* camera = MaskBuilderCameraController::Instance();
    // Tested after the wait, because the layer may have gone in that half second. These exits come
    // before HidePreviewObjects, so they leave nothing hidden.
    if (!layer || !maskBuilderInstance || !maskBuilderInstance->Contains(layer) || !camera) co_return;
    if (host) host->HidePreviewObjects();
    engine::Texture2D* picture = camera->CreatePreviewTexture(kRowPictureSide);
    if (host) host->ShowPreviewObjects();
    if (!picture) co_return;
    // The old picture goes only once a new one exists, so a failed capture keeps the previous one.
    if (auto* old = layer->layerPreview.get()) engine::Object::Destroy(old);
    layer->layerPreview = picture;
}

void newMaskBuilderController::Save() {
    const BuilderMode mode = editingMode_;
    if (!Go(ScreenEvent::Done)) return;
    // Must run before the reset below, since it reads editing_ to find the layer.
    SaveLayer(mode);
    editing_.reset();
    editingMode_ = BuilderMode::Saving;
    if (drawingC) drawingC->DeactivateAllPainters();
    ShowMainState();
}

void newMaskBuilderController::CloseEditModeWithoutSaving(BuilderMode mode) {
    if (!Go(ScreenEvent::Cancel)) return;
    const auto kind = KindOf(mode);
    const engine::Texture* saved = kind && maskBuilderInstance ? maskBuilderInstance->GetSavedTexture(kind->type) : nullptr;
    if (drawingC && mode == BuilderMode::Drawing) drawingC->SetDrawingTextureDirectly(saved);
    if (drawingC && mode == BuilderMode::Stamp) drawingC->SetStampTextureDirectly(saved);
    if (drawingC && mode == BuilderMode::Stickers) {
        // The sticker still being placed is dropped before the layer is restored, so it does not
        // outlast the edit.
        drawingC->CancelDecalPlacing();
        drawingC->SetStickerTextureDirectly(saved);
    }
    if (stampPanel && mode == BuilderMode::Stamp) stampPanel->ForgetLastStamp();
    editing_.reset();
    editingMode_ = BuilderMode::Saving;
    if (drawingC) drawingC->DeactivateAllPainters();
    ShowMainState();
}

void newMaskBuilderController::ShowPreview() {
    if (state_ != ScreenState::Main || !host) return;
    std::string error;
    // Written before any panel or state changes, so a failure leaves the user on the main screen
    // with the message.
    if (!host->SaveMaskAsCurrentForUpload(&error)) {
        engine::Log::Error("Mask builder: the mask was not written for the preview: " + error);
        if (errors) errors->ShowMessage("The mask could not be saved: " + error, true);
        return;
    }
    Go(ScreenEvent::Preview);
    Show(mainPanel, false);
    Show(tabBar, false);
    Show(skinButton, false);
    Show(previewPanel, true);
    Show(builderCamera, false);
    Show(headParent, false);
    if (modes) modes->OpenMaskBuilderPreview();
    if (masks) {
        // The tracker follows the face for the mask while the preview shows.
        if (masks->TrackerMasks) masks->TrackerMasks->EnableMasks(true);
        masks->InstantinateNewMasksPreview();
    }
}

void newMaskBuilderController::ExitPreview() {
    if (!Go(ScreenEvent::ExitPreview)) return;
    if (masks) {
        // The masks go before the tracker stops serving them, the reverse of the order in
        // ShowPreview.
        masks->DestroyCurrentMasks();
        if (masks->TrackerMasks) masks->TrackerMasks->EnableMasks(false);
    }
    if (modes) modes->CloseMaskBuilderPreview();
    Show(builderCamera, true);
    Show(headParent, true);
    ShowMainState();
}

}  // namespace MaskBuilder
