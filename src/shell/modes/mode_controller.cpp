/*
 * Moves the camera screen between the front camera, the back camera with AR and the plain back
 * camera, and tracks which masks and models are present. Requests arrive through static events
 * bound in OnEnable or through buttons, and mode changes meet in OpenRecordingPanel, which
 * switches scene objects and leaves the delayed part to routines. frontCamera, arMode, the mask
 * flag and the two model counts are the shared state on which later decisions rest. Where a switch
 * needs the user's consent, the pending fields hold it until MaskSwitchAccept. A running upload is
 * followed here too, and its outcome shown.
 */
#include "shell/modes/mode_controller.h"

#include <cctype>

#include "backend/endpoint/service_request.h"
#include "backend/records/content_id.h"
#include "library/carousel/bottom_slider_controller.h"
#include "library/object_controller.h"
#include "ui/popups/error_message_controller.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "hub/complex_recording_controller.h"
#include "shell/modes/mode_objects.h"
#include "ui/popups/universal_question_panel.h"

using engine::Log;

namespace {
std::string Flag(bool value) { return value ? "True" : "False"; }
}  // namespace

using ModeObjects::SetActive;

void ModeController::Awake() {
    // Written without a check, so the controller that wakes last is the one both references name.
    Instance = this;
    ModeHub::Instance = this;
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
}

void ModeController::OnEnable() {
    // Support is read from a stored setting, where 1 means yes and other values no.
    // OpenRecordingPanel falls back to the plain back camera when this is false.
    ARSupported = engine::Prefs::GetInt("ARSupported") == 1;
    ExternalOpenRecordingPanel.Create().Add(this, &ModeController::OpenRecordingPanel);
    ExternalOpenPecordingPanelPrevirosState.Create().Add(this, &ModeController::OpenPrevState);
    ExternalCloseRecordingPanel.Create().Add(this, &ModeController::HideRecordingPanel);
    // These four get no listener here. They are created so that the RaiseIfExists calls elsewhere
    // have an event to raise.
    DestroyAllARModels.Create();
    DestroyAllNonARModels.Create();
    DestroyAllMasks.Create();
    RemoveFilters.Create();
    AndroidImageReceivedForTracking.Create().Add(this, &ModeController::OpenPhotoForTracking);
    AndroidVideoReceivedForTracking.Create().Add(this, &ModeController::OpenVideoForTracking);
    RequestChangeTrackingMode.Create().Add(this, &ModeController::ShowQPanelForSwithcingToMask);
    OpenPostprocessE.Create().Add(this, &ModeController::StartPostprocess);
    TrySetEnableARSession.Create().Add(this, &ModeController::SetARSessionState);
    OpenMaskBuilderE.Create().Add(this, &ModeController::RequestOpenMaskBuilder);

    ComplexRecordingController::ModelSelectedForSpawn.Create().Add(this, &ModeController::OnModelAdded);
    ComplexRecordingController::ModelRemoved.Create().Add(this, &ModeController::OnModelRemoved);
    ComplexRecordingController::MaskAdded.Create().Add(this, &ModeController::OnMaskAdded);
    ComplexRecordingController::MaskRemoved.Create().Add(this, &ModeController::OnMaskRemoved);
    BindGalleryButton();
}

// Once however often it runs: the scene may set the button after the enable step.
void ModeController::BindGalleryButton() {
    if (!PickFromGallery) return;
    // OnEnable and Start both come through here; without the removal one tap would run the handler
    // twice.
    PickFromGallery->onClick.Remove(this, &ModeController::OpenRecordingPanelForMedia);
    PickFromGallery->onClick.Add(this, &ModeController::OpenRecordingPanelForMedia);
}

