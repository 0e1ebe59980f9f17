#include "maskbuilder/camera/mask_builder_camera_controller.h"

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/render_texture.h"
#include "maskbuilder/host/mask_builder_controller.h"

namespace MaskBuilder {

void MaskBuilderCameraController::OnEnable() {
    MaskBuilderController::OnOpenMaskBuilder.Create().AddUnique(this, &MaskBuilderCameraController::OnOpen);
}

void MaskBuilderCameraController::OnDisable() {
    if (auto* e = MaskBuilderController::OnOpenMaskBuilder.get()) e->Remove(this, &MaskBuilderCameraController::OnOpen);
}

void MaskBuilderCameraController::SetFrontPosition(bool) {
    engine::Camera* camera = mbCamera.get();
    if (!camera) return;
    auto& t = camera->transform();
    t.SetRotation(engine::Quaternion::identity);
    t.SetPosition({0, t.position().y, -kFrontDistance});
}

engine::Texture2D* MaskBuilderCameraController::CreatePreviewTexture(int side) {
    engine::Camera* camera = mbCamera.get();
    if (!camera || side < 1) return nullptr;
    engine::RenderTexture* target = engine::RenderTexture::GetTemporary(side, side, 24);
    if (!target) return nullptr;
    engine::Ref<engine::RenderTexture> before = camera->targetTexture;
    camera->targetTexture = engine::Ref<engine::RenderTexture>(*target);
    camera->Render();
    camera->targetTexture = before;
    auto& picture = engine::AssetStore::Create<engine::Texture2D>(side, side);
    picture.LoadRawTextureData(target->GetRawTextureData());
    picture.Apply();
    engine::RenderTexture::ReleaseTemporary(target);
    return &picture;
}

}  // namespace MaskBuilder
