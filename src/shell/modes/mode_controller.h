#pragma once
// The camera-screen mode hub: which camera is live (front or back), which tracking back-end serves
// it, and whether AR is on. It counts the masks and models the user has placed, asks before a switch
// would throw them away, drops camera-button presses that come too fast, and owns the static events
// through which other screens ask it to switch or through which it tells them to clear content.

#include <functional>
#include <string>

#include "arworld/ar_session_behaviour.h"
#include "backend/uploads/object_uploading_handler.h"
#include "arworld/arkit_session_manaher.h"
#include "arworld/object_placing_in_2d_manager.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/per_run.h"
#include "engine/gui/selectable.h"
#include "facetracking/tracker/tracker_basic.h"
#include "backend/records/recording_content.h"
#include "hub/image_orientation.h"
#include "hub/mode_hub.h"

class ErrorMessageController;
class bottomSLiderController;
class StoragePermissionController;

namespace engine {
class Texture2D;
class VideoPlayer;
}  // namespace engine

class ModeController : public ModeHub {
public:
    // Set when created; reads as none once destroyed.
    static inline engine::Ref<ModeController> Instance;

    // Scene settings; any may be unset.
    engine::Ref<engine::GameObject> complexRecordingPanel;
    engine::Ref<engine::Button> changeCameraB;
    engine::Ref<engine::GameObject> masksContollers;
    engine::Ref<ObjectPlacingIn2DManager> object2dController;
    engine::Ref<engine::GameObject> visageStuff;
    engine::Ref<engine::GameObject> nonArCamera;
    engine::Ref<FaceTracker::TrackerBasic> tracker;
    engine::Ref<engine::GameObject> arSession;
    engine::Ref<ARSessionBehaviour> arSessionSelf;
    engine::Ref<engine::GameObject> arSessionTemplate;  // a fresh AR session object, kept inactive
    engine::Ref<ARKitSessionManaher> sessionManager;
    engine::Ref<engine::GameObject> arInstanceC;  // the AR placer's object
    engine::Ref<engine::GameObject> nonArLight;
    engine::Ref<engine::Button> PickFromGallery;  // opens the gallery for tracking a photo or video
    engine::Ref<bottomSLiderController> bottomSlider;  // the carousel: built on each switch, emptied on hiding

    // The upload being reported on, and the two upload pop-ups.
    engine::Ref<Backend::ObjectUploadingHandler> currUploader;
    engine::Ref<ErrorMessageController> sucessUploadPanel;
    engine::Ref<ErrorMessageController> errorUploading;

    // Question texts.
    std::string openMasksFromAR = "Masks work without AR. Switch off AR? Placed objects will be removed.";
    std::string OpenAR = "Switch to the front camera? Placed objects will be removed.";
    std::string OpenMainCamera = "Switch to the back camera? Placed objects will be removed.";
    std::string RequestAvatarHeadBuilderText;

    // Flags.
    bool ARSupported = false;
    bool ARKitFaceSupported = false;
    bool frontCamera = true;
    bool arMode = false;

    // The question being asked: the mode to switch to and what to do with which content after it.
    bool requestedFrontCamera = false;
    bool requestedARmode = false;
    RecordingContent pendingRC;
    ContentAction pendingAction;

    // Last gallery medium; empty path when the live camera is up.
    std::string lastPath;
    ImageOrientation lastOrientation = ImageOrientation::Up;
    bool lastTypeIsImage = true;
    int lastAngle = 0;

    // Gallery video playback: the player (its render texture carries the frames), the copy handed
    // to the tracker, the tracked angle and whether the next frame is the first.
    engine::Ref<engine::VideoPlayer> vPlayer;
    engine::Ref<engine::Texture2D> dTex;
    int vangle = 0;
    bool firstFrame = true;
    engine::Ref<StoragePermissionController> storagePermission;

    // The editors' objects.
    engine::Ref<engine::GameObject> maskBuilderObj;
    engine::Ref<engine::GameObject> FaceMasksObj;
    engine::Ref<engine::GameObject> maskBuilderCamera;
    engine::Ref<engine::GameObject> maskBuilderItem;
    engine::Ref<engine::GameObject> postprocessItem;
    engine::Ref<engine::GameObject> PostProcessCamera;
    engine::Ref<engine::GameObject> PostprocessCamera2;
    // How the mask builder opens on a new empty mask and how the avatar builder opens; unset opens
    // nothing beyond the objects above.
    struct EditorHooks {
        std::function<void()> openNewMask;
        std::function<void()> openAvatarBuilder;
    } editors;

