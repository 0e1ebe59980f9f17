/*
 * Builds one avatar at a time from a body, a head and an animation that are picked separately and
 * may still have to be downloaded. A body runs through LoadBody, OnBodyLoaded and TryToCompose; a
 * separate head runs through LoadHead and AttachHead, which reports the avatar complete. Parts can
 * arrive late, so each kind has a counter: a request takes the next number, and a completion whose
 * number is no longer current is dropped. currentState_ gates the end of the path, since
 * animations play and placement starts only in avatarComplited.
 */
#include "avatars/compose/avatar_composer.h"

#include <charconv>
#include <cstdio>
#include <functional>

#include "avatars/body/avatar_body.h"
#include "avatars/body/bone_tools.h"
#include "avatars/body/orientation_map_generator.h"
#include "avatars/compose/avatar_ui_controll_panel.h"
#include "avatars/compose/body_assets.h"
#include "avatars/formats/working_copy.h"
#include "avatars/head/accessories_physics_controller.h"
#include "avatars/head/accessory_follow.h"
#include "avatars/head/ar_face_accesories_bones_controller.h"
#include "avatars/head/avatar_head.h"
#include "avatars/head/virtual_bones.h"
#include "avatars/playback/avatar_controller.h"
#include "avatars/playback/face_animation_loader.h"
#include "backend/avatars/avatar_requests.h"
#include "backend/sticker_loading_tool.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "backend/records/recording_content.h"
#include "hub/complex_recording_controller.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/material.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/math/color.h"
#include "engine/data/file_listing.h"
#include "engine/data/paths.h"
#include "engine/gltf/gltf_importer.h"

namespace Velmorant::Avatars {
namespace {

using Backend::Object3DLoadingTool;

// World position given to a newly made stage, 100 units below the origin.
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
    // The whole text must be consumed: "42" gives 42, while "42a" stops at the 'a' and gives
    // nothing. A number beyond 64 bits sets ec and is refused as well.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return id;
}

std::string Text(const engine::Vector3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", v.x, v.y, v.z);
    return text;
}

// The hair stored with a head: the first glTF or GLB in its Hair/object folder.
std::optional<std::filesystem::path> HeadHairModel(int64_t headID) {
    const auto folder = Object3DLoadingTool::GetAvatarHeadDirectoryById(headID) / "Hair" / "object";
    // With several models in the folder, the order in which ListFiles returns them decides which
    // one is used.
    for (const auto& file : engine::files::ListFiles(folder))
        if (Object3DLoadingTool::IsGltfModel(file)) return file;
    return std::nullopt;
}

void ShowLoading(bool show) { ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(show); }

void DestroyImport(const engine::GltfImport& import) { StickerLoadingTool::DestroyImportedModel(import); }

// Fetches a part the store lacks, the loading panel shown meanwhile; `arrived` gets the record's
// id. A failure is logged and shown on the compose panel's pop-up.
void DownloadPart(int64_t id, Backend::AvatarData::AvatarComponent kind, const std::string& what,
                  engine::Ref<AvatarUIControllPanel> panel, std::function<void(int64_t)> arrived) {
    // Without a request object the function returns before the loading panel is raised, so the
    // panel can't be left open with nobody to close it.
    auto* requests = Backend::Avatars::AvatarRequests::Instance();
    if (!requests) return;
    ShowLoading(true);
    requests->DownloadAvatarByID(
        id, kind,
        [arrived = std::move(arrived)](const Backend::AvatarData& record) {
            // The panel is closed before the part is handed on, and whether or not the caller
            // still wants it: the staleness check sits in `arrived`, so a dropped download still
            // clears the panel.
            ShowLoading(false);
            arrived(record.id);
        },
        nullptr, [what, panel](const std::string& error) {
            engine::Log::Warning(what + " download: " + error);
            ShowLoading(false);
            if (panel) panel->ShowCustomMessage(error);
        });
}

}  // namespace

void AvatarComposer::OnEnable() {
    avatarUIPanel = gameObject().GetComponent<AvatarUIControllPanel>();
    using Hub = ComplexRecordingController;
    if (auto* e = Hub::AvatarBodySelected.get()) e->AddUnique(this, &AvatarComposer::SetBody);
    if (auto* e = Hub::AvatarAnimationSelected.get()) e->AddUnique(this, &AvatarComposer::SetAnimation);
    if (auto* e = Hub::AvatarHeadSelected.get()) e->AddUnique(this, &AvatarComposer::SetHead);
}

