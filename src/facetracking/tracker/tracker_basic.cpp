#include "facetracking/tracker/tracker_basic.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/shader.h"
#include "engine/math/mathf.h"
#include "facetracking/tracker/camera_request.h"
#include "facetracking/tracker/grey_conversion.h"
#include "facetracking/tracker/visage_native.h"
#include "platform/facetracker/face_tracker_abi.h"
#include "platform/camera/camera_system.h"
#include "ui/core/coroutine_executor.h"

using engine::Log;
namespace camera = platform::camera;

namespace FaceTracker {
namespace {
bool IsLandscape(VisageDeviceOrientation o) {
    return o == VisageDeviceOrientation::LandscapeLeft || o == VisageDeviceOrientation::LandscapeRight;
}

// The divisor actually used for a frame: at most `factor`, and small enough that the tracker
// picture's shorter side keeps minSide pixels; a frame with fewer keeps smallMinSide (or its own, if
// smaller still).
float TrackerDivisor(int width, int height, float factor, int minSide, int smallMinSide) {
    // A 1080 x 1920 frame has a limit of 1080 / 720 = 1.5, so a factor of 3 becomes 1.5. A 480 x
    // 640 frame is under minSide, keeps 480 and gets 1. A shorter side of 360 would give 0.75,
    // which the final max raises to 1, so a frame is never enlarged.
    const int shorter = std::min(width, height);
    const int keep = shorter >= minSide ? minSide : smallMinSide;
    const float limit = static_cast<float>(shorter) / static_cast<float>(std::max(1, keep));
    return std::max(1.0f, std::min(factor, limit));
}

// w / f in single precision, truncated, raised by one when odd.
int EvenDivided(int size, float factor) {
    // For example 1000 / 3 truncates to 333 and becomes 334.
    int v = static_cast<int>(static_cast<float>(size) / factor);
    return v % 2 ? v + 1 : v;
}

engine::Texture2D& NewTrackerTexture(int width, int height) {
    return engine::AssetStore::Create<engine::Texture2D>(width, height, engine::TextureFormat::R8);
}

// True when `path` holds exactly `bytes`: a data file an earlier start installed, left as it is.
bool Holds(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) != bytes.size() || ec) return false;
    auto installed = engine::files::ReadFile(path);
    return installed && *installed == bytes;
}
}  // namespace

// The list serves two purposes: CopyDataFiles copies what it names, and ReinitTracker accepts
// configuration names from it. It is built on first use and then shared.
const std::vector<std::string>& TrackerBasic::DataFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> f = {
            "candide3.fdp", "candide3.wfm", "jk_300.fdp", "jk_300_backup.wfm", "jk300_026_LIPS_LARGER.wfm",
            "M1.cfg", "M2.cfg", "M3.cfg", "RC-1.cfg", "RC-1F.cfg", "RC-2.cfg", "RC-2F.cfg", "Head Tracker.cfg", "Gestures Tracker.cfg",
            "Facial Features Tracker - High.cfg", "Facial Features Tracker - Ultra.cfg", "Low-noVNN.cfg",
            "Low-VNN.cfg", "High-noVNN.cfg", "ios-High-VNN.cfg", "High-VNN.cfg", "Merged-noVNN.cfg",
            "Merged-VNN.cfg", "Face Detector.cfg", "bdtsdata/FF/ff.dat", "bdtsdata/LBF/lv"};
        for (int i = 0; i <= 4; ++i) f.push_back("bdtsdata/LBF/vfadata/ad/ad" + std::to_string(i) + ".lbf");
        for (const char* n : {"ae.bin", "ae.tflite", "regressor.lbf"}) f.push_back(std::string("bdtsdata/LBF/vfadata/ad/") + n);
        for (int i = 0; i <= 6; ++i) f.push_back("bdtsdata/LBF/vfadata/ed/ed" + std::to_string(i) + ".lbf");
        for (const char* n :
             {"bdtsdata/LBF/vfadata/gd/gd.lbf", "bdtsdata/NN/fa.lbf", "bdtsdata/NN/fc.lbf", "bdtsdata/NN/fr.bin",
              "bdtsdata/NN/fr.tflite", "bdtsdata/NN/pr.bin", "bdtsdata/NN/pr.tflite", "bdtsdata/NN/is.bin",
              "bdtsdata/NN/model.bin", "bdtsdata/NN/model.tflite", "bdtsdata/NN/vnn/init_shape.bin",
              "bdtsdata/NN/vnn/landmarks.bin", "bdtsdata/NN/vnn/mean_image.bin", "bdtsdata/NN/vnn/std_dev_image.bin",
              "bdtsdata/NN/vnn/d1a.bin", "bdtsdata/NN/vnn/d1a.tflite", "bdtsdata/NN/vnn/d1d.bin",
              "bdtsdata/NN/vnn/d1d.tflite", "bdtsdata/NN/vnn/d1y.bin", "bdtsdata/NN/vnn/d1y.tflite",
              "bdtsdata/NN/vnn/d2.bin", "bdtsdata/NN/vnn/d2.tflite", "bdtsdata/LBF/ye/lp11.bdf", "bdtsdata/LBF/ye/W",
              "bdtsdata/LBF/ye/landmarks.txt", "NeuralNet.cfg"})
            f.push_back(n);
        return f;
    }();
    return files;
}

