#include "avatars/compose/avatar_composer.h"

#include <charconv>

#include "avatars/body/avatar_body.h"
#include "avatars/body/bone_tools.h"
#include "avatars/body/orientation_map_generator.h"
#include "avatars/compose/body_assets.h"
#include "avatars/formats/working_copy.h"
#include "avatars/playback/avatar_controller.h"
#include "avatars/playback/face_animation_loader.h"
#include "backend/avatars/avatar_requests.h"
#include "backend/sticker_loading_tool.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "library/recording_content.h"
#include "shell/events/complex_recording_controller.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/paths.h"
#include "engine/gltf/gltf_importer.h"

namespace Velmorant::Avatars {
namespace {

using Backend::Object3DLoadingTool;

constexpr engine::Vector3 kStagePosition{0, -100, 0};

const char* StateName(AvatarComposer::AvatarState state) {
    switch (state) {
        case AvatarComposer::AvatarState::none: return "none";
        case AvatarComposer::AvatarState::avatarNotComplited: return "avatarNotComplited";
        case AvatarComposer::AvatarState::avatarComplited: return "avatarComplited";
        case AvatarComposer::AvatarState::avatarNoBody: return "avatarNoBody";
    }
    return "?";
}

// Content ids are signed 64-bit decimals.
std::optional<int64_t> ContentId(const std::string& text) {
    int64_t id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return id;
}

void ShowLoading(bool show) { ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(show); }

void DestroyImport(const engine::GltfImport& import) { StickerLoadingTool::DestroyImportedModel(import); }

}  // namespace

void AvatarComposer::OnEnable() {
    using Hub = ComplexRecordingController;
    if (auto* e = Hub::AvatarBodySelected.get()) e->AddUnique(this, &AvatarComposer::SetBody);
    if (auto* e = Hub::AvatarAnimationSelected.get()) e->AddUnique(this, &AvatarComposer::SetAnimation);
}

void AvatarComposer::OnDisable() {
    using Hub = ComplexRecordingController;
    if (auto* e = Hub::AvatarBodySelected.get()) e->Remove(this, &AvatarComposer::SetBody);
    if (auto* e = Hub::AvatarAnimationSelected.get()) e->Remove(this, &AvatarComposer::SetAnimation);
}

void AvatarComposer::SetBody(const RecordingContent& content) {
    const auto id = ContentId(content.id);
    if (!id) return;
    engine::Log::Info("AvatarComposer: body picked " + std::to_string(*id));
    if (Object3DLoadingTool::IsBodySaved(*id)) {
        LoadBody(*id);
        return;
    }
    auto* requests = Backend::Avatars::AvatarRequests::Instance();
    if (!requests) return;
    const uint64_t ticket = ++bodyTicket_;
    ShowLoading(true);
    engine::Ref<AvatarComposer> self(this);
    requests->DownloadAvatarByID(
        *id, Backend::AvatarData::AvatarComponent::body,
        [self, ticket](const Backend::AvatarData& record) {
            ShowLoading(false);
            if (self && ticket == self->bodyTicket_) self->LoadBody(record.id);
        },
        nullptr, [](const std::string& error) {
            engine::Log::Warning("Avatar body download: " + error);
            ShowLoading(false);
        });
}

void AvatarComposer::SetAnimation(const RecordingContent& content) {
    const auto id = ContentId(content.id);
    if (!id) return;
    engine::Log::Info("AvatarComposer: animation picked " + std::to_string(*id));
    selectedAnimID = *id;
    const uint64_t ticket = ++animationTicket_;
    if (Object3DLoadingTool::IsAnimationSaved(*id)) {
        ApplySelectedAnimation();
        return;
    }
    auto* requests = Backend::Avatars::AvatarRequests::Instance();
    if (!requests) return;
    ShowLoading(true);
    engine::Ref<AvatarComposer> self(this);
    requests->DownloadAvatarByID(
        *id, Backend::AvatarData::AvatarComponent::avatar_animation,
        [self, ticket](const Backend::AvatarData& record) {
            ShowLoading(false);
            if (!self || ticket != self->animationTicket_) return;
            self->selectedAnimID = record.id;
            self->ApplySelectedAnimation();
        },
        nullptr, [](const std::string& error) {
            engine::Log::Warning("Avatar animation download: " + error);
            ShowLoading(false);
        });
}

void AvatarComposer::ForgetAvatar() {
    ++bodyTicket_;
    ++animationTicket_;
    avatarCanvas = nullptr;
    avatarController = nullptr;
    currentBody = nullptr;
    bodyHolder_ = nullptr;
    selectedAnimID = selectedBodyID = selectedHeadID = kNone;
}

void AvatarComposer::PlaceAvatarToScene() {
    if (currentState_ != AvatarState::avatarComplited || !avatarCanvas) return;
    if (avatarsCamera) avatarsCamera->SetActive(false);
    engine::GameObject& stage = *avatarCanvas;
    auto& box = stage.AddComponent<engine::BoxCollider>();
    box.center = {0, 0.8f, 0};
    box.size = {1, 1, 1};
    const int layer = engine::LayerMask::NameToLayer("ARObject");
    if (layer >= 0) StickerLoadingTool::recursiveChangeLayer(stage.transform(), layer);
    engine::Log::Info("AvatarComposer: placing the avatar");
    ForgetAvatar();
    ComplexRecordingController::PlaceAvatar.RaiseIfExists(&stage);
}

void AvatarComposer::EditAvatar(engine::GameObject& stage) {
    auto* controller = stage.GetComponent<AvatarController>();
    if (!controller) return;
    avatarController = controller;
    SetState(AvatarState::avatarComplited);
    avatarCanvas = &stage;
    auto bodies = stage.GetComponentsInChildren<AvatarBody>(true);
    currentBody = bodies.empty() ? nullptr : bodies.front();
    bodyHolder_ = currentBody ? &currentBody->gameObject() : nullptr;
}

void AvatarComposer::AvatarPlaced() {
    SetState(AvatarState::none);
    ForgetAvatar();
}

void AvatarComposer::SetState(AvatarState state) {
    if (state == currentState_) return;
    currentState_ = state;
    engine::Log::Info(std::string("AvatarComposer: state ") + StateName(state));
}

bool AvatarComposer::EnsureOrientationTable() {
    if (bo && !bo->empty()) return true;
    const auto copy = engine::Paths::persistentDataPath() / kOrientationTableFile;
    const auto package = engine::Paths::streamingAssetsPath() / kOrientationTableFile;
    std::string error;
    const auto decodes = [](const std::filesystem::path& p) { return BonesOrientation::LoadOrientations(p).has_value(); };
    if (!EnsureWorkingCopy(copy, package, decodes, &error)) {
        engine::Log::Error("Avatar body: no orientation table: " + error);
        return false;
    }
    bo = BonesOrientation::LoadOrientations(copy, &error);
    return bo.has_value();
}

void AvatarComposer::LoadBody(int64_t id) {
    engine::Log::Info("AvatarComposer: body " + std::to_string(id));
    SetState(AvatarState::avatarNotComplited);
    const uint64_t ticket = ++bodyTicket_;
    if (!Object3DLoadingTool::IsBodySaved(id)) return;
    const auto model = Object3DLoadingTool::getBodyGLTForGLB(id);
    if (!model) {
        engine::Log::Warning("Avatar body " + std::to_string(id) + ": no glTF or GLB model in its folder");
        return;
    }
    currentBodyData.reset();
    std::string error;
    currentBodyData = BodyOptions::Load(Object3DLoadingTool::GetAvatarBodyDataPath(id), &error);
    if (!currentBodyData) engine::Log::Warning("Avatar body " + std::to_string(id) + ": " + error);
    selectedBodyID = id;
    auto* store = Object3DLoadingTool::Instance();
    if (!store) return;
    engine::GltfImportOptions options;
    options.morphFrameWeight = 1;  // built-in faces reach their full shape at weight 1
    engine::Ref<AvatarComposer> self(this);
    store->LoadModelAsync(
        *model,
        [self, id, ticket](const engine::GltfImport& import) {
            if (self) {
                self->OnBodyLoaded(import, id, ticket);
            } else {
                DestroyImport(import);
            }
        },
        options);
}

void AvatarComposer::OnBodyLoaded(const engine::GltfImport& import, int64_t id, uint64_t ticket) {
    if (ticket != bodyTicket_) {  // a newer pick or a drop came first
        DestroyImport(import);
        return;
    }
    if (!import.ok()) {
        engine::Log::Error("Avatar body " + std::to_string(id) + ": " + import.error());
        return;
    }
    engine::GameObject& model = *import.root();
    engine::Transform* root = BoneTools::FindNamedIgnoringCase(model.transform(), "root");
    if (!root || !BoneTools::FindBoneInChildren(*root, "hips")) {
        engine::Log::Error("Avatar body " + std::to_string(id) + ": the model has no root or hips bone; refused");
        DestroyImport(import);
        return;
    }
    DestroyBody();
    engine::GameObject& holder = engine::GameObject::Create("BodyHolder");
    model.transform().SetParent(&holder.transform(), false);
    bodyHolder_ = &holder;
    holder.AddComponent<BodyAssets>().assets = import.assets();
    if (EnsureOrientationTable())
        TOOL_GLTFOrientationMapGenerator::ApplyOrientationDataAndReskin(root, *bo, model, false);
    currentBody = &holder.AddComponent<AvatarBody>();
    TryToCompose();
}

void AvatarComposer::TryToCompose() {
    SetState(AvatarState::none);
    if (!currentBody) {
        if (selectedBodyID != kNone) {
            LoadBody(selectedBodyID);
        } else {
            engine::Log::Info("AvatarComposer: Select Avatar to Continue.");
        }
        return;
    }
    if (avatarsCamera) avatarsCamera->SetActive(true);
    if (!avatarCanvas) {
        if (stageTemplate) {
            avatarCanvas = &engine::GameObject::Instantiate(*stageTemplate);
        } else {
            avatarCanvas = &engine::GameObject::Create("AvatarStage");
        }
        avatarCanvas->SetActive(true);
        avatarCanvas->transform().SetPosition(kStagePosition);
        avatarController = &avatarCanvas->AddComponent<AvatarController>();
    }
    AvatarController& controller = *avatarController;
    if (!controller.avatarBody) {
        controller.avatarBody = currentBody;
        controller.root = currentBody->GetRoot();
        controller.hips = currentBody->GetHips();
    }
    engine::Transform& holder = currentBody->transform();
    holder.SetParent(&avatarCanvas->transform(), false);
    holder.SetPosition(avatarCanvas->transform().position());
    canSetAnimation = false;

    if (currentBodyData && currentBodyData->hasHead) {
        const std::string key = currentBodyData->headMeshName.value_or("");
        engine::Transform* head = key.empty() ? nullptr : BoneTools::FindBoneInChildren(holder, key);
        if (head && head->parent()) {
            engine::GameObject& faceObject = head->parent()->gameObject();
            auto* loader = faceObject.GetComponent<FaceAnimationLoader>();
            controller.faceAnimationLoader = loader ? loader : &faceObject.AddComponent<FaceAnimationLoader>();
        } else {
            engine::Log::Warning("Avatar body " + std::to_string(selectedBodyID) + ": no head mesh named like '" + key + "'");
        }
        SetState(AvatarState::avatarComplited);
    } else {
        SetState(AvatarState::avatarNotComplited);
    }
    if (currentState_ == AvatarState::avatarComplited) ApplySelectedAnimation();
}

void AvatarComposer::ApplySelectedAnimation() {
    if (currentState_ != AvatarState::avatarComplited || !avatarController) return;
    const float scale = currentBodyData && currentBodyData->hasHead ? 0.01f : 1.0f;
    avatarController->SetAnimationByID(selectedAnimID, nullptr, nullptr, scale);
}

void AvatarComposer::DestroyBody() {
    if (avatarController) {
        avatarController->DestroyAnimations();
        avatarController->avatarBody = nullptr;
        avatarController->faceAnimationLoader = nullptr;
        avatarController->root = nullptr;
        avatarController->hips = nullptr;
    }
    if (bodyHolder_) engine::Object::Destroy(bodyHolder_.get());
    bodyHolder_ = nullptr;
    currentBody = nullptr;
}

void AvatarComposer::DestroyAvatar() {
    ++bodyTicket_;
    DestroyBody();
    if (avatarsCamera) avatarsCamera->SetActive(false);
    if (avatarController) avatarController->DestroyAnimations();
    if (avatarCanvas) engine::Object::Destroy(avatarCanvas.get());
    avatarCanvas = nullptr;
    avatarController = nullptr;
    currentBodyData.reset();
}

void AvatarComposer::OnDestroy() {
    ++bodyTicket_;
    ++animationTicket_;
}

}  // namespace Velmorant::Avatars
