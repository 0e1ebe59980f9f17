#include "shell/modes/mode_controller.h"

#include "engine/core/application.h"
#include "engine/data/prefs.h"

void ModeController::Awake() {
    Instance = this;
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
}

void ModeController::OnEnable() {
    ARSupported = engine::Prefs::GetInt("ARSupported") == 1;
    ExternalOpenRecordingPanel.Create().Add(this, &ModeController::OpenRecordingPanel);
    ExternalOpenPecordingPanelPrevirosState.Create().Add(this, &ModeController::OpenPrevState);
    ExternalCloseRecordingPanel.Create().Add(this, &ModeController::HideRecordingPanel);
    DestroyAllARModels.Create();
    DestroyAllNonARModels.Create();
    DestroyAllMasks.Create();
    RemoveFilters.Create();
    AndroidImageReceivedForTracking.Create();
    AndroidVideoReceivedForTracking.Create();
    RequestChangeTrackingMode.Create();
    OpenPostprocessE.Create();
    TrySetEnableARSession.Create();
    OpenMaskBuilderE.Create();
}

void ModeController::OnDisable() {
    if (auto* e = ExternalOpenRecordingPanel.get()) e->Remove(this, &ModeController::OpenRecordingPanel);
    if (auto* e = ExternalOpenPecordingPanelPrevirosState.get()) e->Remove(this, &ModeController::OpenPrevState);
    if (auto* e = ExternalCloseRecordingPanel.get()) e->Remove(this, &ModeController::HideRecordingPanel);
}

void ModeController::Start() { ARKitFaceSupported = engine::Prefs::GetInt("ARKitFaceSupported") == 1; }

void ModeController::OpenRecordingPanel(bool openForFrontCamera, bool openWithAR, bool clearLoadedData, bool force) {
    frontCamera = openForFrontCamera;
    arMode = openWithAR && ARSupported && !openForFrontCamera;
}

void ModeController::OpenPrevState() {}

void ModeController::HideRecordingPanel() {}