// The files must be in place before OnEnable starts the tracker with a path in the persistent
// folder. created_ is set last, and ReinitTracker does nothing until then.
void TrackerBasic::Awake() {
    CopyDataFiles();
    created_ = true;
}

void TrackerBasic::CopyDataFiles() {
    const auto persistent = engine::Paths::persistentDataPath();
    engine::files::CreateFolders(persistent);
    const auto package = engine::Paths::streamingAssetsPath() / "Visage Tracker";
    for (const auto& name : DataFiles()) {
        auto bytes = engine::files::ReadFile(package / name);
        if (!bytes) continue;  // not in this package
        auto target = persistent / name;
        if (Holds(target, *bytes)) continue;
        engine::files::CreateFolders(target.parent_path());
        std::string error;
        if (!engine::files::WriteFileAtomic(target, *bytes, &error)) Log::Warning("Visage Tracker: " + error);
    }
}

// Does its work on the first enabling only; later ones neither restart the tracker nor reopen the
// camera that OnDisable closed.
void TrackerBasic::OnEnable() {
    if (firstEnableDone_) return;
    firstEnableDone_ = true;
    // Divided as floats, since integer division would give 0 for a portrait size. With 1080 x 1920
    // the ratio is 0.5625 and the height 640 / 0.5625, rounded to 1138. InitializeTextures later
    // replaces this first texture with one fitted to the frame.
    float ratio = static_cast<float>(Data.ImageWidth) / static_cast<float>(Data.ImageHeight);
    int height = engine::Mathf::RoundToInt(static_cast<float>(StartTrackerWidth) / ratio);
    trackerTexture = &NewTrackerTexture(StartTrackerWidth, height);
    trackerInited = InitializeTracker((engine::Paths::persistentDataPath() / Data.ConfigFileAndroid).string());
    if (auto* executor = Executor::CoroutineExecutor::Instance()) executor->Execute(AskMicrophonePermission());
}

// Only puts the question to the user; the answer ends the wait but is not kept, and tracking does
// not depend on it.
engine::Routine TrackerBasic::AskMicrophonePermission() {
    if (camera::Permission::HasUserAuthorizedPermission(camera::Permission::kMicrophone)) co_return;
    // The answer may come after this routine is gone; it writes to shared state only.
    auto answered = std::make_shared<bool>(false);
    camera::Permission::RequestUserPermission(camera::Permission::kMicrophone, [answered](bool) { *answered = true; });
    co_await engine::WaitUntil{[answered] { return *answered; }};
}

bool TrackerBasic::InitializeTracker(const std::string& configPath) {
    Log::Info("Visage Tracker: Initializing tracker with config: '" + configPath + "'");
    if (Data.CameraViewMaterial) Data.CameraViewMaterial->SetShader(engine::Shader::Find("Unlit/Texture"));
    auto& native = VisageNative::Library();
    // Success is judged by the status query below, not by a result of this call.
    native.InitTracker(configPath.c_str(), TrackerData::MAX_FACES);
    // A library that did not load leaves the statuses as they are: not ready.
    std::array<int, TrackerData::MAX_FACES> status;
    status.fill(platform::facetracker::kStatusNotReady);
    native.GetTrackerStatus(status.data());
    // Slot 0 speaks for the whole tracker here; the other slots are not examined.
    if (status[0] == platform::facetracker::kStatusNotReady) {
        Log::Error("Visage Tracker: the tracker did not start with '" + configPath + "'; face tracking is off");
        return false;
    }
    return true;
}