// Only the subscriptions end here. The tickets are not advanced, so a download already running
// still delivers its part while the component is disabled.
void AvatarComposer::OnDisable() {
    using Hub = ComplexRecordingController;
    if (auto* e = Hub::AvatarBodySelected.get()) e->Remove(this, &AvatarComposer::SetBody);
    if (auto* e = Hub::AvatarAnimationSelected.get()) e->Remove(this, &AvatarComposer::SetAnimation);
    if (auto* e = Hub::AvatarHeadSelected.get()) e->Remove(this, &AvatarComposer::SetHead);
}

void AvatarComposer::SetBody(const RecordingContent& content) {
    const auto id = ContentId(content.id);
    if (!id) return;
    engine::Log::Info("AvatarComposer: body picked " + std::to_string(*id));
    if (Object3DLoadingTool::IsBodySaved(*id)) {
        LoadBody(*id);
        return;
    }
    // With bodyTicket_ at 4, a first pick takes 5 and a second takes 6; when the first download
    // lands, 5 no longer equals 6 and it is ignored. The stored case above needs no ticket here
    // because LoadBody takes its own.
    const uint64_t ticket = ++bodyTicket_;
    engine::Ref<AvatarComposer> self(this);
    DownloadPart(*id, Backend::AvatarData::AvatarComponent::body, "Avatar body", avatarUIPanel, [self, ticket](int64_t arrived) {
        if (self && ticket == self->bodyTicket_) self->LoadBody(arrived);
    });
}

void AvatarComposer::SetAnimation(const RecordingContent& content) {
    const auto id = ContentId(content.id);
    if (!id) return;
    engine::Log::Info("AvatarComposer: animation picked " + std::to_string(*id));
    // Stored before the avatar need be complete: ApplySelectedAnimation does nothing until then,
    // and the completion of a body or head later reads this id.
    selectedAnimID = *id;
    // Advanced before the store check, so that picking a stored animation also voids an older
    // download that would otherwise replace it on arrival.
    const uint64_t ticket = ++animationTicket_;
    if (Object3DLoadingTool::IsAnimationSaved(*id)) {
        ApplySelectedAnimation();
        return;
    }
    engine::Ref<AvatarComposer> self(this);
    DownloadPart(*id, Backend::AvatarData::AvatarComponent::avatar_animation, "Avatar animation", avatarUIPanel,
                 [self, ticket](int64_t arrived) {
                     if (!self || ticket != self->animationTicket_) return;
                     self->selectedAnimID = arrived;
                     self->ApplySelectedAnimation();
                 });
}

void AvatarComposer::SetHead(const RecordingContent& content) {
    DestroyHead();
    // Without its head a headless body is not complete any more.
    if (currentBody && CanHavaHead() && currentState_ == AvatarState::avatarComplited) SetState(AvatarState::avatarNotComplited);
    // DestroyAvatar resets currentBodyData, which CanHavaHead reads, so the state change above has
    // to come first. It also clears selectedHeadID, so the new pick is written after it.
    // selectedBodyID survives, which lets TryToCompose load the same body again and then attach
    // the picked head.
    if (selectedAnimID != kNone) DestroyAvatar();
    const auto id = ContentId(content.id);
    selectedHeadID = id.value_or(0);
    if (!id) return;
    engine::Log::Info("AvatarComposer: head picked " + std::to_string(*id));
    TryToCompose();
}

void AvatarComposer::LoadHead(int64_t id) {
    // One number covers the whole head: the download, the attachment and the hair model that loads
    // after it.
    const uint64_t ticket = ++headTicket_;
    if (Object3DLoadingTool::IsHeadSaved(id)) {
        AttachHead(id, ticket);
        return;
    }
    engine::Ref<AvatarComposer> self(this);
    DownloadPart(id, Backend::AvatarData::AvatarComponent::head, "Avatar head", avatarUIPanel, [self, ticket](int64_t arrived) {
        if (self && ticket == self->headTicket_) self->AttachHead(arrived, ticket);
    });
}

