#include "app/scenes/avatar_objects.h"

#include "avatars/compose/avatar_camera_pivot_controller.h"
#include "avatars/compose/avatar_composer.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/light.h"
#include "engine/gfx/render_texture.h"
#include "engine/physics/layer_mask.h"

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
    return composer;
}

}  // namespace app::scenes