// Switches the tracker to another configuration; an empty name means the configured one. An
// unknown name leaves the running tracker untouched.
void TrackerBasic::ReinitTracker(const std::string& configName) {
    if (!created_) return;
    std::string name = configName.empty() ? Data.ConfigFileAndroid : configName;
    // Only a known configuration file of the data folder; the name never leaves it.
    bool known = false;
    for (const auto& file : DataFiles())
        if (file == name && file.find('/') == std::string::npos && file.ends_with(".cfg")) known = true;
    // The configured file is accepted even when DataFiles does not list it.
    if (!known && name != Data.ConfigFileAndroid) {
        Log::Error("Visage Tracker: unknown configuration '" + name + "'");
        return;
    }
    // The old tracker is released before the new one starts, so a failed start leaves no tracker
    // at all and does not return to the previous configuration.
    if (trackerInited) VisageNative::Library().ReleaseTracker();
    trackerInited = InitializeTracker((engine::Paths::persistentDataPath() / name).string());
    // Update returns before RaiseFaceEvents while trackerInited is false, so listeners would not
    // learn from it that the faces are gone. The statuses are cleared only after the loop has read
    // them.
    if (!trackerInited) {
        // Faces tracked before are gone with the old tracker.
        for (int i = 0; i < TrackerData::MAX_FACES; ++i) {
            if (Data.TrackerStatus[static_cast<size_t>(i)] == 1) OnFaceStopTracking->Raise(i);
        }
        Data.TrackerStatus.fill(0);
    }
}

// Leaves external-picture mode but does not open a camera. After LoadTexture it must come before
// ChangeCamera, because OpenCamera gives up while ImageFromGallery is set.
void TrackerBasic::EnableCamera() {
    ImageFromGallery = false;
    imageRotation = 0;
    DestroyFrameTexture();
}

void TrackerBasic::ChangeCamera(bool front) {
    // Stored before the routine starts. If an earlier opening is still waiting for permission, the
    // new routine ends at once and the waiting one picks its device by this latest value.
    requestdOrientationFront = front;
    StartRoutine(OpenCamera());
}

void TrackerBasic::DisableCamera() { CloseCamera(); }

// Opens the wanted camera in steps: permission, stopping the old device, choosing a new one,
// playing it, then publishing it as CamTexture. Each early exit leaves the flags so that a later
// call can try again.
engine::Routine TrackerBasic::OpenCamera() {
    if (ImageFromGallery) co_return;
    camInited = false;
    if (camPermisiionIsChecking) co_return;
    camPermisiionIsChecking = true;
    struct Answer {
        bool answered = false, granted = false;
    };
    // Shared with the callback, which may run after this routine has ended.
    auto answer = std::make_shared<Answer>();
    if (camera::Permission::HasUserAuthorizedPermission(camera::Permission::kCamera)) {
        answer->answered = answer->granted = true;
    } else {
        camera::Permission::RequestUserPermission(camera::Permission::kCamera, [answer](bool ok) {
            answer->answered = true;
            answer->granted = ok;
        });
        co_await engine::WaitUntil{[answer] { return answer->answered; }};
    }
    bool granted = answer->granted;
    // Whatever the answer, a later opening may ask again.
    camPermisiionIsChecking = false;
    if (!granted) {
        Log::Error("User did not grant camera permissions");
        co_return;
    }
    if (deviceIniting) co_return;
    Log::Info("opening camera");
    if (device && device->isPlaying()) {
        Log::Info("device is running");
        device->Stop();
    }
    std::vector<camera::CameraDevice> matching;
    for (const auto& d : camera::CameraSystem::devices())
        if (d.isFrontFacing == requestdOrientationFront) matching.push_back(d);
    Log::Info("devices: " + std::to_string(matching.size()));
    if (matching.empty()) {
        Log::Error("No camera device faces the wanted way");
        co_return;
    }
    Log::Info("Device: " + matching.front().name);
    // Drops the old frame before the new camera is created. If the new one then fails to start,
    // CamTexture stays empty and Update just logs and returns.
    DestroyFrameTexture();
    deviceIniting = true;
    // Frames of the screen's shape, which a phone held sideways keeps (its screen stays portrait): the
    // picture is turned for it by the tracker's rotation and the picture quad.
    const camera::FrameSize request = CameraRequestSize(Data.defaultCameraWidth, Data.defaultCameraHeight,
                                                        engine::Screen::width(), engine::Screen::height());
    auto& live = engine::AssetStore::Create<camera::CameraTexture>(matching.front().name, request.width,
                                                                   request.height, RequestedFrameRate);
    std::string error;
    if (!live.Play(&error)) {
        // Cleared on failure too, or every later opening would stop at the deviceIniting check.
        // The new texture is not yet held by any member, so it has to be destroyed here.
        deviceIniting = false;
        Log::Error("Camera could not start: " + error);
        engine::Object::Destroy(&live);
        co_return;
    }
    Log::Info("preview resolution: (" + std::to_string(live.width()) + ", " + std::to_string(live.height()) + ")");
    // Both references name the same object: device is used to query and stop the camera,
    // CamTexture is the input Update reads whatever its source. DestroyFrameTexture therefore
    // resets both.
    device = &live;
    CamTexture = engine::Ref<engine::Texture>(&live);
    isStoping = false;
    deviceIniting = false;
    Log::Info("Started camera preview with resolution " + std::to_string(live.width()) + "x" +
              std::to_string(live.height()));
    isCurrentCameraFrontFacing = matching.front().isFrontFacing;
    doSetupMainCamera = true;
    Data.isMirrored = true;
}

