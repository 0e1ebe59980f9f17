#pragma once
// The face-tracker driver: each frame it reduces the camera picture (or an external picture) to a
// one-channel texture, hands it to the native face-tracking library and publishes, per face slot
// 0..3, whether a face is tracked there and its 23 action-unit values.

#include <array>
#include <string>
#include <vector>

#include "ui/layout/orientation_notifier.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "platform/camera/camera_texture.h"

namespace FaceTracker {

struct TrackerData {
    engine::Ref<engine::Camera> ObjectsCamera;
    std::string ConfigFileEditor, ConfigFileIOS, ConfigFileIOSnoVNN;  // other platforms; not read
    std::string ConfigFileAndroid;
    static constexpr int MAX_FACES = 4;
    std::array<int, MAX_FACES> TrackerStatus{};
    engine::Ref<engine::Material> CameraViewMaterial;
    bool isMirrored = true;
    int camDeviceId = 0;
    bool CamDeviceOrientationFront = true;
    int defaultCameraWidthEditor = 800, defaultCameraHeightEditor = 600;
    int defaultCameraWidth = 1080, defaultCameraHeight = 1920;
    int ImageWidth = 1080, ImageHeight = 1920;  // only their ratio is used
    int TexWidth = 1080, TexHeight = 1920;
    engine::Ref<engine::Material> RGB2GrayMat;
    engine::Ref<engine::Button> ChangeCameraBtn;
    engine::Ref<engine::GameObject> WaitingPanel;
    int rotationAngle = 0;
};

class TrackerBasic : public engine::Component {
public:
    static constexpr double OkDeltaTime = 0.06;
    static constexpr double FramerateTimeout = 2.0;
    static constexpr int StartTrackerWidth = 640;
    static constexpr int RequestedFrameRate = 60;
    static constexpr int ActionUnitCount = 23;
    // The tracker's data files, copied from the package into the persistent data folder.
    static const std::vector<std::string>& DataFiles();

    // Raised every frame for each slot: updated (then its action units) or stopped tracking.
    static inline engine::StaticEvent<int> OnFaceUpdated{true};
    static inline engine::StaticEvent<int, const std::vector<float>&> OnActionUnits{true};
    static inline engine::StaticEvent<int> OnFaceStopTracking{true};
    static inline engine::StaticEvent<> OnOpenCamera{true};

    TrackerData Data;
    bool debugEnabled = true;
    engine::Ref<engine::RawImage> debugRI;
    bool isCVUsed = false;  // the alternative frame path is not built
    bool deviceIniting = false;
    bool trackerInited = false;
    bool isTracking = false;
    VisageDeviceOrientation currentOrientation = VisageDeviceOrientation::Portrait;
    bool isCurrentCameraFrontFacing = false;
    bool doSetupMainCamera = true;
    bool camInited = false;
    engine::Ref<engine::Texture2D> trackerTexture;  // one 8-bit channel
    engine::Ref<engine::Texture> CamTexture;
    bool isFramerateOk = true;
    double framerateHandlerStartTime = 0;
    engine::Ref<platform::camera::CameraTexture> device;
    bool requestdOrientationFront = true;
    bool camPermisiionIsChecking = false;
    bool masksEnabled = false;
    bool ImageFromGallery = false;
    int imageRotation = 0;
    // Down-scale divisor 3, 4 or 5, capped for each frame so that the picture keeps minTrackerSide.
    float trackerTextureDFactor = 3;
    // Shortest side of the tracker picture whatever the divisor (unless the frame is smaller): a
    // face of 5% of it is 36 pixels wide, enough for the cascade and its eye and face checks (at 24,
    // the cascade's smallest window, they find it only some of the time).
    int minTrackerSide = 720;
    // The same for a frame with fewer than minTrackerSide pixels on its shorter side.
    int minSmallFrameTrackerSide = 480;
    bool isStoping = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void EnableCamera();
    void ChangeCamera(bool front);
    void DisableCamera();
    // An external still image or video frame becomes the input; the driver owns it from now on.
    void LoadTexture(engine::Texture* texture, int angle, bool video);
    void UpdateTexture(engine::Texture* texture, int angle);
    void ReinitTracker(const std::string& configName);
    void EnableMasks(bool enable) { masksEnabled = enable; }
    bool IsTrackerReady();
    bool IsMirroredCamera() const { return isCurrentCameraFrontFacing; }
    bool IsMirrored() const;
    // The picture is mirrored for display and tracking: the setting, for the front camera and for
    // external pictures; a rear camera's picture never is.
    bool NeedApplyMirroring() const { return Data.isMirrored && (ImageFromGallery || isCurrentCameraFrontFacing); }
    int GetPreviewFinaleAngle() const { return NormalizeAngle(-Data.rotationAngle); }
    int GetShaderFinaleAngle() const { return GetPreviewFinaleAngle(); }
    int GetCVPreviewFinaleAngle() const { return GetPreviewFinaleAngle(); }
    static int NormalizeAngle(int angle);
    int GetCurrOrientationAngle() const;
    int GetCurrCVOrientationAngle() const;
    void ChangeRes();
    void switchOpenCV();
    void switchCVBlocker(bool value) { cvBlocker_ = value; }
    void setCompressionSteps(int steps) { compressionSteps_ = steps; }
    int compressionSteps() const { return compressionSteps_; }

    // False, with an error logged, when the library did not load or did not start with the
    // configuration (trackerInited, and so IsTrackerReady, then stay false).
    bool InitializeTracker(const std::string& configPath);
    void InitializeTextures();
    void CloseCamera();

    std::unique_ptr<Component> Clone() const override { return nullptr; }

private:
    engine::Routine OpenCamera();
    engine::Routine AskMicrophonePermission();
    void CopyDataFiles();
    void DestroyFrameTexture();
    void DestroyTrackerTexture();
    void WatchFrameTime();
    void RaiseFaceEvents();

    bool created_ = false;
    bool firstEnableDone_ = false;
    bool resolutionFlag_ = false;
    bool cvBlocker_ = false;
    int compressionSteps_ = 1;
    std::vector<float> actionUnits_ = std::vector<float>(ActionUnitCount);
};

}  // namespace FaceTracker
