// The start panel's modes: masks or AR over the mode hub, the AR support checks and the back key.

#include "shell/modes/picking_controller.h"

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/gfx/render_texture.h"
#include "engine/media/video_player.h"
#include "platform/android/phone_services.h"
#include "platform/ar/ar_availability.h"
#include "platform/ar/ar_session.h"
#include "platform/permissions/runtime_permissions.h"
#include "shell/modes/ar_masks_toogle.h"
#include "shell/modes/mode_controller.h"
#include "shell/modes/mode_objects.h"
#include "shell/modes/video_frame_copy.h"
#include "shell/services/coming_soon_ui_controller.h"

using engine::Log;
using ModeObjects::SetActive;
using platform::ar::ARAvailability;
using platform::ar::ARSessionState;
using platform::permissions::RuntimePermissions;

namespace {
// Switches the start panel between face masks and AR by telling the mode hub which recording panel
// to open. AR support starts as false and is raised by the silent check begun in Start or by the
// full check OpenAR falls back on, while the masks path depends on camera and microphone
// permissions instead. The picking panel is hidden only when a mode really opens, so a refusal
// leaves it as it was. With a hub present its arMode decides what the current mode is, and inAR_
// counts only without one.
constexpr double kARCheckDelay = 0.1;

// Null while no hub exists, so callers test the result before use.
ModeController* Hub() { return ModeController::Instance.get(); }

// The mode hub does the camera work: front camera for masks, back camera with AR for objects.
void SwitchHub(bool ar) {
    // The first two arguments are opposites: masks pass true, false and AR passes false, true.
    if (auto* hub = Hub()) hub->OpenRecordingPanel(!ar, ar, false, false);
}
}  // namespace

void PickingController::Start() {
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
    if (getFromGalleryVideoButton) getFromGalleryVideoButton->onClick.Add(this, &PickingController::PickFromGallery);
    if (trackerFromGalleryPhotoButton)
        trackerFromGalleryPhotoButton->onClick.Add(this, &PickingController::PickFromGalleryForTracking);
    if (getFromCameraVideoButton) getFromCameraVideoButton->onClick.Add(this, &PickingController::OpenMasks);
    if (getFromARVideoButton) getFromARVideoButton->onClick.Add(this, &PickingController::OpenAR);
    if (upload3DStickerButton)
        upload3DStickerButton->onClick.Add(this, &PickingController::Upload3DStickerClickHandler);
    if (MaskBuilderButton) MaskBuilderButton->onClick.Add(this, &PickingController::OpenMaskBuilder);

    // Asked for early and without a callback; OpenMasks reads the permission again when it needs
    // the answer.
    RuntimePermissions::RequestUserPermission(platform::permissions::kRecordAudio, nullptr);
    if (!mobileServicesInitialised.get()) {
        // Set before the call and kept for the whole run, so reloading the scene and running Start
        // again does not repeat the initialisation.
        mobileServicesInitialised.get() = true;
        platform::android::MobileServices::CheckAndFixDependencies(nullptr);
    }
    // Runs in the background so that a later OpenAR can usually skip the full check.
    StartRoutine(SilentARCheck());
}

// Every frame rather than every physics step: a frame without a physics step would miss the press.
void PickingController::Update() {
    // Escape is Android's back key. The panel must be visible, or going back from another screen
    // would quit the application.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && panelPicking && panelPicking->activeInHierarchy())
        engine::Application::Quit();
}

bool PickingController::isInAR() const {
    if (auto* hub = Hub()) return hub->arMode;
    return inAR_;
}

void PickingController::setMode(bool ar) {
    // Without this a repeated choice would bring the panel back and, for AR, reset the running
    // session.
    if (ar == isInAR()) return;
    // Returns to the panel first; the mode opened below hides it again once its checks pass, so a
    // failed switch ends on the panel.
    CloseMasksAndAR();
    if (ar) {
        OpenAR();
    } else {
        OpenMasks();
        SetActive(nonArLight, true);
    }
    if (armt) armt->ChangeVisualState(ar);
}

void PickingController::CloseMasksAndAR() {
    ShowPickingPanel();
}

void PickingController::ShowPickingPanel() {
    SetActive(panelPicking, true);
    SetActive(FiltersController, false);
}