void ModeController::OnDisable() {
    // The events are fetched with get() and tested, so leaving the screen does not create an event
    // merely to unsubscribe from it.
    if (auto* e = ExternalOpenRecordingPanel.get()) e->Remove(this, &ModeController::OpenRecordingPanel);
    if (auto* e = ExternalOpenPecordingPanelPrevirosState.get())
        e->Remove(this, &ModeController::OpenPrevState);
    if (auto* e = ExternalCloseRecordingPanel.get()) e->Remove(this, &ModeController::HideRecordingPanel);
    if (auto* e = RequestChangeTrackingMode.get())
        e->Remove(this, &ModeController::ShowQPanelForSwithcingToMask);
    if (auto* e = TrySetEnableARSession.get()) e->Remove(this, &ModeController::SetARSessionState);
    if (auto* e = AndroidImageReceivedForTracking.get()) e->Remove(this, &ModeController::OpenPhotoForTracking);
    if (auto* e = AndroidVideoReceivedForTracking.get()) e->Remove(this, &ModeController::OpenVideoForTracking);
    if (auto* e = OpenPostprocessE.get()) e->Remove(this, &ModeController::StartPostprocess);
    if (auto* e = OpenMaskBuilderE.get()) e->Remove(this, &ModeController::RequestOpenMaskBuilder);
    if (auto* e = ComplexRecordingController::ModelSelectedForSpawn.get())
        e->Remove(this, &ModeController::OnModelAdded);
    if (auto* e = ComplexRecordingController::ModelRemoved.get())
        e->Remove(this, &ModeController::OnModelRemoved);
    if (auto* e = ComplexRecordingController::MaskAdded.get()) e->Remove(this, &ModeController::OnMaskAdded);
    if (auto* e = ComplexRecordingController::MaskRemoved.get())
        e->Remove(this, &ModeController::OnMaskRemoved);
    if (PickFromGallery) PickFromGallery->onClick.Remove(this, &ModeController::OpenRecordingPanelForMedia);
}

void ModeController::Start() {
    if (changeCameraB) changeCameraB->onClick.Add(this, &ModeController::RequestChangeCamera);
    BindGalleryButton();
    // Decides how the front camera works: with it the AR session tracks faces, without it the
    // separate tracker and its camera objects do.
    ARKitFaceSupported = engine::Prefs::GetInt("ARKitFaceSupported") == 1;
    // An upload begun in another scene (the 3D sticker's save) reports here.
    UpdateUploader();
}

void ModeController::SetARSessionActive(bool active) {
    SetActive(arSession, active);
    if (arSessionSelf) {
        arSessionSelf->gameObject().SetActive(active);
        arSessionSelf->SetEnabled(active);
    }
}

// A fresh plane-tracking session: the old session object goes and a copy of the template replaces it.
void ModeController::RecreateARSession() {
    if (arSessionSelf) engine::Object::Destroy(&arSessionSelf->gameObject());
    // Cleared at once so that, when there is no template or the copy lacks the component, later
    // code finds null and skips the session instead of using the destroyed one.
    arSessionSelf = nullptr;
    if (!arSessionTemplate) return;
    auto& fresh =
        engine::GameObject::Instantiate(*arSessionTemplate, arSession ? &arSession->transform() : nullptr);
    fresh.SetActive(true);
    arSessionSelf = fresh.GetComponent<ARSessionBehaviour>();
    if (!arSessionSelf) return;
    // The manager has to be given the new session here, because OpenRecordingPanel activated plane
    // tracking on the one just destroyed.
    if (sessionManager) sessionManager->ActivatePlaneTracking(arSessionSelf.get());
    arSessionSelf->Reset();
}

