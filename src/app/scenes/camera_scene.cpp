/*
 * Builds the camera screen's objects in code and hands each controller the references it works
 * with. BuildCameraScene at the end is the entry point and calls the builders above it in a fixed
 * order, since later steps read what earlier ones stored in the mode hub, the cameras controller
 * and the recording controller. The picture, objects and AR cameras draw into one shared render
 * texture, layered by camera depth, and screen captures read that same texture. Many objects that
 * a mode or a prompt switches on are built inactive. The editor and its GIF capture are left out
 * of the first pass and built on first request.
 */
#include "app/scenes/scenes.h"
#include "app/scenes/account_objects.h"
#include "app/scenes/ar_hands_objects.h"
#include "app/scenes/avatar_objects.h"
#include "app/scenes/head_builder_objects.h"
#include "app/scenes/upload_objects.h"
#include "app/scenes/library_objects.h"
#include "app/scenes/capture_objects.h"
#include "app/scenes/carousel_objects.h"
#include "app/scenes/content_objects.h"
#include "app/scenes/debug_objects.h"
#include "app/scenes/filter_objects.h"
#include "app/scenes/flat_view_objects.h"
#include "app/scenes/gif_objects.h"
#include "app/scenes/onboarding_objects.h"
#include "capture/editor/postprocess_controller.h"
#include "app/scenes/options_objects.h"
#include "app/scenes/animation_picker_objects.h"
#include "app/scenes/plane_tools_objects.h"
#include "app/scenes/scene_settings.h"
#include "app/scenes/start_panel_objects.h"
#include "app/scenes/maskbuilder_objects.h"
#include "app/scenes/ui_build.h"
#include "capture/camera_view/video_plane_controller.h"
#include "ui/layout/orientation_notifier.h"
#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/screen_capture.h"
#include "facetracking/masks/mask_assets.h"
#include "facetracking/masks/face_mask_instantiate_controller.h"
#include "backend/search/sticker3d_request_controller.h"
#include "engine/gui/canvas.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "facetracking/tracker/tracker_basic.h"
#include "engine/core/game_object.h"

#include <algorithm>
#include <optional>
#include "engine/gfx/camera.h"
#include "backend/analytics/facebook_initializer.h"
#include "hub/complex_recording_controller.h"
#include "ui/input/global_events.h"
#include "shell/intents/native_bridge_controller.h"
#include "shell/links/firebase_services_controll.h"
#include "shell/modes/mode_controller.h"
#include "shell/modes/picking_controller.h"
#include "shell/onboarding/after_loading_panel.h"
#include "shell/onboarding/onbording_videos.h"
#include "arworld/quality_controller.h"
#include "shell/services/android_status_bar_controller.h"
#include "shell/services/storage_permission_controller.h"
#include "engine/media/video_player.h"
#include "platform/ar/ar_environment_probe_manager.h"
#include "platform/ar/ar_switch_managers.h"
#include "shell/startup/cache_cleaner.h"
#include "shell/startup/cameras_controller.h"
#include "shell/startup/custom_input_module.h"
#include "engine/gui/event_system.h"
#include "shell/startup/small_components.h"
#include "arworld/ar_instantiate_controller.h"
#include "arworld/ar_light_conreoll.h"
#include "arworld/ar_plane_material_controller.h"
#include "arworld/planes_state_manager.h"
#include "arworld/planes/plane_activator.h"
#include "arworld/planes/plane_visualization_vertical_fix.h"
#include "platform/ar/ar_plane.h"
#include "arworld/animation/animation_picker_controller.h"
#include "engine/gfx/shader.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/mesh_collider.h"
#include "platform/ar/ar_camera_background.h"
#include "arworld/ar_session_behaviour.h"
#include "arworld/arkit_session_manaher.h"
#include "arworld/gyro_camera.h"
#include "arworld/object_placing_in_2d_manager.h"
#include "arworld/object_placing_in_2d_ui_controller.h"
#include "engine/gfx/light.h"
#include "engine/gui/selectable.h"
#include "ui/popups/blured_texture_controller.h"
#include "ui/popups/error_message_controller.h"
#include "ui/popups/question_two_answers.h"
#include "ui/layout/replaces_controls.h"
#include "ui/tips/rotation_panel_tips.h"
#include "ui/popups/universal_question_panel.h"
#include "shell/state/state_loader.h"

using engine::GameObject;