void PickingController::HidePickingPanel() { SetActive(panelPicking, false); }

void PickingController::ResetARSession() {
    platform::ar::ARSession* session = arSession.get();
    // A session bound to this component wins. The hub's is looked up on each call because a stored
    // one would go stale when the hub replaces it.
    if (!session)
        if (auto* hub = Hub()) session = hub->arSessionSelf.get();
    if (session) session->Reset();
}

void PickingController::OpenAR() {
    ResetARSession();
    SetActive(FiltersController, true);
    if (!arSupported_) {
        // The routine finishes the switch by itself later, so the panel stays visible while
        // support is being tested.
        StartRoutine(FullARCheck());
        return;
    }
    HidePickingPanel();
    SetActive(nonArLight, false);
    EnterARMode();
}

void PickingController::EnterARMode() {
    // Keeps isInAR right when there is no hub to ask.
    inAR_ = true;
    SwitchHub(true);
}

engine::Routine PickingController::SilentARCheck() {
    co_await engine::WaitForSeconds{kARCheckDelay};
    SetActive(ARcheckStuff, true);
    ResetARSession();
    co_await engine::WaitFor(ARAvailability::CheckAvailability());
    const ARSessionState state = ARAvailability::state();
    // Unsupported leaves the flag as it was; if it is still false, the next OpenAR runs the full
    // check.
    if (state != ARSessionState::Unsupported) arSupported_ = true;
    Log::Info("AR session state: " + std::string(platform::ar::ToString(state)));
    SetActive(ARcheckStuff, false);
}

engine::Routine PickingController::FullARCheck() {
    co_await engine::WaitForSeconds{kARCheckDelay};
    co_await engine::WaitFor(ARAvailability::CheckAvailability());
    // The state is read again below rather than stored, because the install can change it.
    if (ARAvailability::state() == ARSessionState::NeedsInstall) co_await engine::WaitFor(ARAvailability::Install());
    if (ARAvailability::state() != ARSessionState::Unsupported) {
        HidePickingPanel();
        arSupported_ = true;
        EnterARMode();
        co_return;
    }
    // The panel has not been hidden on this path, so the user can still choose masks.
    if (comingSoonUiController) comingSoonUiController->ShowComingSoon(kARUnsupported, false, {0, 0, 0, 255});
    inAR_ = false;
}

void PickingController::OpenMasks() {
    SetActive(FiltersController, true);
    inAR_ = false;
    SetActive(nonArLight, true);
    const bool camera = RuntimePermissions::HasUserAuthorizedPermission(platform::permissions::kCamera);
    const bool microphone = RuntimePermissions::HasUserAuthorizedPermission(platform::permissions::kRecordAudio);
    if (camera && microphone) return MasksAllowed();
    // Only the missing one is asked for; once it is allowed the other is not looked at again.
    engine::Ref<PickingController> self(this);
    // With both missing, the camera is the one requested.
    RuntimePermissions::RequestUserPermission(
        camera ? platform::permissions::kRecordAudio : platform::permissions::kCamera, [self](bool granted) {
            // The answer comes later, so self is tested first. A refusal does nothing and the
            // panel stays.
            if (granted && self) self->MasksAllowed();
        });
}

void PickingController::MasksAllowed() {
    Log::Info("On granted permission!!!!!");
    HidePickingPanel();
    SwitchHub(false);
}

void PickingController::OpenMaskBuilder() {
    for (auto* object : {&nonArLight, &maskBuilderObj, &FaceMasksObj, &maskBuilderCamera}) SetActive(*object, true);
    // The hub's callback may be unset; the builder's objects are shown and the panel hidden either
    // way.
    if (auto* hub = Hub(); hub && hub->editors.openNewMask) hub->editors.openNewMask();
    HidePickingPanel();
}

void PickingController::CloseRecording() { engine::SceneManager::LoadScene("main"); }

void PickingController::VPlayer_frameReady(engine::VideoPlayer* source, int64_t) {
    // Frames are dropped until the player has a target texture and dTex is bound.
    if (!source || !source->targetTexture || !dTex) return;
    VideoFrameCopy::CopyInto(*source->targetTexture, *dTex);
}