void ModeController::OpenRecordingPanel(bool openForFrontCamera, bool openWithAR, bool clearLoadedData,
                                        bool force) {
    if (bottomSlider) bottomSlider->SpawnBottomSide();
    // A request for the mode already in force ends here with models, masks and counts untouched;
    // only the bottom slider has been refreshed. For example (false, true) while the back camera
    // runs AR does nothing. force skips this test, which OpenPrevState needs to rebuild the same
    // mode.
    if (openForFrontCamera == frontCamera && openWithAR == arMode && !force) return;
    screenOpened_ = true;
    UpdateUploader();
    Log::Info("Open recording panel request: front " + Flag(openForFrontCamera) + ", AR " + Flag(openWithAR) +
              ", clear " + Flag(clearLoadedData) + ", force " + Flag(force));
    // RequestChangeCamera measures from this moment and ignores taps that follow too soon.
    lastCamChangeMade.get() = static_cast<float>(engine::Time::realtimeSinceStartup());

    // The counts drop to zero before the destroy events are raised below. Removal reports that
    // follow would take them to -1, which OnModelRemoved lifts back to 0.
    activeARModels.get() = 0;
    activeNoNArModels.get() = 0;
    lastAngle = 0;
    // An empty path tells OpenPrevState that the live camera was last in use, not a gallery file.
    lastPath.clear();
    ++mediaRequest_;  // a gallery medium still loading is dropped
    StopVideoPlayer();
    CloseMaskBuilder();

    // The old mode and the worn mask are noted before the branches change them; the routines and
    // the mask step at the end need the state as it was. An unset maskOnFirstFace counts as no
    // mask.
    const bool wasAR = arMode;
    const auto& maskOnFace = faceMaskInstantiateController.maskOnFirstFace;
    bool masksWereActive = maskOnFace && maskOnFace();

    TrackingFromExternalMedia.get() = false;
    SetActive(complexRecordingPanel, true);
    isARKitFacesActive.get() = false;

    if (openForFrontCamera) {
        DestroyAllARModels.RaiseIfExists();
        if (wasAR)
            arMode = false;
        else
            ObjectPlacingIn2DManager::ForcePlaceObject.RaiseIfExists();
        frontCamera = true;
        // With face support the AR session takes over the front camera, so the tracker's objects
        // are turned off. Otherwise the session is shut down and openVisageWithDelay brings the
        // tracker up.
        if (ARKitFaceSupported) {
            for (auto* object : {&masksContollers, &visageStuff, &nonArCamera, &nonArLight})
                SetActive(*object, false);
            if (object2dController) {
                object2dController->gameObject().SetActive(true);
                object2dController->SetupForARKit();
            }
            SetActive(arInstanceC, false);
            SetARSessionActive(true);
            if (sessionManager) sessionManager->ActivateFaceTracking(arSessionSelf.get());
            if (arSessionSelf) arSessionSelf->Reset();
            isARKitFacesActive.get() = true;
        } else {
            if (sessionManager) sessionManager->Deactivate();
            SetARSessionActive(false);
            StartRoutine(openVisageWithDelay(wasAR));
        }
    } else if (openWithAR && ARSupported) {
        // Reached only when AR is both asked for and supported; without support the same request
        // lands in the last branch, with arMode false. Masks and non-AR models do not carry over
        // into AR and are destroyed.
        DestroyAllMasks.RaiseIfExists();
        ObjectPlacingIn2DManager::ForcePlaceObject.RaiseIfExists();
        DestroyAllNonARModels.RaiseIfExists();
        SetActive(masksContollers, false);
        SetActive(nonArCamera, false);
        SetActive(visageStuff, false);
        if (object2dController) object2dController->gameObject().SetActive(false);
        SetActive(arInstanceC, true);
        SetActive(nonArLight, false);
        Log::Info("Stopped visage");
        SetARSessionActive(true);
        if (sessionManager) sessionManager->ActivatePlaneTracking(arSessionSelf.get());
        RecreateARSession();
        isMasksActive.get() = false;
        arMode = true;
        // The masks have just been destroyed, so this keeps the end of the method from starting
        // ReinitMasks and putting the last one back.
        masksWereActive = false;
        frontCamera = false;
    } else {
        ObjectPlacingIn2DManager::ForcePlaceObject.RaiseIfExists();
        DestroyAllARModels.RaiseIfExists();
        SetARSessionActive(false);
        if (sessionManager) sessionManager->Deactivate();
        // The earlier mode and mask state go in as arguments, since arMode is overwritten on the
        // next line while the routine is still waiting.
        StartRoutine(openVisageWithDelayForMainCamera(wasAR, masksWereActive));
        arMode = false;
        engine::Time::SetTargetFrameRate(60);
        frontCamera = false;
    }

    // Clearing takes precedence: with clearLoadedData set, a worn mask is destroyed and not
    // reapplied. Without it, a mask worn before the switch returns through ReinitMasks.
    if (clearLoadedData)
        DestroyAllMasks.RaiseIfExists();
    else if (masksWereActive)
        StartRoutine(ReinitMasks());
    Log::Info("Open recording panel params: AR " + Flag(arMode) + ", front " + Flag(frontCamera));
}