void TrackerBasic::LoadTexture(engine::Texture* texture, int angle, bool) {
    Data.isMirrored = true;
    if (texture) Log::Info("Texture: " + std::to_string(texture->width()) + " " + std::to_string(texture->height()));
    // Loading the texture that is already current must not destroy it. A different one replaces
    // and destroys the old input, a camera texture included.
    if (CamTexture.get() != texture) DestroyFrameTexture();
    CamTexture = texture;
    ImageFromGallery = true;
    imageRotation = angle;
    // Makes Update rebuild the tracker texture for this picture's size and angle.
    camInited = false;
    Log::Info("Image angle: " + std::to_string(angle));
}

// Unlike LoadTexture, keeps camInited and the stored angle, so the tracker texture stays as it
// was. This suits successive frames of one size and angle.
void TrackerBasic::UpdateTexture(engine::Texture* texture, int) {
    Data.isMirrored = true;
    if (CamTexture.get() != texture) DestroyFrameTexture();
    CamTexture = texture;
}

// Also refreshes isTracking, so calling it changes state.
bool TrackerBasic::IsTrackerReady() {
    isTracking = camInited && trackerInited;
    return isTracking;
}

// Covers the camera only: for an external picture NeedApplyMirroring is the test that counts, as
// it does not ask which camera was last used.
bool TrackerBasic::IsMirrored() const {
    Log::Info(std::string("Camera Mirrored - ") + (isCurrentCameraFrontFacing ? "True" : "False") +
              "; Is Mirrored settings - " + (Data.isMirrored ? "True" : "False"));
    return isCurrentCameraFrontFacing && Data.isMirrored;
}

// Adds one full turn at most, so the angle must be at least -360 for a result in 0..359: -90 gives
// 270, -360 gives 0 and 450 gives 90.
int TrackerBasic::NormalizeAngle(int angle) {
    if (angle < 0) angle += 360;
    return angle % 360;
}

int TrackerBasic::GetCurrOrientationAngle() const {
    switch (currentOrientation) {
        case VisageDeviceOrientation::Portrait: return 0;
        case VisageDeviceOrientation::LandscapeRight: return isCurrentCameraFrontFacing ? 90 : -90;
        case VisageDeviceOrientation::PortraitUpsideDown: return 180;
        case VisageDeviceOrientation::LandscapeLeft: return isCurrentCameraFrontFacing ? -90 : 90;
    }
    throw std::out_of_range("device orientation");
}

// The sideways angles have the opposite sign to those of GetCurrOrientationAngle; the two upright
// ones are the same.
int TrackerBasic::GetCurrCVOrientationAngle() const {
    switch (currentOrientation) {
        case VisageDeviceOrientation::Portrait: return 0;
        case VisageDeviceOrientation::LandscapeRight: return isCurrentCameraFrontFacing ? -90 : 90;
        case VisageDeviceOrientation::PortraitUpsideDown: return 180;
        case VisageDeviceOrientation::LandscapeLeft: return isCurrentCameraFrontFacing ? 90 : -90;
    }
    throw std::out_of_range("device orientation");
}