namespace app::scenes {
namespace {
// Cameras start switched off unless asked otherwise. BuildCameraScene turns on the picture,
// objects and overlay cameras from the start and leaves the rest for their controllers.
engine::Camera& MakeCamera(const char* name, bool active = false) {
    auto& go = GameObject::Create(name);
    auto& camera = go.AddComponent<engine::Camera>();
    go.SetActive(active);
    return camera;
}

// The screen the cameras draw into, at the settings' scale of the device's screen.
engine::RenderTexture& MakeScreenTexture() {
    float scale = SceneSettings::Current().screenTextureScale;
    // The product is cut to whole pixels: a 1080 by 2400 screen at scale 0.5 gives 540 by 1200.
    // The floor of 2 keeps the texture from getting a zero side when the screen size or the scale
    // is very small.
    int w = std::max(2, static_cast<int>(engine::Screen::width() * scale));
    int h = std::max(2, static_cast<int>(engine::Screen::height() * scale));
    auto& screen = engine::AssetStore::Create<engine::RenderTexture>(w, h, 24);
    screen.SetName("ScreenTexture");
    screen.Create();
    // Captures are taken from this texture, so what a camera draws elsewhere is not in them.
    engine::ScreenCapture::SetScreenSource(&screen);
    return screen;
}

// The face tracker with its conversion and picture materials, the picture quad in front of an
// orthographic picture camera, and the objects camera that draws the masks over it.
FaceTracker::TrackerBasic& BuildFaceTracking(CamerasController& cc) {
    // Needs cc.videoCamera and cc.objectsCamera to be filled in, as both are dereferenced straight
    // away. The texture made here reaches the AR camera later through objectsCamera's
    // targetTexture.
    auto& screen = MakeScreenTexture();
    auto& videoCamera = *cc.videoCamera;
    videoCamera.orthographic = true;
    videoCamera.orthographicSize = 50;  // the picture quad sets it
    videoCamera.clearFlags = engine::CameraClearFlags::SolidColor;
    videoCamera.backgroundColor = engine::Color{0, 0, 0, 1};
    // This camera sees the picture quad alone; the objects camera leaves the same layer out, so
    // the quad is not drawn a second time over the masks.
    videoCamera.cullingMask = 1 << kVideoLayer;
    videoCamera.depth = 0;
    videoCamera.targetTexture = &screen;
    auto& objectsCamera = *cc.objectsCamera;
    // Clearing depth alone keeps the colour the picture camera has just drawn into the same
    // texture. That works because this camera's depth of 1 puts it after the picture camera's 0.
    objectsCamera.clearFlags = engine::CameraClearFlags::Depth;
    // The builder's head (layer 15) is drawn by the builder's camera only.
    objectsCamera.cullingMask = ~((1 << kVideoLayer) | (1 << kEditorLayer) | (1 << 15) | (1 << 18) | (1 << 19));
    objectsCamera.depth = 1;
    objectsCamera.nearClipPlane = 0.01f;
    objectsCamera.targetTexture = &screen;

    auto& visage = GameObject::Create("VisageStuff");
    // The object is off while the tracker's data is filled in, and goes on further down once the
    // configuration, the camera and both materials are set. Keep new settings between those two
    // points.
    visage.SetActive(false);
    auto& tracker = visage.AddComponent<FaceTracker::TrackerBasic>();
    tracker.Data.ConfigFileAndroid = SceneSettings::Current().trackerConfig;
    tracker.Data.ObjectsCamera = &objectsCamera;
    tracker.Data.RGB2GrayMat = &engine::AssetStore::Create<engine::Material>("Unlit/Texture");
    // One material shared by the tracker and the picture quad: a frame the tracker puts on it
    // shows on the quad with no further link between them.
    auto& viewMaterial = engine::AssetStore::Create<engine::Material>("Unlit/Texture");
    // Until the camera's first frame the picture is dark, as a starting camera's is, not white.
    auto& noFrame = engine::AssetStore::Create<engine::Texture2D>(1, 1);
    noFrame.SetPixel(0, 0, engine::Color::black);
    noFrame.Apply();
    viewMaterial.SetMainTexture(&noFrame);
    tracker.Data.CameraViewMaterial = &viewMaterial;
    tracker.debugEnabled = false;
    visage.SetActive(true);

    // The picture camera and the objects camera turn together with a device held sideways; the
    // picture quad stays in the world in front of them.
    auto& camerasParent = GameObject::Create("CamerasParent");
    videoCamera.transform().SetParent(&camerasParent.transform());
    objectsCamera.transform().SetParent(&camerasParent.transform());
    auto& plane = GameObject::Create("VideoPlane");
    plane.layer = kVideoLayer;
    plane.transform().SetPosition({0, 0, 1});
    auto& planeRenderer = plane.AddComponent<engine::MeshRenderer>();
    planeRenderer.SetSharedMaterial(&viewMaterial);
    auto& video = plane.AddComponent<VideoPlaneController>();
    video.Tracker = &tracker;
    // The quad's controller gets the parent of both cameras, so one turn of that parent moves
    // picture and masks alike. The quad itself is not under it.
    video.CamerasParent = &camerasParent.transform();
    video.VideoCamera = &videoCamera;

    // The mask templates, kept inactive; copies of them go on the faces.
    auto& templates = GameObject::Create("FaceMaskTemplates");
    FaceTracker::CreateFaceMaskTemplate("FacePaint", FaceTracker::MaskLook::FacePaint).transform().SetParent(&templates.transform());
    FaceTracker::CreateFaceMaskTemplate("Tiger", FaceTracker::MaskLook::Tiger).transform().SetParent(&templates.transform());
    FaceTracker::CreateFaceMaskTemplate("Silver", FaceTracker::MaskLook::Silver).transform().SetParent(&templates.transform());
    auto& userMask = FaceTracker::CreateFaceMaskTemplate("UserMask", FaceTracker::MaskLook::UserLayers);
    userMask.transform().SetParent(&templates.transform());

    // The face-mask engine, with the service client it fetches masks through and its prompt label.
    auto& masks = GameObject::Create("FaceMasks");
    auto& engineOfMasks = masks.AddComponent<FaceTracker::FaceMaskInstantiateController>();
    engineOfMasks.TrackerMasks = &tracker;
    engineOfMasks.templates = &templates;
    // This is the same object as the one kept among the templates, not a copy, so removing it
    // there would leave the mask engine without its prefab.
    engineOfMasks.newMaskPrefab = &userMask;
    engineOfMasks.srControll = &masks.AddComponent<Backend::Sticker3DRequestController>();
    auto& promptCanvas = engine::CreateUIObject("PromptCanvas");
    promptCanvas.AddComponent<engine::Canvas>().insideSafeArea = true;
    auto& prompt = engine::CreateUIObject("CallToAction", &promptCanvas.transform());
    ui::Place(prompt, 0.5f, 0.6f, 960, 120);
    engineOfMasks.callToActionText = &prompt.AddComponent<engine::Text>();
    engineOfMasks.callToActionText->SetFontSize(ui::style::TextPixels(ui::style::Size::kBody));
    engineOfMasks.callToActionText->color = ui::style::Palette::kText;
    engineOfMasks.callToActionText->alignment = engine::TextAnchor::MiddleCenter;
    // The label spans most of the screen's width, so it must let touches through to what lies
    // under it.
    engineOfMasks.callToActionText->raycastTarget = false;
    prompt.SetActive(false);
    return tracker;
}
// The detected planes' look: their colour, darker where a placed object casts its shadow.
engine::Color PlaneColour(const engine::ShadingContext& c) {
    // White stands in when a draw comes without a material, as there is no colour property to read
    // then.
    if (!c.material) return engine::Color::white;
    engine::Color colour = c.material->GetColor("_PlaneColor");
    // Only the colour channels are scaled: white at alpha 0.6 becomes 0.55 grey, still at alpha
    // 0.6, so a shaded plane is darker but no less see-through.
    if (c.material->GetInt("UseShadow") == 1) colour = {colour.r * 0.55f, colour.g * 0.55f, colour.b * 0.55f, colour.a};
    return colour;
}

// Registers the shader once by name. The early return lets the scene be built again without a
// second definition under that name.
void RegisterPlaneShader() {
    if (engine::Shader::Find("Ostrel/ARPlane")) return;
    engine::ShaderPass pass;
    pass.blend = engine::BlendMode::AlphaBlend;
    // Planes are see-through, so they write no depth; otherwise a plane drawn first would hide
    // transparent things behind it. With culling off they show from below as well as from above.
    pass.zWrite = false;
    pass.cull = engine::CullMode::Off;
    pass.fragment = [](const engine::Varyings&, const engine::ShadingContext& c) { return PlaneColour(c); };
    // The colour depends on the material alone and not on the pixel, so it is worked out once and
    // copied over the whole span. It has to give the same result as the single-pixel function
    // above.
    pass.spanFragment = [](const engine::Varyings*, int count, const engine::ShadingContext& c, engine::Color* out) {
        const engine::Color colour = PlaneColour(c);
        std::fill(out, out + count, colour);
    };
    engine::ShaderDefinition def;
    def.name = "Ostrel/ARPlane";
    def.renderQueue = engine::RenderQueue::Transparent;
    // Values for a material that sets nothing: half-transparent white with the shadow off.
    def.properties.push_back({"_PlaneColor", engine::ShaderPropertyType::Vector, {1, 1, 1, 0.5f}});
    def.properties.push_back({"UseShadow", engine::ShaderPropertyType::Float, {0, 0, 0, 0}});
    def.passes.push_back(std::move(pass));
    engine::Shader::Register(std::move(def));
}

// Plane tracking on "XR Origin": the AR camera with its pose driver, camera background and frame
// light, the plane template, the plane states, and the placer with its buttons and prompt.
void BuildARPlacement(ARKitSessionManaher& manager, GameObject& origin, GameObject& placerObject,
                      engine::RenderTexture& screen) {
    // Covers both plane classes, placed objects and the default layer. The same mask serves as the
    // AR camera's view for plane tracking and as the placer's mask for all planes.
    const int planeLayers = engine::LayerMask::GetMask({"Default", "arPlanesBlue", "arPlanesRed", "ARObject"});
    auto& cameraObject = GameObject::Create("ARCamera", &origin.transform());
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    // The face cameras' texture again, so the display and the captures need no switch when the
    // mode changes.
    camera.targetTexture = &screen;
    camera.nearClipPlane = 0.01f;
    camera.depth = 5;  // after the face-tracking cameras; its background one depth below
    auto& frames = cameraObject.AddComponent<platform::ar::ARCameraManager>();
    auto& pose = cameraObject.AddComponent<platform::ar::TrackedPoseDriver>();
    cameraObject.AddComponent<platform::ar::ARCameraBackground>();
    manager.arCamera = &camera;
    manager.arCameraM = &frames;
    manager.trackedPoseDriver = &pose;
    manager.PlaneTrackingCameraMask = planeLayers;
    // With faces tracked, the plane and placed-object layers drop out of the AR camera's view.
    manager.FaceTrackingCameraMask = engine::LayerMask::GetMask({"Default"});

    auto& light = GameObject::Create("ARLight", &origin.transform());
    light.AddComponent<engine::Light>();
    light.AddComponent<ARLightConreoll>().arm = &frames;

    // Has to come before the materials below, which ask for this shader by name.
    RegisterPlaneShader();
    // Each call makes its own material, so the normal look at 0.6 and the stronger editing look at
    // 0.75 can be changed apart.
    auto look = [](float alpha) {
        auto& m = engine::AssetStore::Create<engine::Material>("Ostrel/ARPlane");
        m.SetColor("_PlaneColor", {1, 1, 1, alpha});
        return &m;
    };
    auto& plane = GameObject::Create("ARPlaneTemplate");
    plane.layer = engine::LayerMask::NameToLayer("arPlanesRed");  // until classified
    auto& filter = plane.AddComponent<engine::MeshFilter>();
    plane.AddComponent<engine::MeshRenderer>();
    auto& colours = plane.AddComponent<ARTracking::ARPlaneMaterialController>();
    colours.planeMF = &filter;
    colours.collider = &plane.AddComponent<engine::MeshCollider>();
    // Horizontal and vertical planes share one material per state, so a change made to one through
    // this material shows on the other too.
    colours.horizontalPlane = colours.verticalPlane = look(0.6f);
    colours.horizontalEditing = colours.verticalEditing = look(0.75f);
    // The template carries its plane, so that the plane's own components find it from creation.
    auto& trackable = plane.AddComponent<platform::ar::ARPlane>();
    plane.AddComponent<PlaneActivator>();
    // The occluder draws the plane's mesh under a shadow (the shadow pass switches it); a wall has
    // no shadow, so a vertical plane's occluder goes in its first frame.
    auto& occluder = GameObject::Create("Occluder", &plane.transform());
    // Copies the layer as it is now. A later change of the plane's layer does not reach the
    // occluder through this line.
    occluder.layer = plane.layer;
    colours.occlusionMeshMF = &occluder.AddComponent<engine::MeshFilter>();
    auto& occlusion = engine::AssetStore::Create<engine::Material>("Ostrel/ARPlane");
    occlusion.SetColor("_PlaneColor", {0, 0, 0, 0});
    occluder.AddComponent<engine::MeshRenderer>().SetSharedMaterial(&occlusion);
    occluder.AddComponent<PlaneVisualizationVerticalFix>().arPlane = &trackable;
    // Switched off once complete, so the template itself does not appear as a plane in the scene;
    // the plane manager gets it as its prefab.
    plane.SetActive(false);
    manager.arPlaneManager->planePrefab = &plane;

    auto& states = GameObject::Create("PlanesStateManager").AddComponent<ARTracking::PlanesStateManager>();
    states.arplaneManager = manager.arPlaneManager;

    // The caller must have added the controller to this object already, as BuildModeHubObjects
    // does.
    auto& placer = *placerObject.GetComponent<ARInstantiateController>();
    placer.arCamera = &camera;
    placer.arplaneManager = manager.arPlaneManager;
    placer.planeStateManager = &states;
    placer.srControll = &placerObject.AddComponent<Backend::Sticker3DRequestController>();
    placer.withPlanes = placer.DebugPlanes = planeLayers;
    // Each of these two masks leaves out the other plane class, so a ray cast with one passes
    // through planes of the other. Placed objects stay in both.
    placer.withPlanesRedOnly = engine::LayerMask::GetMask({"Default", "arPlanesRed", "ARObject"});
    placer.withPlanesBlueOnly = engine::LayerMask::GetMask({"Default", "arPlanesBlue", "ARObject"});
    auto& canvas = engine::CreateUIObject("ARPlacementCanvas", &placerObject.transform());
    auto& layer = canvas.AddComponent<engine::Canvas>();
    // Canvas orders in this scene rise with urgency: placing at 5, the storage panel at 13, the
    // questions at 25 and the message pop-up at 30. A new canvas has to find its place among them.
    layer.sortingOrder = 5;
    layer.insideSafeArea = true;
    auto& placing = engine::CreateUIObject("Placing3DBtns", &canvas.transform());
    ui::Fill(placing);
    // Place takes the middle slot and Remove the last; BuildARHands fills slots 0 and 3 of the
    // same row, so check there before moving a button.
    placer.placeObjBtn = &PlacingButton("Place", placing, ui::Shows(ui::Icon::Check, "Place"), 2, false, ui::Tone::Accent);
    placer.removeObjBtn = &PlacingButton("Remove", placing, ui::Shows(ui::Icon::Trash, "Remove"), 4, false);
    placing.SetActive(false);
    placer.Placing3DBtns = &placing;
    placer.DefaultBPanel = &ui::Fill(engine::CreateUIObject("DefaultBPanel", &canvas.transform()));
    // Above the middle of the view, where the model in hand stands, under the top row's buttons.
    auto& prompt = ui::Place(engine::CreateUIObject("LookingForSurface", &canvas.transform()), 0.5f, 0.8f, 960, 120);
    auto& promptText = prompt.AddComponent<engine::Text>();
    promptText.SetText("Point the camera at the floor");
    promptText.SetFontSize(ui::style::TextPixels(ui::style::Size::kBody));
    promptText.color = ui::style::Palette::kText;
    promptText.alignment = engine::TextAnchor::MiddleCenter;
    promptText.raycastTarget = false;
    prompt.SetActive(false);
    // Readable over a bright wall: a dark panel that fades with the text.
    ui::style::AddTextBacking(prompt);
    placer.lookingForSurfaceText = &promptText;
    // The rotation hint: arrows shown when the gizmo's rotation starts, for a while.
    // Above the strip's row of models and its caption, under the AR and Glow switches.
    auto& tips = ui::Fill(engine::CreateUIObject("RotationTips", &canvas.transform()));
    auto& rotationTips = tips.AddComponent<RotationPanelTips>();
    auto& arrows = ui::Place(ui::Ui("Arrows", tips), 0.5f, 0.4f, 160, 160);
    // The backing lies over the middle of the view, where the model is turned, so it must not
    // catch the finger.
    ui::style::Background(arrows, ui::style::Palette::kControlOnPicture, -1).raycastTarget = false;
    ui::style::AddIcon(arrows, ui::Icon::Turn, 0.72f);
    rotationTips.arrows = &arrows;
    // Comes after arCamera is stored in the placer, because the lift handle copies it from there.
    BuildARHands(placer, placing, origin);
    app::scenes::BuildPlaneTools(plane, placerObject, camera);
    app::scenes::BuildEnvironmentEditPanel(canvas, placer);
    // The picker hangs under the placer while its button sits in the placing row. The placer keeps
    // the button's object rather than the button component.
    placer.animationButton = &app::scenes::BuildAnimationPicker(placerObject, placing).animationButton->gameObject();
}

// What the mode hub switches: the camera screen's panel and button, the question pop-up, the AR
// session with its tracking switch and the AR placer's object, the flat-view placer and the light.
void BuildModeHubObjects(ModeController& modes, CamerasController& cc, FaceTracker::TrackerBasic& tracker) {
    // Expects BuildFaceTracking to have run: the shared texture is taken from the objects camera,
    // and the mask engine is looked up in the scene.
    auto& panel = engine::CreateUIObject("ComplexRecordingPanel");
    modes.complexRecordingPanel = &panel;
    // This name and the one below are searched for as strings when the capture row is hidden. A
    // renamed button would be skipped without notice and stay visible during placing.
    modes.changeCameraB = &ui::IconButton("ChangeCameraButton", panel, ui::Icon::CameraSwitch, 0.8f, 0.1125f);
    modes.PickFromGallery = &ui::IconButton("PickFromGallery", panel, ui::Icon::Gallery, 0.2f, 0.1125f);

    auto& question = engine::CreateUIObject("UniversalQuestionPanel");
    auto& ask = question.AddComponent<Velmorant::UI::UniversalQuestionPanel>();
    auto& questionLayer = question.AddComponent<engine::Canvas>();
    questionLayer.sortingOrder = 25;
    questionLayer.insideSafeArea = true;
    auto& questionPanel = ui::Place(engine::CreateUIObject("QuestionPanel", &question.transform()), 0.5f, 0.5f, 960, 560);
    // The inner panel is what gets hidden; the object with the component and the canvas stays
    // active and can bring it back.
    questionPanel.SetActive(false);
    ui::style::PanelLook(questionPanel);
    ask.QuestionPanel = &questionPanel;
    ask.qText = &ui::style::AddText(questionPanel, "Text", "", ui::style::Size::kBody, engine::TextAnchor::MiddleCenter,
                                    ui::style::Palette::kText, ui::style::Size::kMargin);
    // Lifts the foot of the text clear of the buttons. On the 560-unit panel it starts from 224,
    // while buttons centred at 112 and 120 high end at 172.
    engine::AsRectTransform(ask.qText->transform())->SetAnchorMin({0, 0.4f});
    ask.AcceptButton = &ui::MakeButton("Accept", questionPanel, "Yes", 0.3f, 0.2f, 360, 120, ui::Tone::Accent);
    ask.DeclineButton = &ui::MakeButton("Decline", questionPanel, "No", 0.7f, 0.2f, 360, 120);

    auto& session = GameObject::Create("ARSession");
    modes.arSession = &session;
    modes.arSessionSelf = &GameObject::Create("ARSessionSelf", &session.transform()).AddComponent<ARSessionBehaviour>();
    // Everything under this object, which later includes the XR origin with the AR camera, is off
    // along with it.
    session.SetActive(false);
    auto& sessionTemplate = GameObject::Create("ARSessionTemplate");
    sessionTemplate.AddComponent<ARSessionBehaviour>();
    // Stands outside the session object, so switching the session on or off does not touch it.
    sessionTemplate.SetActive(false);
    modes.arSessionTemplate = &sessionTemplate;

    auto& placer = GameObject::Create("ARInstantiateController");
    placer.AddComponent<ARInstantiateController>();
    placer.SetActive(false);
    modes.arInstanceC = &placer;
    // The AR framework's managers on "XR Origin"; the tracking switch turns them on and off.
    auto& origin = GameObject::Create("XR Origin");
    auto& manager = GameObject::Create("ARKitSessionManaher").AddComponent<ARKitSessionManaher>();
    manager.arPlaneManager = &origin.AddComponent<platform::ar::ARPlaneManager>();
    manager.arAnchorManager = &origin.AddComponent<platform::ar::ARAnchorManager>();
    manager.arPointCloudManager = &origin.AddComponent<platform::ar::ARPointCloudManager>();
    // The list's type is spelled out because the three managers are different classes and need a
    // common pointer type. They start disabled, so no tracking runs before a mode asks for it.
    for (engine::Component* c : std::initializer_list<engine::Component*>{
             manager.arPlaneManager.get(), manager.arAnchorManager.get(), manager.arPointCloudManager.get()})
        c->SetEnabled(false);
    manager.arInstantinateController = placer.GetComponent<ARInstantiateController>();
    // The texture is dereferenced here, so the objects camera must have been given its target
    // beforehand.
    BuildARPlacement(manager, origin, placer, *cc.objectsCamera->targetTexture);
    origin.transform().SetParent(&session.transform(), false);  // on only while a session runs
    manager.gameObject().SetActive(false);
    modes.sessionManager = &manager;

    // Follows BuildARPlacement, which fills in manager.arCamera; called earlier, the flat view
    // would get no AR camera.
    auto& flat = BuildFlatViewPlacement(*cc.objectsCamera, manager.arCamera.get(), tracker);
    modes.object2dController = &flat;

    auto& light = GameObject::Create("NonArLight");
    light.AddComponent<engine::Light>();
    modes.nonArLight = &light;

    modes.tracker = &tracker;
    // The search includes inactive objects. If there is no mask engine, the hub's reference simply
    // stays empty.
    if (auto* masks = GameObject::FindObjectOfType<FaceTracker::FaceMaskInstantiateController>(true))
        modes.masksContollers = &masks->gameObject();
    modes.visageStuff = &tracker.gameObject();
    modes.nonArCamera = &cc.videoCamera->gameObject();
}
// Automatic AR quality over the AR framework's managers, the gallery video player and the storage
// permission asked before a gallery pick.
void BuildQualityAndGalleryObjects(ModeController& modes) {
    // Links both ways: the tracking manager learns of the quality controller, which in turn gets
    // the AR managers to adjust. Without a session manager the controller is still made, but with
    // no managers set.
    auto& quality = GameObject::Create("QualityController").AddComponent<QualityController>();
    if (auto* manager = modes.sessionManager.get()) {
        manager->qualityController = &quality;
        quality.arCameraManager = manager->arCameraM;
        quality.arPlaneManager = manager->arPlaneManager;
        if (auto* planes = manager->arPlaneManager.get()) {
            auto& origin = planes->gameObject();
            // Found rather than added, since BuildARHands has already put it on the origin. This
            // function therefore runs after the mode hub's objects are built.
            quality.environmentProbeManager = origin.GetComponent<platform::ar::AREnvironmentProbeManager>();
            quality.arOcclusionManager = &origin.AddComponent<platform::ar::AROcclusionManager>();
        }
    }

    auto& player = GameObject::Create("GalleryVideoPlayer");
    auto& vPlayer = player.AddComponent<engine::VideoPlayer>();
    // A portrait 9:16 target for the video's frames. It carries no depth buffer, as flat frames
    // need none.
    vPlayer.targetTexture = &engine::AssetStore::Create<engine::RenderTexture>(720, 1280, 0);
    modes.vPlayer = &vPlayer;

    // The panel over the camera screen: why the gallery cannot be read, and the way to the settings.
    auto& permission = GameObject::Create("StoragePermissionController").AddComponent<StoragePermissionController>();
    auto& canvas = engine::CreateUIObject("StoragePermissionCanvas");
    auto& canvasLayer = canvas.AddComponent<engine::Canvas>();
    canvasLayer.sortingOrder = 13;
    canvasLayer.insideSafeArea = true;
    auto& panel = ui::Place(ui::Ui("StoragePermissionPanel", canvas), 0.5f, 0.5f, 1000, 600);
    panel.SetActive(false);
    ui::style::PanelLook(panel);
    auto& why = ui::Label("Text", panel, 0.5f, 0.68f, "Allow access to your photos and videos in the settings to pick one");
    // The rows just fit on the 600-unit panel: the text spans 308 to 508, the settings button 175
    // to 305 and the close button 30 to 150. A taller text would run into the button.
    engine::AsRectTransform(why.transform())->SetSizeDelta({ui::Units(900), ui::Units(200)});
    why.alignment = engine::TextAnchor::MiddleCenter;
    why.color = engine::Color::white;
    permission.panel = &panel;
    auto& settings = ui::MakeButton("OpenSettings", panel, "Open settings", 0.5f, 0.4f, 500, 130, ui::Tone::Accent);
    // Starts hidden and is handed to the controller, so the panel can be shown with or without the
    // way to the settings.
    settings.gameObject().SetActive(false);
    permission.settingsButton = &settings;
    // Not now: the panel goes without running the pick; the next pick asks again.
    engine::Ref<GameObject> panelRef = &panel;
    auto& close = ui::MakeButton("Close", panel, "Not now", 0.5f, 0.15f, 360, 120);
    // The handler keeps a checked reference rather than the bare local one, as the click comes
    // long after this function has returned and the panel may be gone by then.
    close.onClick.Add([panelRef] {
        if (panelRef) panelRef->SetActive(false);
    });
    modes.storagePermission = &permission;
}

// The two-answer question over a still of the screen, hidden until asked.
void BuildQuestionTwoAnswers(GameObject& screen) {
    // The question sits inside the blurred backdrop, and the camera screen passed in is put on the
    // backdrop's list of panels. The canvas shares order 25 with the other question panel.
    auto& canvas = engine::CreateUIObject("QuestionTwoAnswersCanvas");
    auto& canvasLayer = canvas.AddComponent<engine::Canvas>();
    canvasLayer.sortingOrder = 25;
    canvasLayer.insideSafeArea = true;
    auto& backdrop = ui::Panel("BluredBackdrop", canvas);
    auto& blur = backdrop.AddComponent<BluredTextureController>();
    blur.bg = &backdrop.AddComponent<engine::RawImage>();
    blur.panels.emplace_back(&screen);
    auto& question = ui::Panel("QuestionTwoAnswers", backdrop);
    auto& ask = question.AddComponent<QuestionTwoAnswers>();
    ask.parentPanel = &blur;
    ask.acceptAnswer = &ui::MakeButton("Accept", question, "Yes", 0.3f, 0.4f);
    ask.declineAnswer = &ui::MakeButton("Decline", question, "No", 0.7f, 0.4f);
}

// While a model is placed, the placing panels' row takes the place of the shutter and the gallery
// and camera buttons beside it: each of those gets a canvas of its own that the panels switch off.
void ReplaceCaptureRowWhilePlacing(GameObject& cameraScreen, ModeController& modes) {
    // Must follow BuildCaptureObjects, so that the whole row is there to be found, and precede
    // BuildAvatarPanel, which looks for the canvases added here and skips a control that has none.
    std::vector<engine::Ref<engine::Canvas>> row;
    for (const char* name : {"Shutter", "PickFromGallery", "ChangeCameraButton"})
        if (engine::Transform* control = cameraScreen.transform().Find(name))
            row.emplace_back(&control->gameObject().AddComponent<engine::Canvas>());
    // Collects the AR panel and the flat view's panel. An entry may be null, which is why the loop
    // below tests each one.
    std::vector<GameObject*> panels;
    if (auto* placer = modes.arInstanceC ? modes.arInstanceC->GetComponent<ARInstantiateController>() : nullptr)
        panels.push_back(placer->Placing3DBtns.get());
    if (auto* flat = modes.object2dController.get(); flat && flat->uiController)
        panels.push_back(flat->uiController->objectPlacingPanel.get());
    // Each panel gets its own copy of the list, but the entries refer to the same canvases, so
    // either panel can hide the one row.
    for (GameObject* panel : panels)
        if (panel) panel->AddComponent<ReplacesControls>().replaced = row;
}

// The shared message pop-up, over every other screen; a tap closes it.
ErrorMessageController& BuildErrorPopup() {
    auto& canvas = engine::CreateUIObject("ErrorCanvas");
    auto& layer = canvas.AddComponent<engine::Canvas>();
    // The highest order used in this scene, so that a message is seen even over an open question.
    layer.sortingOrder = 30;
    layer.insideSafeArea = true;
    auto& popup = ui::Place(engine::CreateUIObject("ErrorMessage", &canvas.transform()), 0.5f, 0.65f, ui::style::Size::kToastWidth, 220);
    // A tap closes it.
    auto& close = popup.AddComponent<engine::Button>();
    // The controller sits on the pop-up it hides, which is switched off at the end. The returned
    // reference stays good, as the object is inactive and not destroyed.
    auto& emc = popup.AddComponent<ErrorMessageController>();
    auto& message = ui::style::AddText(popup, "Message", "", ui::style::Size::kBody, engine::TextAnchor::MiddleCenter,
                                       ui::style::Palette::kText, ui::style::Size::kSpacing);
    ui::style::ToastLook(popup, message);
    emc.message = &message;
    engine::Ref<ErrorMessageController> ref = &emc;
    // Captures a reference that can be tested, so a tap arriving after the controller is gone does
    // nothing.
    close.onClick.Add([ref] {
        if (ref) ref->HidePanel();
    });
    popup.SetActive(false);
    return emc;
}
}  // namespace

void BuildCameraScene(engine::Scene&) {
    // The developer panels come before everything: the masks and the placer subscribe to the
    // switcher's events only when those exist.
    std::optional<DebugPanels> debugPanels;
    // The panels are made here but wired further down, once the tracker and the AR cameras they
    // look at exist.
    if (SceneSettings::Current().debugPanels) debugPanels = BuildDebugPanels();
    // The mode hub comes first: its creation step registers Instance and its enable step creates
    // the events that the onboarding raises from its own enable step.
    auto& mode = GameObject::Create("ModeController");
    auto& modes = mode.AddComponent<ModeController>();
    mode.AddComponent<ScreenTimout>();

    GameObject::Create("GlobalEvents").AddComponent<GlobalEvents>();
    GameObject::Create("FacebookInitializer").AddComponent<FacebookInitializer>();
    GameObject::Create("FireBaseServicesControll").AddComponent<FireBaseServicesControll>();

    auto& hub = GameObject::Create("ComplexRecordingController");
    auto& crc = hub.AddComponent<ComplexRecordingController>();
    auto& loadingPanel = GameObject::Create("LoadingPanel", &hub.transform());
    loadingPanel.SetActive(false);
    crc.loadingPanel = &loadingPanel;
    // The one message pop-up, kept in the recording controller; the mask builder and the avatar
    // panel are given the same one from there.
    crc.emc = &BuildErrorPopup();

    auto& cameras = GameObject::Create("Cameras");
    auto& cc = cameras.AddComponent<CamerasController>();
    // The five cameras must be in place before BuildFaceTracking, which sets up the picture and
    // objects cameras. Those two start switched on, the other three off.
    cc.imageGifCamera = &MakeCamera("ImageGifCamera");
    cc.mainCamera = &MakeCamera("MainCamera");
    cc.videoCamera = &MakeCamera("VideoCamera", true);
    cc.objectsCamera = &MakeCamera("ObjectsCamera", true);
    cc.maskBuilderCam = &MakeCamera("MaskBuilderCamera");
    GameObject::Create("OrientationNotifier").AddComponent<OrientationNotifier>();
    // Runs before the mode hub's objects, which take the shared texture, the tracker and the mask
    // engine from it.
    auto& tracker = BuildFaceTracking(cc);

    BuildModeHubObjects(modes, cc, tracker);
    // Reads the session manager and the session, so it cannot move above BuildModeHubObjects.
    if (debugPanels)
        WireDebugPanels(*debugPanels, {&tracker, modes.sessionManager->arCameraM.get(), modes.arSessionSelf.get(),
                                       modes.sessionManager->arCamera.get()});
    // Includes inactive objects in the search and passes on whatever it finds, which may be
    // nothing.
    BuildMaskBuilderObjects(modes, cc, GameObject::FindObjectOfType<FaceTracker::FaceMaskInstantiateController>(true),
                            crc.emc.get());

    BuildQualityAndGalleryObjects(modes);
    BuildQuestionTwoAnswers(*modes.complexRecordingPanel);
    GameObject::Create("StateLoader").AddComponent<StateLoader>();
    auto& cover = GameObject::Create("AfterLoadingPanel").AddComponent<AfterLoadingPanel>();
    cover.bg = &GameObject::Create("Background", &cover.transform()).AddComponent<engine::Image>();
    cover.logo = &GameObject::Create("Logo", &cover.transform()).AddComponent<engine::Image>();
    // After the hubs and the tracker: a later start's close opens the camera from its enable step.
    auto& onboarding = BuildOnboardingObjects(cover);
    // The capture side and the editor it opens.
    CaptureSetup capture;
    // Gathers what the capture side needs from the hub, the cameras and the tracker. The fields
    // must be filled before the call below, and the AR camera comes from the session manager, so
    // the hub's objects come first.
    capture.complexRecordingPanel = modes.complexRecordingPanel.get();
    capture.videoCamera = cc.videoCamera.get();
    capture.objectsCamera = cc.objectsCamera.get();
    capture.arCamera = modes.sessionManager->arCamera.get();
    capture.tracker = &tracker;
    capture.masks = GameObject::FindObjectOfType<FaceTracker::FaceMaskInstantiateController>(true);
    capture.onboarding = &onboarding;
    BuildCaptureObjects(capture);
    // Placed between the capture builder and the avatar panel on purpose: it needs the finished
    // row, and the avatar panel reuses the canvases it adds.
    ReplaceCaptureRowWhilePlacing(*modes.complexRecordingPanel, modes);
    BuildFilterObjects(*cc.objectsCamera);
    // The gyro camera is taken from the parent of the flat view's objects, so the flat view must
    // already be built.
    BuildCaptureOptions({modes.complexRecordingPanel.get(), cc.videoCamera.get(), &tracker,
                         modes.object2dController->objectsParent->gameObject().GetComponent<GyroCamera>()});
    BuildContentObjects(modes);
    auto& avatarComposer = BuildAvatarObjects();
    BuildHeadBuilderObjects(modes);
    auto& overlays = MakeCamera("PostprocessCamera", true);
    overlays.orthographic = true;
    // Half the screen's height with the camera at the screen's centre makes one world unit one
    // pixel. On a 1080 by 2400 screen the size is 1200 and the camera stands at (540, 1200), so
    // world (0, 0) is the bottom left corner.
    overlays.orthographicSize = engine::Screen::height() / 2.0f;
    overlays.transform().SetPosition({engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f, -10});
    // Sees the editor layer alone, which the objects camera leaves out, so editor overlays do not
    // show up in the live view.
    overlays.cullingMask = 1 << kEditorLayer;
    overlays.SetEnabled(false);  // renders only when the export asks
    BuildSharingPage();
    // The editor and its GIF capture are built when something first asks for the editor.
    PostprocessController::BuildWhenFirstAsked([overlaysRef = engine::Ref<engine::Camera>(&overlays),
                                                gifCamera = cc.imageGifCamera,
                                                onboardingRef = engine::Ref<OnbordingVideos>(&onboarding)] {
        // The request can come much later, so the references are captured by value and tested. If
        // either camera is gone, nothing is built.
        if (!overlaysRef || !gifCamera) return;
        auto& editor = BuildPostprocessEditor(*overlaysRef);
        // The onboarding learns of the editor's panel only at this point; until then its reference
        // is not set from here.
        if (onboardingRef) onboardingRef->editorPanel = editor.postprocessPanel;
        // Comes after the editor, as the GIF objects are put on the editor's canvas.
        BuildGifObjects(*gifCamera, *editor.canvasRect->gameObject().GetComponent<engine::Canvas>());
    });
    onboarding.cameraScreen = modes.complexRecordingPanel;

    auto& misc = GameObject::Create("Services");
    misc.AddComponent<CacheCleaner>();
    misc.AddComponent<ScreenHolder>();
    misc.AddComponent<TargetFramerateSetup>();
    misc.AddComponent<SaveController>();
    misc.AddComponent<OfffucusTracker>();
    misc.AddComponent<AndroidStatusBarController>();
    auto& bridge = GameObject::Create("NativeBridgeController").AddComponent<NativeBridgeController>();
    bridge.onboardingPanel = &onboarding;
    bridge.aLoadingPanel = &cover;
    // The account objects come before the steps below that take them: start panel, upload, mask
    // builder and head builder. Both builders were created further up and are only wired here.
    auto& account = BuildAccountObjects(*modes.complexRecordingPanel);
    // The picking controller is optional, and without one the start panel's account wiring is
    // skipped.
    if (auto* picking = GameObject::FindObjectOfType<PickingController>(true)) WireStartPanelAccount(*picking, account);
    BuildUploadObjects(modes, account);
    WireMaskBuilderAccount(account);
    WireHeadBuilderAccount(account);
    BuildLibraryForCameraScreen(*modes.complexRecordingPanel);
    // The carousel has to exist before the avatar panel, which uses its heads row, its avatar hint
    // and its side panel.
    auto& carousel = BuildCarouselObjects(modes, &onboarding);
    // Brings together parts made at four earlier points: the composer, the camera screen with its
    // row's canvases, the carousel and the shared message pop-up.
    BuildAvatarPanel(avatarComposer, *modes.complexRecordingPanel, carousel, *crc.emc);
    auto& input = GameObject::Create("EventSystem");
    input.AddComponent<engine::EventSystem>();
    input.AddComponent<CustomInputModule>();
}

}  // namespace app::scenes