// Shows a front camera picture for the mask builder without touching frontCamera or arMode, so
// these still describe the recording screen. With face support the AR session supplies it and the
// tracker's objects are not needed.
void ModeController::OpenMaskBuilderPreview() {
    if (ARKitFaceSupported) {
        SetActive(nonArLight, false);
        SetARSessionActive(true);
        if (sessionManager) sessionManager->ActivateFaceTracking(arSessionSelf.get());
        if (arSessionSelf) arSessionSelf->Reset();
        return;
    }
    // The tracker's object comes on first: opening a camera runs a routine on it.
    SetActive(visageStuff, true);
    if (tracker) {
        tracker->EnableCamera();
        tracker->ChangeCamera(true);
    }
    SetActive(masksContollers, true);
    SetActive(nonArLight, true);
    SetActive(nonArCamera, true);
}

void ModeController::CloseMaskBuilderPreview() {
    // The face-tracking preview turned this light off and HideRecordingPanel does not handle it,
    // so it is restored here.
    SetActive(nonArLight, true);
    HideRecordingPanel();
}

void ModeController::ShowCameraObjects(bool frontFacing) {
    // The tracker's object comes on first: opening a camera runs a routine on it.
    SetActive(visageStuff, true);
    if (tracker) {
        tracker->EnableCamera();
        tracker->ChangeCamera(frontFacing);
    }
    SetActive(masksContollers, true);
    SetActive(nonArLight, true);
    if (object2dController) object2dController->gameObject().SetActive(true);
    // On the way out of AR to the tracker, this is where the AR objects go off, after the
    // routine's wait.
    SetActive(arInstanceC, false);
    if (object2dController) object2dController->SetupForNonAR();
}

engine::Routine ModeController::openVisageWithDelay(bool fromAR) {
    SetActive(nonArCamera, true);
    if (tracker) tracker->ReinitTracker("");
    if (fromAR) {
        ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(true);
        // Leaving AR, the tracker's camera is opened only after this wait, with the loading panel
        // covering it. From a non-AR mode the routine goes straight to the end-of-frame wait.
        co_await engine::WaitForSeconds{1.7};
        ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(false);
    }
    co_await engine::EndOfFrame{};
    ShowCameraObjects(true);
}

engine::Routine ModeController::openVisageWithDelayForMainCamera(bool fromAR, bool HasActivrMasks) {
    Log::Info("Opening visage for main cam");
    SetActive(nonArCamera, true);
    if (fromAR) {
        ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(true);
        co_await engine::WaitForSeconds{1.7};
    }
    co_await engine::EndOfFrame{};
    ShowCameraObjects(false);
    // Coming from AR the loading panel stays up about 2.7 s in all: 1.7 before the camera objects
    // come on and 1.0 after. With a mask worn, this routine does not hide it.
    co_await engine::WaitForSeconds{1.0};
    if (!HasActivrMasks) ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(false);
}

// A scene without mask objects counts as on, so an action runs at once instead of waiting for
// something that cannot appear. activeInHierarchy also requires the parents to be active.
bool ModeController::MasksOn() const { return !masksContollers || masksContollers->activeInHierarchy(); }

void ModeController::WhenMasksOn(std::function<void()> action) {
    // With the masks on, the action runs inside this call, before it returns; otherwise it runs in
    // a later frame or is dropped at the deadline. Callers must cope with both.
    if (MasksOn()) {
        if (action) action();
        return;
    }
    StartRoutine(RunWhenMasksOn(std::move(action)));
}