void TrackerBasic::ChangeRes() {
    resolutionFlag_ = !resolutionFlag_;
    StartRoutine(OpenCamera());
}

void TrackerBasic::switchOpenCV() {
    isCVUsed = !isCVUsed;
    StartRoutine(OpenCamera());
}

// Fits the tracker texture, the rotation and the stored image size to the current frame and device
// orientation. Without a frame it changes nothing, so camInited stays false and Update tries
// again.
void TrackerBasic::InitializeTextures() {
    engine::Texture* frame = CamTexture.get();
    if (!frame) return;
    doSetupMainCamera = true;
    camInited = true;
    VisageDeviceOrientation orientation = OrientationNotifier::GetDeviceOrientation();
    // An external picture keeps its own angle however the device is held; for a camera, a
    // landscape orientation overrides it.
    Data.rotationAngle = imageRotation;
    if (!ImageFromGallery) {
        if (orientation == VisageDeviceOrientation::LandscapeLeft) Data.rotationAngle = 90;
        if (orientation == VisageDeviceOrientation::LandscapeRight) Data.rotationAngle = 270;
    }
    // The old texture has to go first, because assigning the new one below would lose the
    // reference needed to destroy it.
    DestroyTrackerTexture();
    const int w = frame->width(), h = frame->height();
    const float divisor = TrackerDivisor(w, h, trackerTextureDFactor, minTrackerSide, minSmallFrameTrackerSide);
    const int ew = EvenDivided(w, divisor), eh = EvenDivided(h, divisor);
    bool swapped;
    // Width and height trade places when the picture will be turned by a quarter. A 1080 x 1920
    // frame with divisor 1.5 gives 720 x 1280 upright and 1280 x 720 sideways.
    if (IsLandscape(orientation)) {
        swapped = true;
    } else if (ImageFromGallery) {
        int a = std::abs(imageRotation);
        swapped = a == 90 || a == 270;
    } else {
        swapped = false;
    }
    trackerTexture = swapped ? &NewTrackerTexture(eh, ew) : &NewTrackerTexture(ew, eh);
    Data.ImageWidth = swapped ? h / 2 : w / 2;
    Data.ImageHeight = swapped ? w / 2 : h / 2;
    if (ImageFromGallery && !IsLandscape(orientation))
        Log::Info("Image width: " + std::to_string(Data.ImageWidth) + " height: " + std::to_string(Data.ImageHeight));
    if (Data.CameraViewMaterial) Data.CameraViewMaterial->SetMainTexture(frame);
    // Recorded so that Update does not rebuild again until the orientation differs from this one.
    currentOrientation = orientation;
    OnOpenCamera->Raise();
}

void TrackerBasic::WatchFrameTime() {
    if (engine::Time::deltaTime() > OkDeltaTime) {
        if (isFramerateOk) framerateHandlerStartTime = engine::Time::time();
        isFramerateOk = false;
        if (engine::Time::time() - framerateHandlerStartTime > FramerateTimeout && trackerTextureDFactor < 5) {
            if (trackerTextureDFactor == 4) {
                trackerTextureDFactor = 5;
                Log::Info("swiched to 1/5");
            } else {
                trackerTextureDFactor = 4;
                Log::Info("swiched to 1/4");
            }
            // Has the texture rebuilt with the new divisor later in the same Update. Resetting
            // isFramerateOk restarts the clock, so the next step needs another 2 s of slow frames.
            camInited = false;
            isFramerateOk = true;
        }
    } else {
        isFramerateOk = true;
    }
}