void AvatarComposer::AttachHead(int64_t id, uint64_t ticket) {
    const std::string name = "Avatar head " + std::to_string(id);
    // The head needs a template to copy, a body to attach to and a stage to stand on. If one is
    // missing, the method stops before the current head is touched.
    if (!head || !currentBody || !avatarCanvas) {
        engine::Log::Warning(name + ": nothing to attach it to");
        return;
    }
    // DropHeadObject rather than DestroyHead, because DestroyHead would advance headTicket_ and
    // make `ticket` stale, and SpawnHair would then throw away this head's hair.
    DropHeadObject();
    engine::GameObject& object = engine::GameObject::Instantiate(*head);
    object.SetActive(true);
    auto* existing = object.GetComponent<AvatarHead>();
    AvatarHead& newHead = existing ? *existing : object.AddComponent<AvatarHead>();
    std::string error;
    auto config = newHead.LoadHead(Object3DLoadingTool::GetAvatarHeadConfigDir(id), currentBodyData ? &*currentBodyData : nullptr, &error);
    // The new object is not yet currentHead, so it is destroyed directly. The former head is
    // already gone by now, which leaves the body without one.
    if (!config) {
        engine::Log::Error(name + ": " + error);
        engine::Object::Destroy(&object);
        SetState(AvatarState::avatarNotComplited);
        return;
    }
    // Both are set before AttachToBody, since its callback ends in ApplySelectedAnimation, which
    // takes the morph bases and values from currentHeadConfig.
    currentHead = &newHead;
    currentHeadConfig = std::move(config);
    engine::Transform& stage = avatarCanvas->transform();
    object.transform().SetLocalScale(stage.localScale());
    object.transform().SetParent(&stage, false);
    object.transform().SetPosition(stage.position());
    if (avatarController) avatarController->faceAnimationLoader = newHead.faceAnimationLoader;
    const bool attached = newHead.AttachToBody(*currentBody, [this] {
        canSetAnimation = true;
        SetState(AvatarState::avatarComplited);
        ApplySelectedAnimation();
    });
    if (!attached) {
        engine::Log::Error(name + ": it could not be attached to the body");
        // The pick is kept, so the next TryToCompose tries the same head again.
        DestroyHead(true);
        SetState(AvatarState::avatarNotComplited);
        return;
    }
    SetSkinColor();
    // The two tests differ on zero: an accessory id is an index into morphAccessories, so 0 is its
    // first entry, while a hairID of 0 loads no hair. hairID only decides whether there is hair;
    // the model itself is found by the head's id.
    if (currentHeadConfig->hairID > 0) SpawnHair(id, ticket);
    if (currentHeadConfig->accesoriesID >= 0) SpawnAccessory(currentHeadConfig->accesoriesID);
}

void AvatarComposer::SpawnAccessory(int64_t accessoryID) {
    // The range is checked as a signed number before the cast to size_t. With 3 templates, ids 0
    // to 2 pass, and 3 or a negative id is ignored. currentHeadConfig must be set by the caller,
    // as it is read below without a check.
    if (!currentHead || accessoryID < 0 || accessoryID >= static_cast<int64_t>(morphAccessories.size())) return;
    engine::GameObject* accessoryTemplate = morphAccessories[static_cast<size_t>(accessoryID)].get();
    if (!accessoryTemplate) return;
    AvatarHead& owner = *currentHead;
    engine::GameObject& accessory = engine::GameObject::Instantiate(*accessoryTemplate, &owner.transform());
    accessory.SetActive(true);
    // A hair colour that can't be parsed falls back to white here, while SpawnHair falls back to
    // black.
    FollowHead(accessory, owner.vBones(),
               engine::Color::FromHex("#" + currentHeadConfig->hairColor).value_or(engine::Color::white), true,
               HeadItem::MorphAccessory);
}