engine::Routine ModeController::RunWhenMasksOn(std::function<void()> action) {
    const double deadline = engine::Time::time() + kMaskEngineWait;
    // The masks are tested before the clock, so an action still runs if they come on in the very
    // frame the time is up.
    while (!MasksOn()) {
        if (engine::Time::time() >= deadline) {
            Log::Warning("The face masks did not come on: the chosen mask is dropped");
            co_return;
        }
        co_await engine::NextFrame{};
    }
    if (action) action();
}

engine::Routine ModeController::ReinitMasks() {
    // From a non-AR mode the camera routines turn the mask objects on at the end of a frame,
    // normally well before this half second has passed, so the mask has something to attach to.
    co_await engine::WaitForSeconds{0.5};
    if (faceMaskInstantiateController.reapplyLastMask) faceMaskInstantiateController.reapplyLastMask();
}

void ModeController::RequestChangeCamera() {
    if (engine::Time::realtimeSinceStartup() - lastCamChangeMade.get() < kCameraButtonGuard) return;
    if (frontCamera) {
        if (activeNoNArModels.get() > 0) {
            // Every question sets the pending pair afresh, so an earlier declined switch stays declined.
            pendingRC = RecordingContent{};
            pendingAction = nullptr;
            requestedFrontCamera = false;
            // Accepting leads to the back camera, with AR if no mask is on. A worn mask forces the
            // plain back camera, because entering AR would destroy it.
            requestedARmode = !isMasksActive.get();
            if (auto* panel = Velmorant::UI::UniversalQuestionPanel::Instance.get())
                panel->Request(
                    OpenMainCamera, [this] { MaskSwitchAccept(); }, nullptr);
            return;
        }
        if (isMasksActive.get()) {
            Log::Info("Thinking mask is active");
            // AR is left out so that the mask survives the switch: the AR branch destroys masks,
            // the plain one has them reapplied.
            OpenRecordingPanel(false, false, false, false);
        } else {
            Log::Info("ARSupported: " + Flag(ARSupported));
            OpenRecordingPanel(false, ARSupported, false, false);
        }
        return;
    }
    // Models placed in AR are destroyed by the move to the front camera, so the user is asked
    // first. No content and no follow-up action are passed; accepting just switches.
    if (activeARModels.get() > 0)
        ShowQPanelForSwithcingToMask(RecordingContent{}, true, nullptr);
    else
        OpenRecordingPanel(true, false, false, false);
}

void ModeController::ForceChangeCamera(bool ar) {
    // Switches without a question, so whatever the target mode cannot keep is removed here. For
    // example, from the front camera with ar true, masks and non-AR models go and the back camera
    // opens in AR.
    if (ar) {
        DestroyAllMasks.RaiseIfExists();
        DestroyAllNonARModels.RaiseIfExists();
    } else {
        DestroyAllARModels.RaiseIfExists();
    }
    OpenRecordingPanel(!frontCamera, ar, false, false);
}

void ModeController::ShowQPanelForSwithcingToMask(const RecordingContent& rc, bool front,
                                                  ContentAction onAccpt) {
    // Everything MaskSwitchAccept reads is stored before the panel is asked. Declining has no
    // callback: the stored values simply stay until the next question overwrites them.
    pendingRC = rc;
    pendingAction = std::move(onAccpt);
    requestedARmode = false;
    requestedFrontCamera = front;
    if (auto* panel = Velmorant::UI::UniversalQuestionPanel::Instance.get())
        panel->Request(
            front ? OpenAR : openMasksFromAR, [this] { MaskSwitchAccept(); }, nullptr);
}

void ModeController::MaskSwitchAccept() {
    OpenRecordingPanel(requestedFrontCamera, requestedARmode, false, false);
    // The mode is switched first, so the action finds the new camera state. The pending pair is
    // moved to locals and emptied before the action runs; if the action raises another question,
    // its values are not wiped afterwards.
    auto action = std::move(pendingAction);
    auto content = std::move(pendingRC);
    pendingAction = nullptr;
    pendingRC = RecordingContent{};
    if (action) action(content);
}

