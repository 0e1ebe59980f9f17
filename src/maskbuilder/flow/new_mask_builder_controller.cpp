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
#include "maskbuilder/undo/undo_redo_controller.h"
#include "shell/modes/mode_controller.h"
#include "ui/popups/error_message_controller.h"

namespace MaskBuilder {
namespace {
using MasksBuilder::BuilderMode;

// The document's layer type and the head's paint slot of a texture mode.
struct TextureKind {
    int type = -1;
    int slot = -1;
};
std::optional<TextureKind> KindOf(BuilderMode mode) {
    if (mode == BuilderMode::Drawing) return TextureKind{2, 0};
    if (mode == BuilderMode::Stamp) return TextureKind{4, 1};
    if (mode == BuilderMode::Stickers) return TextureKind{3, 2};
    return std::nullopt;
}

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
    Bind(doneButton, this, &newMaskBuilderController::Save);
    Bind(cancelButton, this, &newMaskBuilderController::CloseEditModeWithoutSaving);
    Bind(stampCancelButton, this, &newMaskBuilderController::CloseEditModeWithoutSaving);
    Bind(stickersCancelButton, this, &newMaskBuilderController::CloseEditModeWithoutSaving);
    Bind(previewMaskBtn, this, &newMaskBuilderController::ShowPreview);
    Bind(exitPreviewBtn, this, &newMaskBuilderController::ExitPreview);
    Bind(saveMaskBtn, this, &newMaskBuilderController::BeforeSaveCeck);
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
                    if (self && self->drawingC && self->state_ == ScreenState::TextureEdit &&
                        self->editingMode_ == BuilderMode::Drawing)
                        self->drawingC->ToolChanged(tool);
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
    editingMode_ = BuilderMode::Saving;
    editing_.reset();
    if (stampPanel) stampPanel->ForgetLastStamp();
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
    if (panelsActivator) panelsActivator->HideAllDrawingPanels();
    if (tabBarC) tabBarC->UnsetAll();
    Show(drawingPanel, false);
    if (stampPanel) stampPanel->gameObject().SetActive(false);
    Show(colorPanel, false);
    Show(undoRedo, false);
    Show(previewPanel, false);
    Show(stickersCancelButton, false);
    Show(skinButton, true);
    UpdateSaveMaskState();
}

void newMaskBuilderController::UpdateSaveMaskState() {
    const bool any = maskBuilderInstance && !maskBuilderInstance->GetLayers().empty();
    Show(previewMaskBtn, any);
    Show(saveMaskBtn, any);
}

void newMaskBuilderController::OpenTexturePanel(BuilderMode mode) {
    if (tabBarC)
        tabBarC->SetMode(mode);
    else if (panelsActivator)
        panelsActivator->OpenPanel(mode);
}

void newMaskBuilderController::SetTextureEditState(BuilderMode mode) {
    const auto kind = KindOf(mode);
    if (!kind || !Go(ScreenEvent::OpenTexturePanel)) return;
    editingMode_ = mode;
    editing_ = maskBuilderInstance ? maskBuilderInstance->HasTextureLayerOfType(kind->type) : nullptr;
    Show(mainPanel, false);
    Show(colorPanel, mode != BuilderMode::Stickers);
    Show(undoRedo, true);
    Show(stickersCancelButton, mode == BuilderMode::Stickers);
    Show(skinButton, false);
    DrawViewChanger* view = drawingC ? drawingC->CurrDrawViewChanger() : nullptr;
    engine::PaintableTexture* layer = view ? view->GetPaintableTexture(kind->slot) : nullptr;
    if (drawingC && mode == BuilderMode::Drawing) {
        drawingC->SetDrawingTargetTexture(layer);
        drawingC->ToolChanged(MasksBuilder::ToolType::Draw);
    } else if (drawingC && mode == BuilderMode::Stamp) {
        drawingC->DeactivateAllPainters();
        drawingC->SetStampTargetTexture(layer);
    } else if (drawingC) {
        drawingC->SetStickerTargetTexture(layer);
    }
    if (layer && UndoRedoC) UndoRedoC->ShowUndoRedoButtons(layer);
}

void newMaskBuilderController::PickColor(size_t index) {
    if (index >= sampleColors.size()) return;
    const float alpha = currentColor_.a;
    currentColor_ = sampleColors[index];
    currentColor_.a = alpha;
    if (drawingC && editingMode_ == BuilderMode::Drawing) {
        drawingC->ColorChanged({currentColor_});
        if (state_ == ScreenState::TextureEdit) drawingC->ToolChanged(MasksBuilder::ToolType::Draw);
    }
    OnColorPicked.Raise({currentColor_});
}

void newMaskBuilderController::ChangeAlpha(float alpha) {
    if (!std::isfinite(alpha)) return;
    currentColor_.a = std::clamp(alpha, 0.0f, 1.0f);
    if (drawingC && editingMode_ == BuilderMode::Drawing) drawingC->AlphaChanged(currentColor_.a);
    OnAlphaChanged.Raise(currentColor_.a);
}

void newMaskBuilderController::SaveLayer(BuilderMode mode) {
    const auto kind = KindOf(mode);
    DrawViewChanger* view = drawingC ? drawingC->CurrDrawViewChanger() : nullptr;
    if (!kind || !view || !maskBuilderInstance) return;
    engine::Texture2D* copy = view->GetTexture2d(kind->slot);
    if (!copy) return;
    std::shared_ptr<LayerData> layer = editing_.lock();
    if (layer && !maskBuilderInstance->Contains(layer)) layer.reset();
    if (!layer) layer = maskBuilderInstance->HasTextureLayerOfType(kind->type);
    if (!layer) {
        layer = std::make_shared<LayerData>();
        layer->type = kind->type;
        layer->textureLayer = kind->slot;
        maskBuilderInstance->AddLayer(layer);
    }
    if (auto* old = layer->layerTexture.get()) engine::Object::Destroy(old);
    layer->layerTexture = copy;
    if (gameObject().activeInHierarchy()) StartRoutine(MakeLayerPreview(layer));
}

engine::Routine newMaskBuilderController::MakeLayerPreview(std::weak_ptr<LayerData> target) {
    constexpr int kRowPictureSide = 256;
    co_await engine::WaitForSeconds{0.5f};
    std::shared_ptr<LayerData> layer = target.lock();
    auto* camera = MaskBuilderCameraController::Instance();
    if (!layer || !maskBuilderInstance || !maskBuilderInstance->Contains(layer) || !camera) co_return;
    if (host) host->HidePreviewObjects();
    engine::Texture2D* picture = camera->CreatePreviewTexture(kRowPictureSide);
    if (host) host->ShowPreviewObjects();
    if (!picture) co_return;
    if (auto* old = layer->layerPreview.get()) engine::Object::Destroy(old);
    layer->layerPreview = picture;
}

void newMaskBuilderController::Save() {
    const BuilderMode mode = editingMode_;
    if (!Go(ScreenEvent::Done)) return;
    SaveLayer(mode);
    editing_.reset();
    editingMode_ = BuilderMode::Saving;
    if (drawingC) drawingC->DeactivateAllPainters();
    ShowMainState();
}

void newMaskBuilderController::CloseEditModeWithoutSaving() {
    const BuilderMode mode = editingMode_;
    if (!Go(ScreenEvent::Cancel)) return;
    const auto kind = KindOf(mode);
    const engine::Texture* saved = kind && maskBuilderInstance ? maskBuilderInstance->GetSavedTexture(kind->type) : nullptr;
    if (drawingC && mode == BuilderMode::Drawing) drawingC->SetDrawingTextureDirectly(saved);
    if (drawingC && mode == BuilderMode::Stamp) drawingC->SetStampTextureDirectly(saved);
    if (drawingC && mode == BuilderMode::Stickers) {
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
