#include "app/scenes/scenes.h"
#include "engine/core/game_object.h"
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
engine::Camera& MakeCamera(const char* name) {
    auto& camera = GameObject::Create(name).AddComponent<engine::Camera>();
    return camera;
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
    cc.videoCamera = &MakeCamera("VideoCamera");
    cc.objectsCamera = &MakeCamera("ObjectsCamera");
    cc.maskBuilderCam = &MakeCamera("MaskBuilderCamera");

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