void ModeController::OpenPrevState() {
    if (lastPath.empty()) {
        // force is set because the mode asked for is the current one, which OpenRecordingPanel
        // would otherwise ignore.
        OpenRecordingPanel(frontCamera, arMode, false, true);
    } else if (lastTypeIsImage) {
        OpenPhotoForTracking(lastPath, lastOrientation);
    } else {
        // The rotation as reported: lastAngle is already normalised and would be turned again.
        OpenVideoForTracking(lastPath, lastReportedRotation_);
    }
}

// Turns the scene objects off but leaves frontCamera, arMode and lastPath alone; OpenPrevState
// relies on them to bring the same screen back.
void ModeController::HideRecordingPanel() {
    SetActive(complexRecordingPanel, false);
    SetActive(masksContollers, false);
    SetActive(visageStuff, false);
    SetActive(nonArCamera, false);
    if (object2dController) object2dController->gameObject().SetActive(false);
    if (sessionManager) sessionManager->Deactivate();
    SetActive(arSession, false);
    ComplexRecordingController::FilterSelected.RaiseIfExists(nullptr);
    if (bottomSlider) bottomSlider->ClearAll();
}

void ModeController::SetARSessionState(bool enable) {
    // Ignored outside AR mode. The front camera's face-tracking session is therefore unaffected,
    // since arMode is false there although a session runs.
    if (arMode && arSessionSelf) arSessionSelf->SetEnabled(enable);
}

bool ModeController::CanSpawnModelInNonAR() const {
    // False in one situation: the live back camera on a device with AR. There OnModelAdded has to
    // deal with the model by switching to AR.
    return !ARSupported || TrackingFromExternalMedia.get() || frontCamera;
}


bool ModeController::IsAnyObjectsInScene() {
    Log::Info("Masks active: " + Flag(isMasksActive.get()) +
              ", AR models: " + std::to_string(activeARModels.get()) +
              ", non-AR models: " + std::to_string(activeNoNArModels.get()));
    return isMasksActive.get() || activeARModels.get() > 0 || activeNoNArModels.get() > 0;
}

void ModeController::OnModelAdded(const RecordingContent& rc) {
    if (arMode) {
        ++activeARModels.get();
    } else if (CanSpawnModelInNonAR()) {
        ++activeNoNArModels.get();
    } else {
        // The live back camera without AR on a device with AR: switch to AR and hand the model on to
        // the AR placer, which this listener then counts in AR mode.
        RecordingContent content = rc;
        // Nothing is counted in this pass. The switch zeroes the counts and sets arMode, which is
        // certain here because this branch implies AR support; the event raised next re-enters
        // this method and makes the AR count 1. The copy keeps the content independent of the
        // caller's reference during the switch.
        OpenRecordingPanel(false, true, false, false);
        ComplexRecordingController::ModelSelectedForSpawn.RaiseIfExists(content);
    }
}

void ModeController::OnModelRemoved() {
    Log::Info("Model Removed received");
    // The current mode decides which count goes down, so a report arriving after a switch is
    // charged to the new mode.
    if (arMode)
        --activeARModels.get();
    else
        --activeNoNArModels.get();
    Log::Info("AR models: " + std::to_string(activeARModels.get()) +
              ", non-AR models: " + std::to_string(activeNoNArModels.get()));
    // Late reports for models destroyed in a switch can push a freshly zeroed count to -1. Without
    // this floor the next model would bring it to 0, and the camera button would not ask before
    // removing it.
    activeARModels.get() = std::max(0, activeARModels.get());
    activeNoNArModels.get() = std::max(0, activeNoNArModels.get());
}

void ModeController::OnMaskAdded() { isMasksActive.get() = true; }

void ModeController::OnMaskRemoved() {
    Log::Info("Mask Remove recieved");
    isMasksActive.get() = false;
}

