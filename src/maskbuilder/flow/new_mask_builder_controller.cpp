#include "maskbuilder/flow/new_mask_builder_controller.h"

#include <iterator>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "facetracking/masks/face_mask_instantiate_controller.h"
#include "facetracking/tracker/tracker_basic.h"
#include "maskbuilder/document/mask_builder_instance.h"
#include "maskbuilder/drawing/drawing_controller.h"
#include "maskbuilder/head/draw_view_changer.h"
#include "maskbuilder/host/mask_builder_controller.h"
#include "maskbuilder/undo/undo_redo_controller.h"
#include "shell/modes/mode_controller.h"
#include "ui/popups/error_message_controller.h"

namespace MaskBuilder {
namespace {
constexpr int kDrawingType = 2;
constexpr int kDrawingSlot = 0;

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
void Show(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}
void Bind(const engine::Ref<engine::Button>& button, newMaskBuilderController* self, void (newMaskBuilderController::*method)()) {
    if (button) button->onClick.Add(self, method);
}
}  // namespace

void newMaskBuilderController::Start() {
    Bind(drawingTab, this, &newMaskBuilderController::OpenDrawing);
    Bind(doneButton, this, &newMaskBuilderController::Save);
    Bind(cancelButton, this, &newMaskBuilderController::CloseEditModeWithoutSaving);
    Bind(previewMaskBtn, this, &newMaskBuilderController::ShowPreview);
    Bind(exitPreviewBtn, this, &newMaskBuilderController::ExitPreview);
    if (skinButton) skinButton->onClick.Add([] { DrawViewChanger::ChangeSkinColorE.RaiseIfExists(); }, this);
    engine::Ref<newMaskBuilderController> self(this);
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i])
            samples[i]->onClick.Add(
                [self, i] {
                    if (self) self->PickColor(i);
                },
                this);
    const MasksBuilder::ToolType tools[] = {MasksBuilder::ToolType::Draw, MasksBuilder::ToolType::Erase,
                                            MasksBuilder::ToolType::Fill, MasksBuilder::ToolType::Soften};
    for (size_t i = 0; i < toolButtons.size() && i < std::size(tools); ++i)
        if (toolButtons[i])
            toolButtons[i]->onClick.Add(
                [self, tool = tools[i]] {
                    if (self && self->drawingC && self->state_ == ScreenState::TextureEdit) self->drawingC->ToolChanged(tool);
                },
                this);
    if (drawingC) drawingC->DeactivateAllPainters();
    ShowMainState();
}

void newMaskBuilderController::OnEnable() {
    MaskBuilderController::OnOpenMaskBuilder.Create().AddUnique(this, &newMaskBuilderController::OnOpen);
}

void newMaskBuilderController::OnDisable() {
    if (auto* e = MaskBuilderController::OnOpenMaskBuilder.get()) e->Remove(this, &newMaskBuilderController::OnOpen);
}

void newMaskBuilderController::OnOpen(engine::Texture*) {
    state_ = ScreenState::Main;
    editing_.reset();
    ShowMainState();
}

bool newMaskBuilderController::Go(ScreenEvent event) {
    auto next = NextScreenState(state_, event);
    if (!next) return false;
    state_ = *next;
    return true;
}

void newMaskBuilderController::ShowMainState() {
    // Every kind's edit ends with the undo buttons unbound.
    if (UndoRedoC) UndoRedoC->HideButtons();
    Show(mainPanel, true);
    Show(tabBar, true);
    Show(drawingPanel, false);
    Show(colorPanel, false);
    Show(undoRedo, false);
    Show(previewPanel, false);
    Show(skinButton, true);
    UpdateSaveMaskState();
}

void newMaskBuilderController::UpdateSaveMaskState() {
    const bool any = maskBuilderInstance && !maskBuilderInstance->GetLayers().empty();
    Show(previewMaskBtn, any);
}

void newMaskBuilderController::OpenDrawing() {
    if (!Go(ScreenEvent::OpenTexturePanel)) return;
    // The drawing layer of the document, or a new one saved at done.
    editing_ = maskBuilderInstance ? maskBuilderInstance->HasTextureLayerOfType(kDrawingType) : nullptr;
    Show(mainPanel, false);
    Show(drawingPanel, true);
    Show(colorPanel, true);
    Show(undoRedo, true);
    Show(skinButton, false);
    if (drawingC) {
        if (auto* view = drawingC->CurrDrawViewChanger())
            drawingC->SetDrawingTargetTexture(view->GetPaintableTexture(kDrawingSlot));
        drawingC->ToolChanged(MasksBuilder::ToolType::Draw);
        if (auto* view = drawingC->CurrDrawViewChanger(); view && UndoRedoC)
            UndoRedoC->ShowUndoRedoButtons(view->GetPaintableTexture(kDrawingSlot));
    }
}

void newMaskBuilderController::PickColor(size_t index) {
    if (index >= sampleColors.size() || !drawingC) return;
    drawingC->ColorChanged({sampleColors[index]});
    if (state_ == ScreenState::TextureEdit) drawingC->ToolChanged(MasksBuilder::ToolType::Draw);
}

void newMaskBuilderController::SaveDrawingLayer() {
    DrawViewChanger* view = drawingC ? drawingC->CurrDrawViewChanger() : nullptr;
    if (!view || !maskBuilderInstance) return;
    engine::Texture2D* copy = view->GetTexture2d(kDrawingSlot);
    if (!copy) return;
    std::shared_ptr<LayerData> layer = editing_.lock();
    if (layer && !maskBuilderInstance->Contains(layer)) layer.reset();
    if (!layer) {
        layer = std::make_shared<LayerData>();
        layer->type = kDrawingType;
        layer->textureLayer = kDrawingSlot;
        maskBuilderInstance->AddLayer(layer);
    }
    if (auto* old = layer->layerTexture.get()) engine::Object::Destroy(old);
    layer->layerTexture = copy;
}

void newMaskBuilderController::Save() {
    if (!Go(ScreenEvent::Done)) return;
    SaveDrawingLayer();
    editing_.reset();
    if (drawingC) drawingC->DeactivateAllPainters();
    ShowMainState();
}

void newMaskBuilderController::CloseEditModeWithoutSaving() {
    if (!Go(ScreenEvent::Cancel)) return;
    if (drawingC)
        drawingC->SetDrawingTextureDirectly(maskBuilderInstance ? maskBuilderInstance->GetSavedTexture(kDrawingType)
                                                                : nullptr);
    editing_.reset();
    if (drawingC) drawingC->DeactivateAllPainters();
    ShowMainState();
}

void newMaskBuilderController::ShowPreview() {
    if (state_ != ScreenState::Main || !host) return;
    std::string error;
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
        masks->DestroyCurrentMasks();
        if (masks->TrackerMasks) masks->TrackerMasks->EnableMasks(false);
    }
    if (modes) modes->CloseMaskBuilderPreview();
    Show(builderCamera, true);
    Show(headParent, true);
    ShowMainState();
}

}  // namespace MaskBuilder
