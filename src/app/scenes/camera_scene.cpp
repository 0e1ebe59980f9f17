#include "app/scenes/scenes.h"
#include "app/scenes/scene_settings.h"
#include "capture/camera_view/video_plane_controller.h"
#include "capture/orientation/orientation_notifier.h"
#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/screen_capture.h"
#include "facetracking/masks/mask_assets.h"
#include "facetracking/tracker/tracker_basic.h"
#include "engine/core/game_object.h"

#include <algorithm>
#include "engine/gfx/camera.h"
#include "shell/analytics/facebook_initializer.h"
#include "shell/events/complex_recording_controller.h"
#include "shell/gestures/global_events.h"
#include "shell/intents/native_bridge_controller.h"
#include "shell/links/firebase_services_controll.h"
#include "shell/modes/mode_controller.h"
#include "shell/onboarding/after_loading_panel.h"
#include "shell/onboarding/onbording_videos.h"
#include "shell/quality/quality_controller.h"
#include "shell/side_panel/side_panel_controller.h"
#include "shell/startup/cache_cleaner.h"
#include "shell/startup/cameras_controller.h"
#include "shell/startup/custom_input_module.h"
#include "engine/gui/event_system.h"
#include "shell/startup/small_components.h"
#include "shell/state/state_loader.h"

using engine::GameObject;

namespace app::scenes {
namespace {
engine::Camera& MakeCamera(const char* name, bool active = false) {
    auto& go = GameObject::Create(name);
    auto& camera = go.AddComponent<engine::Camera>();
    go.SetActive(active);
    return camera;
}

// The screen the cameras draw into, at the settings' scale of the device's screen.
engine::RenderTexture& MakeScreenTexture() {
    float scale = SceneSettings::Current().screenTextureScale;
    int w = std::max(2, static_cast<int>(engine::Screen::width() * scale));
    int h = std::max(2, static_cast<int>(engine::Screen::height() * scale));
    auto& screen = engine::AssetStore::Create<engine::RenderTexture>(w, h, 24);
    screen.SetName("ScreenTexture");
    screen.Create();
    engine::ScreenCapture::SetScreenSource(&screen);
    return screen;
}

// The face tracker with its conversion and picture materials, the picture quad in front of an
// orthographic picture camera, and the objects camera that draws the masks over it.
void BuildFaceTracking(CamerasController& cc) {
    auto& screen = MakeScreenTexture();
    auto& videoCamera = *cc.videoCamera;
    videoCamera.orthographic = true;
    videoCamera.orthographicSize = 1;
    videoCamera.clearFlags = engine::CameraClearFlags::SolidColor;
    videoCamera.backgroundColor = engine::Color{0, 0, 0, 1};
    videoCamera.cullingMask = 1 << kVideoLayer;
    videoCamera.depth = 0;
    videoCamera.targetTexture = &screen;
    auto& objectsCamera = *cc.objectsCamera;
    objectsCamera.clearFlags = engine::CameraClearFlags::Depth;
    objectsCamera.cullingMask = ~(1 << kVideoLayer);
    objectsCamera.depth = 1;
    objectsCamera.nearClipPlane = 0.01f;
    objectsCamera.targetTexture = &screen;

    auto& visage = GameObject::Create("VisageStuff");
    visage.SetActive(false);
    auto& tracker = visage.AddComponent<FaceTracker::TrackerBasic>();
    tracker.Data.ConfigFileAndroid = SceneSettings::Current().trackerConfig;
    tracker.Data.ObjectsCamera = &objectsCamera;
    tracker.Data.RGB2GrayMat = &engine::AssetStore::Create<engine::Material>("Unlit/Texture");
    auto& viewMaterial = engine::AssetStore::Create<engine::Material>("Unlit/Texture");
    tracker.Data.CameraViewMaterial = &viewMaterial;
    tracker.debugEnabled = false;
    visage.SetActive(true);

    auto& plane = GameObject::Create("VideoPlane", &videoCamera.transform());
    plane.layer = kVideoLayer;
    plane.transform().SetLocalPosition({0, 0, 1});
    auto& planeRenderer = plane.AddComponent<engine::MeshRenderer>();
    planeRenderer.SetSharedMaterial(&viewMaterial);
    auto& video = plane.AddComponent<VideoPlaneController>();
    video.tracker = &tracker;
    video.planeHeight = 2;
    video.planeWidth = 2;

    // The mask templates, kept inactive; copies of them go on the faces.
    auto& templates = GameObject::Create("FaceMaskTemplates");
    FaceTracker::CreateFaceMaskTemplate("FacePaint", FaceTracker::MaskLook::FacePaint).transform().SetParent(&templates.transform());
    FaceTracker::CreateFaceMaskTemplate("Tiger", FaceTracker::MaskLook::Tiger).transform().SetParent(&templates.transform());
    FaceTracker::CreateFaceMaskTemplate("Silver", FaceTracker::MaskLook::Silver).transform().SetParent(&templates.transform());
    GameObject::Create("FaceMasks");
}
}  // namespace

void BuildCameraScene(engine::Scene&) {
    // The mode hub comes first: its creation step registers Instance and its enable step creates
    // the events that the onboarding raises from its own enable step.
    auto& mode = GameObject::Create("ModeController");
    mode.AddComponent<ModeController>();
    mode.AddComponent<ScreenTimout>();

    GameObject::Create("GlobalEvents").AddComponent<GlobalEvents>();
    GameObject::Create("FacebookInitializer").AddComponent<FacebookInitializer>();
    GameObject::Create("FireBaseServicesControll").AddComponent<FireBaseServicesControll>();

    auto& hub = GameObject::Create("ComplexRecordingController");
    auto& crc = hub.AddComponent<ComplexRecordingController>();
    auto& loadingPanel = GameObject::Create("LoadingPanel", &hub.transform());
    loadingPanel.SetActive(false);
    crc.loadingPanel = &loadingPanel;

    GameObject::Create("SIdePanelController").AddComponent<SIdePanelController>();
    GameObject::Create("OnbordingVideos").AddComponent<OnbordingVideos>();

    auto& cameras = GameObject::Create("Cameras");
    auto& cc = cameras.AddComponent<CamerasController>();
    cc.imageGifCamera = &MakeCamera("ImageGifCamera");
    cc.mainCamera = &MakeCamera("MainCamera");
    cc.videoCamera = &MakeCamera("VideoCamera", true);
    cc.objectsCamera = &MakeCamera("ObjectsCamera", true);
    cc.maskBuilderCam = &MakeCamera("MaskBuilderCamera");
    GameObject::Create("OrientationNotifier").AddComponent<OrientationNotifier>();
    BuildFaceTracking(cc);

    GameObject::Create("QualityController").AddComponent<QualityController>();
    GameObject::Create("StateLoader").AddComponent<StateLoader>();
    GameObject::Create("AfterLoadingPanel").AddComponent<AfterLoadingPanel>();
    auto& misc = GameObject::Create("Services");
    misc.AddComponent<CacheCleaner>();
    misc.AddComponent<ScreenHolder>();
    misc.AddComponent<TargetFramerateSetup>();
    misc.AddComponent<SaveController>();
    misc.AddComponent<OfffucusTracker>();
    GameObject::Create("NativeBridgeController").AddComponent<NativeBridgeController>();
    auto& input = GameObject::Create("EventSystem");
    input.AddComponent<engine::EventSystem>();
    input.AddComponent<CustomInputModule>();
}

}  // namespace app::scenes