// ---- upload results ----

void ModeController::UpdateUploader() {
    for (auto* handler : engine::GameObject::FindObjectsOfType<Backend::ObjectUploadingHandler>()) {
        // A failed upload is over too; it never hides a later one.
        if (!handler->IsRunning()) continue;
        // The first running upload found is followed and the search stops, so one upload at a time
        // reports here.
        SetUploader(handler);
        return;
    }
}

void ModeController::DropUploader() {
    if (currUploader) {
        currUploader->OnUploaded.Remove(this, &ModeController::CurrOnUploadedHandler);
        currUploader->OnError.Remove(this, &ModeController::CurrOnErrorHandler);
    }
    currUploader = nullptr;
}

void ModeController::SetUploader(Backend::ObjectUploadingHandler* uploader) {
    // Subscribed once: a later mode switch during the same upload adds nothing.
    if (uploader && currUploader.get() == uploader) return;
    // The old upload's listeners are removed while currUploader still names it; after the
    // assignment there would be no way to reach them.
    DropUploader();
    currUploader = uploader;
    if (!uploader) return;
    uploader->OnUploaded.Add(this, &ModeController::CurrOnUploadedHandler);
    uploader->OnError.Add(this, &ModeController::CurrOnErrorHandler);
}

void ModeController::CurrOnErrorHandler(const std::string&) {
    // The upload is over, so it is released before the message. The error text passed in is not
    // shown; the user sees a fixed one.
    DropUploader();
    if (errorUploading) errorUploading->ShowMessage(std::string("Error\nUpload failed"), true);
}

// Type "Mask", title "Fox" and album "Pets" give: Mask "Fox" Uploaded to "Pets" Album. A missing
// album leaves empty quotes. An unknown type gives an empty string, which the caller takes as
// nothing to show.
std::string ModeController::UploadMessage(const Backend::Object3d::UploadObjectSuccessResponse& response) {
    std::string type = response.Type;
    // The cast to unsigned char is required: std::tolower is undefined for a negative char, which
    // bytes beyond ASCII can be.
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string album = response.Album ? response.Album->Title : std::string();
    const std::string rest = "\"" + response.Title + "\" Uploaded to \"" + album + "\" Album";
    if (type == "media_3d") return "Model " + rest;
    if (type == "mask") return "Mask " + rest;
    if (type == "avatar") return rest;
    return {};
}

void ModeController::CurrOnUploadedHandler(const Backend::Object3d::UploadObjectSuccessResponse& response,
                                           FacebookInitializer::UploadMediaAccessType accessType) {
    DropUploader();
    // A response without a type ends here, after the upload is released: no message, no library
    // entry and no media event.
    if (response.Type.empty()) return;
    using MediaType = FacebookInitializer::UploadMediaType;
    std::string type = response.Type;
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string message = UploadMessage(response);
    if (!message.empty() && sucessUploadPanel) sucessUploadPanel->ShowMessage(message, true);
    // Only a decimal id names an item.
    RecordingContent content;
    // An id that does not parse only prevents the library entry; the success message and the media
    // event still go out.
    const auto id = ParseContentId(response.Id);
    if (id) content.id = std::to_string(*id);
    MediaType mediaType = MediaType::Model3d;
    if (type == "media_3d") {
        // A model uploaded as part of a mask is not added as an item of its own, though it is
        // still reported as a model below.
        if (id && !response.isMaskComponent) ObjectController::ForceAddModel(content);
    } else if (type == "mask") {
        if (id) ObjectController::ForceAddMask(content);
        mediaType = MediaType::Mask;
    } else if (type == "avatar") {
        if (id) ObjectController::ForceAddHead(content);
        mediaType = MediaType::Avatar;
    }
    // An unknown type also arrives here and is reported as Model3d, the starting value. The id is
    // sent as received, not in its parsed form.
    FacebookInitializer::FB_MediaUploaded.RaiseIfExists(mediaType, accessType, response.Id,
                                                        static_cast<float>(response.Price));
}