    static constexpr double kCameraButtonGuard = 1.5;
    // How long a mask chosen during a switch waits for the face-mask engine to come on.
    static constexpr double kMaskEngineWait = 5.0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void OpenRecordingPanel(bool openForFrontCamera, bool openWithAR, bool clearLoadedData, bool force) override;
    // Runs `action` once the face-mask engine's objects are on, at once when they are (or are not
    // set): a switch from AR turns them on only after its cover. Dropped with a warning when they
    // stay off for kMaskEngineWait seconds.
    void WhenMasksOn(std::function<void()> action) override;
    void RequestChangeCamera();
    void ForceChangeCamera(bool ar);
    void ShowQPanelForSwithcingToMask(const RecordingContent& rc, bool front, ContentAction onAccpt);
    void MaskSwitchAccept();
    void OpenPrevState();
    void HideRecordingPanel();
    void SetARSessionState(bool enable);
    // The mask builder's on-face preview: live face tracking on the front camera while it is open.
    void OpenMaskBuilderPreview() override;
    void CloseMaskBuilderPreview() override;

    // Gallery media tracked instead of the camera.
    void OpenRecordingPanelForMedia();
    void GetMediaAction();
    void MediaFromGalleryReceived(const std::string& path);
    // The still is loaded first; the mode changes only once it has loaded.
    void OpenPhotoForTracking(const std::string& path, ImageOrientation orientation);
    void OpenVideoForTracking(const std::string& path, int angle);
    void VPlayer_frameReady(engine::VideoPlayer* source, int64_t frameIdx);

    // Editors in place of the camera screen.
    void RequestOpenMaskBuilder();
    void OpenMaskBuilder();
    void CloseMaskBuilder();
    void RequestAvatarHeadBuilder();
    void OpenAvatarHeadBuilder();
    // Opens the editor on a photo, video or GIF; a file of another kind, or a photo that does not
    // load, shows an error and leaves the camera screen as it was, opening the default camera when
    // none has opened yet (a hand-over held through the first start's onboarding).
    void StartPostprocess(const std::string& path);
    // The photo turned upright into the editor; false, with an error shown, when it does not load.
    static bool SetTextureFromNative(const std::string& path);
    void ClosePostprocess();

    bool CanSpawnModelInNonAR() const override;
    static bool IsAnyObjectsInScene();
    bool IsFrontCamera() const override { return frontCamera; }
    bool IsARmode() const override { return arMode; }
    bool isARkitFacesActive() const { return isARKitFacesActive.get(); }
    bool IsARKitFaceSupported() const override { return ARKitFaceSupported; }

    // Upload results: the first running upload is listened to, once, until it ends.
    void UpdateUploader();
    void SetUploader(Backend::ObjectUploadingHandler* uploader);
    void CurrOnUploadedHandler(const Backend::Object3d::UploadObjectSuccessResponse& response,
                               FacebookInitializer::UploadMediaAccessType accessType);
    void CurrOnErrorHandler(const std::string& message);
    // "Mask \"T\" Uploaded to \"A\" Album", "Model ..." or, for an avatar, without the first word;
    // empty for other kinds.
    static std::string UploadMessage(const Backend::Object3d::UploadObjectSuccessResponse& response);

    void OnModelAdded(const RecordingContent& rc);
    void OnModelRemoved();
    void OnMaskAdded();
    void OnMaskRemoved();

private:
    void BindGalleryButton();
    bool MasksOn() const;
    engine::Routine RunWhenMasksOn(std::function<void()> action);
    engine::Routine openVisageWithDelay(bool fromAR);
    engine::Routine openVisageWithDelayForMainCamera(bool fromAR, bool HasActivrMasks);
    engine::Routine ReinitMasks();
    void SetARSessionActive(bool active);
    void RecreateARSession();
    void ShowCameraObjects(bool frontFacing);
    void DropUploader();

    engine::Routine OpenPhotoWithDelay(std::string path);
    engine::Routine OpenVideoWithDelay(std::string path);
    engine::Routine LoadImageForTracking(std::string path, ImageOrientation orientation, int request);
    engine::Routine HideLoadingAfter(double seconds, int request);
    void ShowExternalMediaObjects(bool placerLast);
    void OnVideoError(const std::string& message);
    void StopVideoPlayer();
    void KeepCameraScreen();

    bool screenOpened_ = false;  // a camera or a gallery medium has been shown
    int mediaRequest_ = 0;  // the latest gallery opening; an older one that finishes later is dropped
    bool liveFrontBeforeVideo_ = true;
    bool liveARBeforeVideo_ = false;
    int lastReportedRotation_ = 0;
};
