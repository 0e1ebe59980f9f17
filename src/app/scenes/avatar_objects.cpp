#include "app/scenes/avatar_objects.h"

#include "app/scenes/head_builder_morphs.h"
#include "app/scenes/head_shapes.h"
#include "app/scenes/ui_build.h"
#include "arworld/avatar_hand_over.h"
#include "avatars/builder/face_morphs.h"
#include "avatars/compose/avatar_camera_pivot_controller.h"
#include "avatars/compose/avatar_composer.h"
#include "avatars/compose/avatar_ui_controll_panel.h"
#include "avatars/head/head_model.h"
#include "library/carousel/bottom_slider_controller.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/paths.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/light.h"
#include "engine/gfx/render_texture.h"
#include "engine/gui/canvas.h"
#include "engine/gui/image.h"
#include "engine/physics/layer_mask.h"
#include "shell/side_panel/side_panel_controller.h"
#include "ui/layout/replaces_controls.h"

namespace app::scenes {

using engine::GameObject;

Velmorant::Avatars::AvatarComposer& BuildAvatarObjects() {
    // The stage where avatars are composed, far below the room; the camera turns about it.
    static constexpr engine::Vector3 kStage{0, -100, 0};
    auto& pivot = GameObject::Create("AvatarCameraPivot");
    pivot.transform().SetPosition(kStage);
    auto& cameraObject = GameObject::Create("AvatarsCamera", &pivot.transform());
    // In front of the avatar, looking back at it, framing a standing body with an arm raised.
    cameraObject.transform().SetLocalPosition({0, 1.0f, 2.8f});
    cameraObject.transform().SetLocalEulerAngles({0, 180, 0});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    camera.backgroundColor = engine::Color{0.82f, 0.84f, 0.88f, 1};
    camera.nearClipPlane = 0.05f;
    camera.farClipPlane = 20;
    camera.cullingMask = engine::LayerMask::GetMask({"Default", "AvatarFaceBuilder"});
    auto& picture = engine::AssetStore::Create<engine::RenderTexture>(512, 512, 24);
    picture.SetName("AvatarsCameraTexture");
    picture.Create();
    camera.targetTexture = &picture;
    // The stage's own light, from above the camera's shoulder; on with the camera.
    auto& light = GameObject::Create("AvatarsLight", &cameraObject.transform());
    light.transform().SetLocalEulerAngles({35, -25, 0});
    light.AddComponent<engine::Light>().intensity = 0.9f;
    pivot.AddComponent<Velmorant::Avatars::AvatarCameraPivotController>();
    pivot.SetActive(false);  // the camera rig is on while an avatar is composed

    auto& stage = GameObject::Create("AvatarStageTemplate");
    stage.SetActive(false);

    auto& avatar = GameObject::Create("Avatar");
    auto& composer = avatar.AddComponent<Velmorant::Avatars::AvatarComposer>();
    composer.avatarsCamera = &pivot;
    composer.stageTemplate = &stage;
    // The head builder's head: the same shapes in the same order, so saved weights apply alike.
    std::string error;
    const auto options = Velmorant::Avatars::ConfigLoader::Read(
        engine::Paths::streamingAssetsPath() / "Avatars" / Velmorant::Avatars::FaceOptions::kFileName, &error);
    if (!options) engine::Log::Warning("Avatar head template: face options: " + error);
    composer.head = &Velmorant::Avatars::BuildHeadTemplate(
        "HeadTemplate", HeadShapeNames(options.value_or(Velmorant::Avatars::FaceOptions{}), HeadMorphTable()));
    // The morphs' accessories by morph id, as the head builder saves them.
    Velmorant::Avatars::MorphTable morphs;
    FillHeadBuilderMorphs(morphs, GameObject::Create("AvatarMorphAccessories", &avatar.transform()));
    composer.morphAccessories = morphs.MorphAccessories;
    return composer;
}

void BuildAvatarPanel(Velmorant::Avatars::AvatarComposer& composer, GameObject& cameraScreen,
                      bottomSLiderController& carousel, ErrorMessageController& emc) {
    using Velmorant::Avatars::AvatarUIControllPanel;
    using namespace ui;
    auto& go = Panel("AvatarControllPanel", cameraScreen);
    // Between the carousel's row of heads under it (its top at 1123 units) and the options' ratio row
    // over it (its foot at 1486 units).
    auto& picture = Place(Ui("AvatarsCamera", go), 0.42f, 0.679f, 330, 330).AddComponent<engine::RawImage>();
    if (composer.avatarsCamera)
        if (auto* camera = composer.avatarsCamera->GetComponentInChildren<engine::Camera>(true)) picture.texture = camera->targetTexture;
    picture.raycastTarget = false;  // the camera's pivot turns on finger moves over it
    auto& buttons = Place(Ui("AvatarButtons", go), 0.42f, 0.875f, 640, style::Size::kButtonHeight);
    auto& remove = MakeButton("DeleteAvatar", buttons, Shows{Icon::Trash, "Delete"}, 0.22f, 0.5f, 280);
    auto& place = MakeButton("PlaceAvatar", buttons, Shows{Icon::Check, "Place"}, 0.78f, 0.5f, 280, style::Size::kButtonHeight,
                             Tone::Accent);
    // The capture row gives way while the panel shows.
    auto& replaces = go.AddComponent<ReplacesControls>();
    for (const char* name : {"Shutter", "PickFromGallery", "ChangeCameraButton"})
        if (engine::Transform* control = cameraScreen.transform().Find(name))
            if (auto* canvas = control->gameObject().GetComponent<engine::Canvas>()) replaces.replaced.emplace_back(canvas);
    // The carousel's avatar hint would lie over the heads row: it gives way too.
    if (carousel.AvatarTips) {
        auto* layer = carousel.AvatarTips->GetComponent<engine::Canvas>();
        replaces.replaced.emplace_back(layer ? layer : &carousel.AvatarTips->AddComponent<engine::Canvas>());
    }

    auto& panel = composer.gameObject().AddComponent<AvatarUIControllPanel>();
    panel.avatarControllPanel = &go;
    panel.placeButton = &place;
    panel.deleteButton = &remove;
    if (carousel.headsContainer) panel.headsPanel = &carousel.headsContainer->gameObject();
    panel.sliderController = &carousel;
    panel.emc = &emc;
    composer.avatarUIPanel = &panel;
    // The side panel's Animate asks this panel, and shows the carousel's animations row.
    if (auto* side = dynamic_cast<NewUI::SIdePanelController*>(carousel.sidePanelC.get())) {
        side->avatarUIPanel = &panel;
        side->sliderController = &carousel;
    }
    ARTracking::SetAvatarComposer(&composer);
}

}  // namespace app::scenes
