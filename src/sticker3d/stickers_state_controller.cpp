/*
 * Drives sticker creation as a chain of modes: SetMode opens the panel of a step and gives it
 * callbacks that lead to the next SetMode. The usual path runs from FileSelect through
 * ModelImportedHandler and AfterImport to ComplexTransformSetup, then ScaleSetupFinish picks
 * animations or the preview. RotationSetup leads to ScaleSetup, which ends in the same choice.
 * Panels, grid and preview camera receive raw pointers to the one record owned here, so it may be
 * replaced only after the preview has let go. Callbacks test a Ref to this component, since it may
 * be gone when they run.
 */
#include "sticker3d/stickers_state_controller.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/json.h"
#include "hub/scene_indices.h"
#include "sticker3d/grid_controller.h"
#include "sticker3d/import_panels.h"
#include "sticker3d/model_importing_panel_controller.h"
#include "sticker3d/preview_creating_panel.h"
#include "backend/store/sticker_loader.h"
#include "sticker3d/sticker_preview_controller.h"
#include "sticker3d/transform_controllers.h"
#include "sticker3d/upload_onboarding.h"

namespace Sticker3D {

void StickersStateController::Start() {
    engine::Ref<StickersStateController> self(this);
    // Initialize returns true when onboarding takes the screen, and its callback starts the import
    // later; otherwise file selection opens now.
    const bool shown = onboardingController && onboardingController->Initialize([self] {
        if (self) self->StartUploadingPipeline();
    });
    if (!shown) SetMode(StickersState::FileSelect);
}

void StickersStateController::OnDestroy() {
    if (stickerPreviewController) stickerPreviewController->StopPreview();
    if (gridController) gridController->stickerData = nullptr;
}

void StickersStateController::SetMode(StickersState state) {
    currentState = state;
    engine::Ref<StickersStateController> self(this);
    auto main = [self] {
        if (self) self->OpenMainScene();
    };
    switch (state) {
        case StickersState::FileSelect:
            if (modelImportingPanelController)
                modelImportingPanelController->OpenPanel(
                    [self](StickerLoader* loader) { if (self) self->ModelImportedHandler(loader); },
                    [self](const std::string& message) { if (self) self->ModelImportingError(message); });
            return;
        case StickersState::ImportSettings: return;
        case StickersState::RotationSetup:
            if (stickerPreviewController) stickerPreviewController->StartPreview(stickerData.get());
            if (stickerOrientationUIController)
                stickerOrientationUIController->OpenPanel(
                    stickerData.get(), [self] { if (self) self->SetMode(StickersState::ScaleSetup); }, main);
            return;
        case StickersState::ScaleSetup:
            // StartPreview is not called: subscriptions made in RotationSetup carry on, and this
            // only allows orbiting.
            if (stickerPreviewController) stickerPreviewController->isRotationEnabled = true;
            if (stickerScaleUIController) {
                stickerScaleUIController->onBack = [self] { if (self) self->SetMode(StickersState::RotationSetup); };
                stickerScaleUIController->OpenPanel(stickerData.get(), [self] { if (self) self->ScaleSetupFinish(); },
                                                    main);
            }
            return;
        case StickersState::PivotSetup:
            // Placed before StartPreview, so that its framing sees the model in its resting
            // position.
            PlaceDefaultOffset();
            if (stickerPreviewController) stickerPreviewController->StartPreview(stickerData.get());
            if (stickerPivotUIController)
                stickerPivotUIController->OpenPanel(stickerData.get(), [self] {
                    if (!self) return;
                    if (self->stickerData)
                        engine::Log::Info("Sticker Data Json - \n" + engine::json::ToJson(*self->stickerData));
                    self->SetMode(StickersState::AnimationsSetup);
                }, main);
            return;
        case StickersState::MaterialsSetup: return OpenViewSetup(6);
        case StickersState::AnimationsSetup:
            // Made before either view opens, because the switcher hands its preview to the save
            // form on entering state 8, also from its own save button.
            EnsurePreview();
            if (stickerData && !stickerData->animations.empty()) {
                OpenViewSetup(7);
                if (infoBtn) infoBtn->SetActive(true);
            } else {
                // Without clips the save form opens directly, though currentState stays
                // AnimationsSetup.
                OpenViewSetup(8);
            }
            return;
        case StickersState::PreviewSetup:
            EnsurePreview();
            OpenViewSetup(8);
            if (infoBtn) infoBtn->SetActive(false);
            return;
        case StickersState::ComplexTransformSetup:
            if (stickerPreviewController) stickerPreviewController->StartPreview(stickerData.get());
            if (gridController) {
                gridController->StartPreview(stickerData.get());
                gridController->gridOverlay();
                gridController->updateGrid();
            }
            if (complexTransformC)
                complexTransformC->ShowPanel(stickerData.get(), [self] { if (self) self->ScaleSetupFinish(); }, main);
            return;
        // None leaves the switch and throws, as does a number cast to no listed state.
        case StickersState::None: break;
    }
    throw std::out_of_range("state");
}

void StickersStateController::OpenViewSetup(int state) {
    if (stickerViewSetupUIController) {
        engine::Ref<StickersStateController> self(this);
        stickerViewSetupUIController->OpenForState(
            state, stickerData.get(),
            [self] {
                if (self && self->stickerData)
                    engine::Log::Info("Sticker Data Json - \n" + engine::json::ToJson(*self->stickerData));
            },
            [self] {
                if (self) self->OpenMainScene();
            });
        return;
    }
    engine::Log::Warning("No view-setup panel for state " + std::to_string(state) + " in this scene");
}

// An existing preview is kept. A new one passes to the switcher, which destroys it on replacement
// or with itself.
void StickersStateController::EnsurePreview() {
    if (!stickerViewSetupUIController || stickerViewSetupUIController->Preview() || !uPreviewGenerator) return;
    stickerViewSetupUIController->SetPreview(uPreviewGenerator->CreatePreviewTexture());
}

void StickersStateController::SavingBackButton() {
    if (infoBtn) infoBtn->SetActive(true);
    if (!stickerData || stickerData->animations.empty()) return SetMode(StickersState::ComplexTransformSetup);
    // Opened without SetMode, so currentState is not touched and no preview is generated.
    OpenViewSetup(7);
}

void StickersStateController::ModelImportedHandler(StickerLoader* loader) {
    if (!loader) {
        engine::Log::Error("Loader is null");
        ShowGoBackPanel();
        return;
    }
    stickerLoader = loader;
    StartRoutine(AfterImport(loader));
}

engine::Routine StickersStateController::AfterImport(StickerLoader* loader) {
    co_await engine::WaitForSeconds(importPause);
    // Has to precede the assignment below, which destroys the old record: unsubscribing reaches
    // into that record.
    if (stickerPreviewController) stickerPreviewController->StopPreview();
    stickerData = std::make_unique<StickerData>(*loader);
    SetMode(StickersState::ComplexTransformSetup);
}

void StickersStateController::ModelImportingError(const std::string& message) {
    if (message.empty()) return ShowGoBackPanel();
    // The exact text "draco found" is a marker and is replaced by a readable message; other text
    // follows kErrorTitle.
    const std::string text = message == "draco found" ? kDracoMessage : kErrorTitle + message;
    engine::Log::Warning("Model import: " + text);
    engine::Ref<StickersStateController> self(this);
    if (oneButtonPanel)
        oneButtonPanel->OpenPanel(
            text, ModelImportingPanelController::kRetry, [self] { if (self) self->ReloadCurrentScene(); },
            [self] { if (self) self->OpenMainScene(); });
}

// Clips are looked up on the loader, and a null loader counts as having none: two clips lead to
// AnimationsSetup, zero to PreviewSetup.
void StickersStateController::ScaleSetupFinish() {
    const bool clips = stickerLoader && !stickerLoader->Animations().empty();
    SetMode(clips ? StickersState::AnimationsSetup : StickersState::PreviewSetup);
}

void StickersStateController::PlaceDefaultOffset() {
    if (!stickerData) return;
    const engine::Bounds box = stickerData->GetBoundingBox();
    // With min y -0.4 and centre x 0.2, z 0.1 the offset passed is (-0.2, 0.4, -0.1). A model at
    // or above 0 is left alone, even off centre.
    if (box.min().y < 0) stickerData->Offset({-box.center.x, -box.min().y, -box.center.z});
}

void StickersStateController::OpenMainScene() {
    // Several panels carry this callback; the flag lets only the first call load the scene.
    if (leaving_) return;
    leaving_ = true;
    if (stickerPreviewController) stickerPreviewController->StopPreview();
    // Cleared after the preview has let go of the record. The import owns the loader, so the
    // pointer is then dropped, not deleted.
    if (modelImportingPanelController) modelImportingPanelController->ClearModelStuff();
    stickerLoader = nullptr;
    engine::SceneManager::LoadScene(SceneIndices::Camera);
}

void StickersStateController::ReloadCurrentScene() {
    if (stickerPreviewController) stickerPreviewController->StopPreview();
    engine::SceneManager::LoadScene(currSceneName);
}

void StickersStateController::ResartScene() {
    if (stickerPreviewController) stickerPreviewController->StopPreview();
    // Uses the build index of the active scene, where ReloadCurrentScene uses the configured name;
    // with no active scene nothing loads.
    if (auto* scene = engine::SceneManager::GetActiveScene()) engine::SceneManager::LoadScene(scene->buildIndex());
}

void StickersStateController::ShowGoBackPanel() {
    if (backPanel) backPanel->SetActive(true);
}

void StickersStateController::HideGoBackPanel() {
    if (backPanel) backPanel->SetActive(false);
}

}  // namespace Sticker3D