void TrackerBasic::Update() {
    // Only a camera opening waits for its permission; gallery input never does.
    if (camPermisiionIsChecking && !ImageFromGallery) return;
    WatchFrameTime();
    engine::Texture* frame = CamTexture.get();
    if (!frame) {
        Log::Info("Cam texture is null");
        return;
    }
    if (!camInited || OrientationNotifier::GetDeviceOrientation() != currentOrientation) InitializeTextures();
    if (auto* gray = Data.RGB2GrayMat.get()) {
        // The sign differs by source: a camera angle of 90 is sent as 270, while an external
        // picture's 90 is sent as -270, which the conversion treats as one clockwise turn.
        int a = NormalizeAngle(-Data.rotationAngle);
        gray->SetInt("_Orientation", ImageFromGallery ? -a : a);
        gray->SetInt("_Mirrored", NeedApplyMirroring() ? 1 : 0);
    }
    if (!camInited || !trackerInited || !trackerTexture) {
        isTracking = false;
        Log::Info("Tracker not ready");
        return;
    }
    isTracking = true;
    // With masks off, a live camera frame is only shown and the library is not run; an external
    // picture is tracked regardless.
    if (masksEnabled || ImageFromGallery) {
        engine::Texture2D& tracker = *trackerTexture;
        if (auto* gray = Data.RGB2GrayMat.get())
            ConvertToGrey(*frame, tracker, *gray);
        else
            ConvertToGrey(*frame, tracker, 0, false);
        if (debugEnabled && debugRI) debugRI->texture = engine::Ref<engine::Texture>(&tracker);
        auto& native = VisageNative::Library();
        // The order matters: the picture is handed over, then tracked, and only then are the
        // statuses read for this frame.
        native.ProcessFrame(tracker.nativeHandle(), tracker.width(), tracker.height(),
                            static_cast<int>(tracker.format()), imageRotation);
        native.Track();
        native.GetTrackerStatus(Data.TrackerStatus.data());
        if (doSetupMainCamera) {
            // The library's focal length is 1.5 times the tracker picture's shorter side; the view
            // spans the picture's extent along the screen's height: the camera frame's long side (also
            // held sideways), an external picture's height. tan(fov / 2) = extent / (3 * shorter side).
            double c = static_cast<double>(Data.ImageWidth) / Data.ImageHeight;
            // Portrait 540 x 960 gives c = 0.5625, and held sideways 960 x 540 gives the same
            // through 1 / c. The angle is 2 * atan(1 / 0.5625 / 3), about 61.3 degrees. A wide
            // external picture is capped at c = 1, about 36.9 degrees. The factor 114.59156 is 2 *
            // 180 / pi.
            c = ImageFromGallery ? std::min(c, 1.0) : std::min(c, 1 / c);
            if (Data.ObjectsCamera) Data.ObjectsCamera->fieldOfView = static_cast<float>(std::atan(1 / c / 3) * 114.59156);
            doSetupMainCamera = false;
        }
    } else if (Data.CameraViewMaterial) {
        Data.CameraViewMaterial->SetMainTexture(frame);
    }
    RaiseFaceEvents();
}

void TrackerBasic::RaiseFaceEvents() {
    for (int i = 0; i < TrackerData::MAX_FACES; ++i) {
        if (Data.TrackerStatus[static_cast<size_t>(i)] == 1) {
            OnFaceUpdated->Raise(i);
            VisageNative::Library().GetActionUnitValues(actionUnits_.data(), i);
            OnActionUnits->Raise(i, actionUnits_);
        } else {
            OnFaceStopTracking->Raise(i);
        }
    }
}

void TrackerBasic::CloseCamera() {
    // Once a running camera has been stopped, further calls end here until OpenCamera clears
    // isStoping. If no camera was ever stopped, the textures are still released.
    if (isStoping && !(device && device->isPlaying())) return;
    if (device && device->isPlaying()) {
        Log::Info("device stopped");
        device->Stop();
        isStoping = true;
    }
    DestroyFrameTexture();
    DestroyTrackerTexture();
    // The next session starts again at the finest divisor, whatever slow frames had led to.
    trackerTextureDFactor = 3;
}

void TrackerBasic::OnDisable() { CloseCamera(); }

void TrackerBasic::OnDestroy() {
    DestroyFrameTexture();
    DestroyTrackerTexture();
}

// Destroys the object itself before dropping the references to it. It tolerates an empty
// CamTexture, so CloseCamera and OnDestroy can both call it.
void TrackerBasic::DestroyFrameTexture() {
    if (auto* t = CamTexture.get()) engine::Object::DestroyImmediate(t);
    CamTexture.reset();
    device.reset();
}

void TrackerBasic::DestroyTrackerTexture() {
    if (auto* t = trackerTexture.get()) engine::Object::DestroyImmediate(t);
    trackerTexture.reset();
}

}  // namespace FaceTracker