void AvatarComposer::SpawnHair(int64_t id, uint64_t ticket) {
    const auto model = HeadHairModel(id);
    auto* store = Object3DLoadingTool::Instance();
    if (!model || !store) return;
    engine::Ref<AvatarComposer> self(this);
    store->LoadModelAsync(*model, [self, ticket](const engine::GltfImport& import) {
        // The load ends after this method has returned, so the head it was meant for may have been
        // replaced or dropped. Nobody else holds the import then, and it has to be freed here.
        if (!self || ticket != self->headTicket_ || !self->currentHead) {
            DestroyImport(import);
            return;
        }
        if (!import.ok()) {
            engine::Log::Error("Avatar hair: " + import.error());
            return;
        }
        AvatarHead& owner = *self->currentHead;
        engine::GameObject& hair = *import.root();
        // The imported assets are stored in a component on the hair object itself, as OnBodyLoaded
        // does with those of the body on its holder.
        hair.AddComponent<BodyAssets>().assets = import.assets();
        hair.transform().SetPosition(owner.transform().position());
        hair.transform().SetParent(&owner.transform(), true);
        hair.AddComponent<AccessoriesPhysicsController>();
        const auto tint = engine::Color::FromHex("#" + self->currentHeadConfig->hairColor);
        FollowHead(hair, owner.vBones(), tint.value_or(engine::Color::black), false, HeadItem::Hair);
        const int layer = engine::LayerMask::NameToLayer("AvatarFaceBuilder");
        // Changes the layer of the whole hair hierarchy; a negative layer number means the name
        // was not found, and the hair then keeps the layer it has.
        if (layer >= 0) StickerLoadingTool::recursiveChangeLayer(hair.transform(), layer);
    });
}

void AvatarComposer::SetSkinColor() {
    if (!currentBody || !currentBodyData || !currentHeadConfig || currentBodyData->recolorBodyParts.empty()) return;
    const auto skin = engine::Color::FromHex("#" + currentHeadConfig->skinColor);
    if (!skin) return;
    // Brightens the head's colour by a fifth, so a channel of 0.5 becomes 0.6. The tint is
    // computed from the head's config and not from the material's present colour, so setting it
    // again on a material that several renderers share doesn't add up.
    const engine::Color tint = *skin * 1.2f;
    for (auto* renderer : currentBody->gameObject().GetComponentsInChildren<engine::SkinnedMeshRenderer>(true)) {
        for (const auto& material : renderer->sharedMaterials) {
            if (!material) continue;
            const std::string name = BoneTools::Lower(material->name());
            // A part matches anywhere in the material name, whatever the case: "arm" matches
            // "LeftArm_Mat". Empty entries are skipped because an empty string is found in every
            // name and would tint the whole body.
            for (const std::string& part : currentBodyData->recolorBodyParts)
                if (!part.empty() && name.find(BoneTools::Lower(part)) != std::string::npos) material->SetColor("_Color", tint);
        }
    }
}

void AvatarComposer::DestroyHead(bool keepSelection) {
    // Voids a head download and a hair load still under way, even when there is no current head to
    // free.
    ++headTicket_;
    DropHeadObject();
    if (!keepSelection) selectedHeadID = kNone;
}

void AvatarComposer::DropHeadObject() {
    if (currentHead) {
        currentHead->DestroyHead();
        // A body's own head goes with its body, never on its own.
        const bool ownHead = bodyHolder_ && currentHead->transform().IsChildOf(bodyHolder_->transform());
        // The body's own head has its face loader on an object inside the body, so both stay until
        // DestroyBody clears them. A separate head takes its loader with it, and the controller's
        // reference must go too.
        if (!ownHead) {
            engine::Object::Destroy(&currentHead->gameObject());
            if (avatarController) avatarController->faceAnimationLoader = nullptr;
        }
    }
    currentHead = nullptr;
}

// Lets go of the objects without destroying them, because a placed stage goes on living elsewhere.
// currentState_, currentBodyData and currentHeadConfig are left as they are.
void AvatarComposer::ForgetAvatar() {
    ++bodyTicket_;
    ++animationTicket_;
    ++headTicket_;
    currentHead = nullptr;
    avatarCanvas = nullptr;
    avatarController = nullptr;
    currentBody = nullptr;
    bodyHolder_ = nullptr;
    selectedAnimID = selectedBodyID = selectedHeadID = kNone;
}

