/*
 * Loads one hair model at a time and ties it to the head; ticket_ decides which load still counts.
 * A spawn raises it and the load's callback compares its own number with it, so after two quick
 * spawns with tickets 1 and 2 the first model is thrown away if it arrives late. Colour and hair
 * may come in either order: SetColor stores the colour, and Attach applies the stored one.
 */
#include "tools/avatars/preview_hair_spawner.h"

#include "avatars/compose/body_assets.h"
#include "avatars/head/avatar_face_builder_controller.h"
#include "avatars/head/virtual_bones.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/core/game_object.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gltf/gltf_importer.h"

using namespace Velmorant::Avatars;

namespace {
void SetLayer(engine::Transform& transform, int layer) {
    transform.gameObject().layer = layer;
    for (engine::Transform* child : transform.children()) SetLayer(*child, layer);
}
}  // namespace

void PreviewHairSpawner::RemoveHair() {
    if (head)
        if (VirtualBones* bones = head->GetVirtualBones()) bones->DestroyAllHair();
    if (hair_) engine::Object::Destroy(&hair_->gameObject());
    hair_.reset();
}

void PreviewHairSpawner::SpawnHairForPreviewGeneration(int64_t id, Loaded onLoaded) {
    const auto model = Backend::Object3DLoadingTool::getHairGLTForGLB(id);
    if (!model) {
        RemoveHair();
        // Raised here too, so that a load still running cannot put its hair on the head after this
        // failure was reported.
        ++ticket_;
        if (onLoaded) onLoaded("no hairstyle " + std::to_string(id) + " in the content store");
        return;
    }
    SpawnHairForPreviewGeneration(*model, std::move(onLoaded));
}

void PreviewHairSpawner::SpawnHairForPreviewGeneration(const std::filesystem::path& path, Loaded onLoaded) {
    RemoveHair();
    const uint64_t ticket = ++ticket_;
    Backend::Object3DLoadingTool::Instance()->LoadModelAsync(
        path, [self = engine::Ref<PreviewHairSpawner>(this), ticket,
               onLoaded = std::move(onLoaded)](const engine::GltfImport& import) {
            if (!self || ticket != self->ticket_) {
                // Nobody else takes over a superseded model, so its object and its assets are
                // destroyed here one by one.
                if (import.root()) engine::Object::Destroy(import.root().get());
                for (const auto& asset : import.assets())
                    if (asset) engine::Object::Destroy(asset.get());
                return;
            }
            const std::string error = self->Attach(import);
            if (onLoaded) onLoaded(error);
        });
}

std::string PreviewHairSpawner::Attach(const engine::GltfImport& import) {
    if (!import.ok() || !import.root()) return import.error().empty() ? "the model went away" : import.error();
    engine::GameObject& model = *import.root();
    // Handed to the model before the head check, so that the early exit below has only the model
    // to destroy.
    model.AddComponent<BodyAssets>().assets = import.assets();
    if (!head) {
        engine::Object::Destroy(&model);
        return "no head to put the hair on";
    }
    model.transform().SetParent(&head->transform(), false);
    auto& follower = model.AddComponent<ARFaceAccesoriesBonesController>();
    VirtualBones* bones = head->GetVirtualBones();
    // A head without bones or without a mapping gives an empty mapping; the hair is attached all
    // the same.
    follower.Init(bones && bones->GetMapping() ? *bones->GetMapping() : AccBoneMapping{}, false);
    follower.SetColor(currentColor);
    if (bones) bones->AddHair(follower);
    model.transform().SetLocalRotation(engine::Quaternion::identity);
    for (auto* renderer : model.GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        renderer->updateWhenOffscreen = true;
    SetLayer(model.transform(), head->gameObject().layer);  // seen by the head's camera
    hair_ = &follower;
    return {};
}

void PreviewHairSpawner::SetColor(const engine::Color& color) {
    currentColor = color;
    if (hair_) hair_->SetColor(color);
}
