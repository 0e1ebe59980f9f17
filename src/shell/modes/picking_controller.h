#pragma once
// The start panel: the switch between face masks (front camera) and AR objects (back camera with
// AR) over the mode hub, the AR support check, the mask builder's and the 3D-sticker upload's
// entries, and media picked from the device camera or a picker for the editor.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/per_run.h"
#include "engine/core/routine.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/selectable.h"
#include "hub/picking_hub.h"

namespace Backend {
class AccountControll;
struct UserProfile;
}  // namespace Backend
namespace engine {
class VideoPlayer;
}
namespace platform::ar {
class ARSession;
}
namespace platform::camera {
struct CaptureAnswer;
}
class ARMasksToogle;
class ComingSoonUiController;
class SignInPanleControll;
class SignInSwitch;

class PickingController : public PickingHub {
public:
    // The picker's orientation of a picked image.
    enum class ImageOrientation { Up = 0, Down = 1, Left = 2, Right = 3, UpMirrored = 4, DownMirrored = 5,
                                  LeftMirrored = 6, RightMirrored = 7 };

    static constexpr const char* kARUnsupported = "Sorry your phone does not support ARCore.";
    static constexpr const char* kSignInMessage = "Please Sign In so we can save your\n3D model to your account.";
    static constexpr double kPermissionRetrySeconds = 1;

    // Bound at start; any may be unset.
    engine::Ref<engine::Button> getFromGalleryVideoButton;
    engine::Ref<engine::Button> trackerFromGalleryPhotoButton;
    engine::Ref<engine::Button> getFromCameraVideoButton;
    engine::Ref<engine::Button> getFromARVideoButton;
    engine::Ref<engine::Button> upload3DStickerButton;
    engine::Ref<engine::Button> MaskBuilderButton;

    std::string upload3DStickerSceneName;
    engine::Ref<engine::GameObject> panelPicking;
    // Unset: the mode hub's current session (the hub replaces it on every switch into AR).
    engine::Ref<platform::ar::ARSession> arSession;
    engine::Ref<ComingSoonUiController> comingSoonUiController;
    engine::Ref<engine::GameObject> nonArLight;
    engine::Ref<ARMasksToogle> armt;
    engine::Ref<engine::GameObject> maskBuilderObj, FaceMasksObj, maskBuilderCamera;
    engine::Ref<Backend::AccountControll> aControll;
    engine::Ref<SignInPanleControll> signInPanel;
    engine::Ref<engine::GameObject> activateProfilePanel;
    engine::Ref<SignInSwitch> signInSwitch;
    engine::Ref<engine::GameObject> ARcheckStuff;  // shown while AR support is tested
    engine::Ref<engine::GameObject> FiltersController;
    engine::Ref<engine::Texture2D> dTex;
    engine::Ref<engine::VideoPlayer> vPlayer;

    void Start() override;
    void Update() override;

    // AR is on: the mode hub's mode, which other screens switch too; the panel's own flag
    // without a hub.
    bool isInAR() const override;
    // Set by either AR check; never cleared.
    bool isArSupported() const override { return arSupported_; }
    bool GetARMode() const { return isInAR(); }
    bool GetARStatus() const { return isArSupported(); }

    // Masks (false) or AR (true); nothing when already in that mode.
    void setMode(bool ar) override;
    void CloseMasksAndAR();
    // AR at once when support is known, else after the full check (which waits for an install).
    void OpenAR();
    // Face masks once the camera and the microphone are allowed.
    void OpenMasks();
    void OpenMaskBuilder();
    void ShowPickingPanel();
    void HidePickingPanel();

    // Picks, each after its permissions are all granted; a new pick stops the one waiting.
    void PickFromGallery();
    void PickFBX();
    void PickPhotoFromCamera();
    void PickVideoFromCamera();
    void PickFromGalleryForTracking() {}
    void StartFBXEditing(const std::string&) {}

    // Opens a picked file in the editor by its kind; an unknown kind is ignored.
    void StartPostprocess(const std::string& path);
    // A picked image with the picker's orientation; a GIF goes to the GIF editor.
    void ImageSelectedHandler(const std::string& path, ImageOrientation orientation);
    // The device camera's answer: its URI is resolved into a received copy before editing.
    void CameraAnswerHandler(const platform::camera::CaptureAnswer& answer);

    void Upload3DStickerClickHandler();
    void LoggedIn();
    void CheckProfileAndOpenScene(const Backend::UserProfile& profile);
    // The companion application's token; never logged.
    void AuthTokenReceivedHandler(const std::string& token);
    void AuthTokenErrorHandler(const std::string& error);

    // Loads the scene "main" anew.
    void CloseRecording();
    // Copies the player's current frame into dTex.
    void VPlayer_frameReady(engine::VideoPlayer* source, int64_t frameIdx);

    // An upright copy, the caller's; an unknown orientation is handled as Up (logged).
    static engine::Texture2D& RotateTexture(const engine::Texture2D& image, ImageOrientation orientation);
    // Loads with the orientation-correcting loader and opens the editor; a picture that does not
    // decode shows a message instead.
    static void SetTextureFromNative(const std::string& path);

    std::string typeName() const override { return "PickingController"; }

private:
    engine::Routine SilentARCheck();
    engine::Routine FullARCheck();
    engine::Routine RequestPermissions(std::vector<std::string> permissions, std::function<void()> action);
    void StartPermissionRequest(std::vector<std::string> permissions, std::function<void()> action);
    void ResetARSession();
    void MasksAllowed();
    void EnterARMode();
    void CaptureWithCamera(bool video);
    void FetchProfileAndOpenScene();
    void ShowSignInPanel();

    // The mobile services are initialised once per run.
    static inline engine::PerRun<bool> mobileServicesInitialised;

    bool inAR_ = false;
    bool arSupported_ = false;
    engine::RoutineHandle permissionRequest_;
};