void AvatarComposer::PlaceAvatarToScene() {
    if (currentState_ != AvatarState::avatarComplited || !avatarCanvas) return;
    if (avatarsCamera) avatarsCamera->SetActive(false);
    // Taken as a reference now, because ForgetAvatar below clears avatarCanvas before the stage is
    // handed out.
    engine::GameObject& stage = *avatarCanvas;
    auto& box = stage.AddComponent<engine::BoxCollider>();
    // With these values the box reaches from 0.3 to 1.3 in height and 0.5 to each side, in the
    // stage's own space.
    box.center = {0, 0.8f, 0};
    box.size = {1, 1, 1};
    const int layer = engine::LayerMask::NameToLayer("ARObject");
    if (layer >= 0) StickerLoadingTool::recursiveChangeLayer(stage.transform(), layer);
    engine::Log::Info("AvatarComposer: placing the avatar, box collider at " + Text(box.center) + " size " + Text(box.size) +
                      (layer >= 0 ? ", on ARObject" : ", no ARObject layer"));
    if (avatarUIPanel) avatarUIPanel->SetMode(AvatarUIControllPanel::AvatarUIMode::none, false);
    // Runs before the event, so that a listener which hands the stage straight back through
    // EditAvatar doesn't have its references wiped afterwards. The state stays avatarComplited, so
    // IsIdle remains false until AvatarPlaced.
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
    // AvatarBody sits on the body's holder object, where OnBodyLoaded adds it, so its game object
    // is the holder that DropHeadObject and DestroyBody work with.
    bodyHolder_ = currentBody ? &currentBody->gameObject() : nullptr;
    auto heads = stage.GetComponentsInChildren<AvatarHead>(true);
    currentHead = heads.empty() ? nullptr : heads.front();
    if (avatarUIPanel) avatarUIPanel->SetMode(AvatarUIControllPanel::AvatarUIMode::avatarEdit, false);
}

void AvatarComposer::AvatarPlaced() {
    if (avatarUIPanel) avatarUIPanel->SetMode(AvatarUIControllPanel::AvatarUIMode::none, false);
    // This is what makes IsIdle true again after a placement.
    SetState(AvatarState::none);
    ForgetAvatar();
}

// Records and logs a change, nothing more: callers update the panel and start the animation
// themselves.
void AvatarComposer::SetState(AvatarState state) {
    if (state == currentState_) return;
    currentState_ = state;
    engine::Log::Info(std::string("AvatarComposer: state ") + StateName(state));
}

bool AvatarComposer::EnsureOrientationTable() {
    // An empty table counts as not loaded and is read again at the next body. A failed read leaves
    // bo without a value, so that is retried too.
    if (bo && !bo->empty()) return true;
    const auto copy = engine::Paths::persistentDataPath() / kOrientationTableFile;
    const auto package = engine::Paths::streamingAssetsPath() / kOrientationTableFile;
    std::string error;
    // Passed to EnsureWorkingCopy as its test of a usable file: one that LoadOrientations can't
    // read doesn't pass.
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
    // Taken before the checks below, so a request that fails them still voids an earlier load. The
    // body now on the stage stays, since it is only replaced in OnBodyLoaded.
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
    // Missing or unreadable body data is not fatal. The body is then treated as one without a head
    // of its own, and without a default head or recoloured parts.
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
                // The composer went away during the load, so nobody would take over the import.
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
    // Checked before anything is dropped, so a refused model leaves the former body and head in
    // place. The hips have to be found below the root, not just anywhere in the model.
    if (!root || !BoneTools::FindBoneInChildren(*root, "hips")) {
        engine::Log::Error("Avatar body " + std::to_string(id) + ": the model has no root or hips bone; refused");
        DestroyImport(import);
        return;
    }
    // The head goes first: DropHeadObject compares it with bodyHolder_ to tell a body's own head
    // from a separate one, and DestroyBody clears bodyHolder_. The head pick is kept so that
    // TryToCompose can load it for the new body.
    DestroyHead(true);
    DestroyBody();
    engine::GameObject& holder = engine::GameObject::Create("BodyHolder");
    model.transform().SetParent(&holder.transform(), false);
    bodyHolder_ = &holder;
    holder.AddComponent<BodyAssets>().assets = import.assets();
    // Without a table the bones keep the orientation they were imported with, and the body is
    // still used.
    if (EnsureOrientationTable())
        TOOL_GLTFOrientationMapGenerator::ApplyOrientationDataAndReskin(root, *bo, model, false);
    currentBody = &holder.AddComponent<AvatarBody>();
    TryToCompose();
}

void AvatarComposer::TryToCompose() {
    using Mode = AvatarUIControllPanel::AvatarUIMode;
    SetState(AvatarState::none);
    if (avatarUIPanel) avatarUIPanel->HideMessage();
    if (!currentBody) {
        if (selectedBodyID != kNone) {
            // Ends this pass; OnBodyLoaded calls TryToCompose again once the model is there. By
            // then currentBody is set, so the two don't call each other endlessly.
            LoadBody(selectedBodyID);
        } else {
            engine::Log::Info("AvatarComposer: Select Avatar to Continue.");
            if (avatarUIPanel) avatarUIPanel->ShowMessage(1);
        }
        return;
    }
    if (avatarUIPanel) avatarUIPanel->SetMode(Mode::avatarCompose, CanHavaHead());
    if (avatarsCamera) avatarsCamera->SetActive(true);
    // The stage and its controller outlive a change of body and are made again only after
    // DestroyAvatar or ForgetAvatar.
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
    // DestroyBody clears avatarBody, so a new body is wired in here, while composing the same body
    // again leaves the references alone.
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
        // This local hides the member `head`, the template for separate heads. An empty mesh name
        // is treated as not found, and a mesh without a parent is refused because the face loader
        // goes on the parent.
        engine::Transform* head = key.empty() ? nullptr : BoneTools::FindBoneInChildren(holder, key);
        if (head && head->parent()) {
            if (!head->gameObject().GetComponent<AvatarHead>()) currentHead = &head->gameObject().AddComponent<AvatarHead>();
            engine::GameObject& faceObject = head->parent()->gameObject();
            auto* loader = faceObject.GetComponent<FaceAnimationLoader>();
            controller.faceAnimationLoader = loader ? loader : &faceObject.AddComponent<FaceAnimationLoader>();
        } else {
            engine::Log::Warning("Avatar body " + std::to_string(selectedBodyID) + ": no head mesh named like '" + key + "'");
        }
        // Reached even when the head mesh was not found: the body still counts as complete, and no
        // face loader is set for it here.
        SetState(AvatarState::avatarComplited);
    } else if (currentHead) {
        SetState(AvatarState::avatarComplited);  // the attached head stays on the new stage
    } else {
        // Complete only once a head is attached (AttachHead reports it).
        SetState(AvatarState::avatarNotComplited);
        // The user's pick wins over the body's default head; -1 means that the body has none, and
        // the avatar then waits for a pick.
        if (selectedHeadID == kNone) {
            if (currentBodyData && currentBodyData->defaultHeadID != -1) LoadHead(currentBodyData->defaultHeadID);
        } else {
            LoadHead(selectedHeadID);
        }
    }
    // Covers the branches that are complete at once. A head that is downloaded first arrives after
    // this line, and its attach callback starts the animation instead.
    if (currentState_ == AvatarState::avatarComplited) ApplySelectedAnimation();
}

void AvatarComposer::ApplySelectedAnimation() {
    if (currentState_ != AvatarState::avatarComplited || !avatarController) return;
    // Only a body with a head of its own gets 0.01; without body data the factor is 1.
    const float scale = currentBodyData && currentBodyData->hasHead ? 0.01f : 1.0f;
    std::vector<std::string> bases;
    std::optional<std::vector<float>> weights;
    if (currentHeadConfig) {
        // An unknown base becomes an empty string instead of being left out, so the later names
        // keep their positions in the list.
        if (const auto& known = currentHeadConfig->GetMorphBases())
            for (const auto& base : *known) bases.push_back(base.value_or(""));
        weights = currentHeadConfig->GetMorphValues();
    }
    const bool correctives = currentHeadConfig && currentHeadConfig->morphBases;
    // Both pointers lead to local vectors and are valid only during this call. Null stands for a
    // config without morph bases or without values, or for no config at all.
    avatarController->SetAnimationByID(selectedAnimID, correctives ? &bases : nullptr, weights ? &*weights : nullptr, scale);
}

void AvatarComposer::DestroyBody() {
    // The stage and its controller stay, so the animations are dropped and the references into the
    // body cleared before the holder is destroyed.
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

// The head pick is cleared, but selectedBodyID and selectedAnimID are kept, and a running
// animation download isn't voided. SetHead relies on the kept body id to rebuild the avatar.
void AvatarComposer::DestroyAvatar() {
    ++bodyTicket_;
    DestroyHead();
    DestroyBody();
    if (avatarsCamera) avatarsCamera->SetActive(false);
    if (avatarController) avatarController->DestroyAnimations();
    if (avatarCanvas) engine::Object::Destroy(avatarCanvas.get());
    avatarCanvas = nullptr;
    avatarController = nullptr;
    currentBodyData.reset();
}

// Makes pending completions stale; a body or hair model that still arrives is then freed by its
// callback.
void AvatarComposer::OnDestroy() {
    ++bodyTicket_;
    ++animationTicket_;
    ++headTicket_;
}

}  // namespace Velmorant::Avatars
