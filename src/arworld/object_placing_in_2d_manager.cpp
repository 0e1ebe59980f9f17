/*
 * Keeps at most one object in hand, placingGo, and a list of the objects already put down. Chosen
 * content is downloaded if needed, then instantiated from a prefab or imported, and like an avatar
 * it ends in StartPlacingGo, which turns the gestures on. From there PlaceGo moves it to the list
 * and CancelPlacingGo destroys it; Update lets a tap bring a listed object back. Downloads and
 * imports carry a ticket taken from a running counter, so a result that arrives after a newer
 * request or after disabling is dropped.
 */
#include "arworld/object_placing_in_2d_manager.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "arworld/avatar_hand_over.h"
#include "arworld/animation/animation_picker_controller.h"
#include "arworld/animation/clip_in_place.h"
#include "arworld/ar_instantiate_controller.h"
#include "arworld/ar_objects_data.h"
#include "arworld/flat_object_controller.h"
#include "arworld/gyro_camera.h"
#include "arworld/imported_model_setup.h"
#include "arworld/object_placing_in_2d_ui_controller.h"
#include "backend/search/sticker3d_request_controller.h"
#include "backend/sticker_loading_tool.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/gltf/gltf_importer.h"
#include "engine/physics/layer_mask.h"
#include "backend/records/content_id.h"
#include "backend/analytics/facebook_initializer.h"
#include "hub/complex_recording_controller.h"
#include "hub/mode_hub.h"
#include "hub/side_panel_hub.h"

using CRC = ComplexRecordingController;
using ObjectPlacing2D::ObjectPlacingIn2DUIController;

namespace {
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

// These two events are heard from Awake to OnDestroy, so they also reach the manager while it is
// disabled; the ones added in OnEnable do not.
void ObjectPlacingIn2DManager::Awake() {
    ModeHub::DestroyAllARModels.Create().Add(this, &ObjectPlacingIn2DManager::DestroyAllModels);
    ForcePlaceObject.Create().Add(this, &ObjectPlacingIn2DManager::PlaceGo);
}

void ObjectPlacingIn2DManager::OnDestroy() {
    // get() is used here and not Create(), so that tearing down does not bring an event back to
    // life just to leave it.
    if (auto* e = ModeHub::DestroyAllARModels.get()) e->Remove(this, &ObjectPlacingIn2DManager::DestroyAllModels);
    if (auto* e = ForcePlaceObject.get()) e->Remove(this, &ObjectPlacingIn2DManager::PlaceGo);
    Subscribe(false);
}

void ObjectPlacingIn2DManager::OnEnable() {
    CRC::ModelSelectedForSpawn.Create().Add(this, &ObjectPlacingIn2DManager::ContentSelectedHandler);
    CRC::PlaceAvatar.Create().Add(this, &ObjectPlacingIn2DManager::PlaceAvatar);
    if (auto* ui = Ui()) {
        ui->OnPlaceObject.Add(this, &ObjectPlacingIn2DManager::PlaceGo);
        ui->OnPlacingCanceled.Add(this, &ObjectPlacingIn2DManager::CancelPlacingGo);
    }
    listening_ = true;
    HideBounds();
    ObjectsParent();
}

// The order matters: the ticket goes up first so that no import can land during the clean-up, and
// the object in hand is cancelled before DestroyChildren, because only CancelPlacingGo reports the
// removal.
void ObjectPlacingIn2DManager::OnDisable() {
    ++ticket_;  // an import still running is dropped when it arrives
    Loading(false);
    CancelPlacingGo();
    // CancelPlacingGo returns early with nothing in hand, so the side buttons are brought back
    // here in either case.
    NewUI::SidePanelHub::ShowSideButtons.RaiseIfExists();
    if (listening_) {
        if (auto* e = CRC::ModelSelectedForSpawn.get()) e->Remove(this, &ObjectPlacingIn2DManager::ContentSelectedHandler);
        if (auto* e = CRC::PlaceAvatar.get()) e->Remove(this, &ObjectPlacingIn2DManager::PlaceAvatar);
        if (auto* ui = Ui()) {
            ui->OnPlaceObject.Remove(this, &ObjectPlacingIn2DManager::PlaceGo);
            ui->OnPlacingCanceled.Remove(this, &ObjectPlacingIn2DManager::CancelPlacingGo);
        }
        listening_ = false;
    }
    if (auto* ui = Ui()) ui->HideUi();
    DestroyChildren();
}

// Looked up on first use and kept. The result is null when the object has no such component, so
// callers test it.
ObjectPlacingIn2DUIController* ObjectPlacingIn2DManager::Ui() {
    if (!uiController) uiController = GetComponent<ObjectPlacingIn2DUIController>();
    return uiController.get();
}

// Made on demand, and made again if the earlier parent has been destroyed, so callers can rely on
// the reference.
engine::Transform& ObjectPlacingIn2DManager::ObjectsParent() {
    if (!objectsParent) objectsParent = &engine::GameObject::Create("PlacedObjects").transform();
    return *objectsParent;
}

bool ObjectPlacingIn2DManager::ARFaceSession() const {
    const ModeHub* modes = ModeHub::Instance.get();
    return modes && modes->IsFrontCamera() && modes->IsARKitFaceSupported();
}

// Either camera may be unset, so the result can be null.
engine::Camera* ObjectPlacingIn2DManager::CameraInUse() const {
    return ARFaceSession() ? arCamera.get() : objectsCamera.get();
}

std::vector<engine::GameObject*> ObjectPlacingIn2DManager::PlacedObjects() const {
    std::vector<engine::GameObject*> out;
    for (const auto& go : objects)
        if (go) out.push_back(go.get());
    return out;
}

std::string ObjectPlacingIn2DManager::PoseText() const {
    return placingGo ? placingGo->name() + " " + ARInstantiateController::PoseText(*placingGo) : "nothing in hand";
}

void ObjectPlacingIn2DManager::Loading(bool on) {
    if (!on && !loadingShown_) return;  // the panel may be another loader's
    loadingShown_ = on;
    CRC::ShowLoadingPanel.RaiseIfExists(on);
}

// A model already in the store loads at once. Otherwise the ticket taken here guards the download,
// and LoadModel then takes a new one for the import.
void ObjectPlacingIn2DManager::ContentSelectedHandler(const RecordingContent& content) {
    const auto id = ParseContentId(content.id);
    if (!id) return;
    auto* store = Backend::Object3DLoadingTool::Instance();
    if (store->IsSaved(*id)) {
        LoadModel(content);
        return;
    }
    const uint64_t ticket = ++ticket_;
    Loading(true);
    engine::Ref<ObjectPlacingIn2DManager> self(this);
    auto failed = [self, ticket](const std::string& why) {
        engine::Log::Warning("Flat placement: model not loaded: " + why);
        // A download that has been overtaken is only logged: the error message and the loading
        // panel belong to the newer request by then.
        if (!self || !self->IsCurrent(ticket)) return;
        CRC::ShowError.RaiseIfExists(std::nullopt, true);
        self->Loading(false);
    };
    ARTracking::DownloadModel(
        srControll.get(), content.id, [self, ticket] { return self && self->IsCurrent(ticket); },
        [self, content] {
            // The download's panel is closed before LoadModel, which opens it again only if an
            // import really starts; its early returns would otherwise leave the panel up.
            self->Loading(false);
            self->LoadModel(content);
        },
        failed);
}

void ObjectPlacingIn2DManager::LoadModel(const RecordingContent& content) {
    if (content.contentType != RecordingContentType::Object) return;
    if (const ModeHub* modes = ModeHub::Instance.get(); modes && !modes->CanSpawnModelInNonAR()) return;
    // The ticket is taken after the two refusals, so content that cannot be spawned does not by
    // itself invalidate an import already running.
    const uint64_t ticket = ++ticket_;
    lastID = -1;
    const auto id = ParseContentId(content.id);
    const auto entry = ARTracking::DB::ARObjectsData::Instance().GetObjectById(content.id);
    // A prefab is in hand before this method returns, with the default pose and no loading panel;
    // only the stored models go through the asynchronous import.
    if (entry.ObjectPrefab) {
        auto& instance = engine::GameObject::Instantiate(*entry.ObjectPrefab, &ObjectsParent());
        instance.SetActive(true);
        auto& t = instance.transform();
        t.SetLocalPosition(defaultPlacingPos);
        t.SetLocalRotation(defaultPlacingRot);
        t.SetLocalScale(defaultPlacingScale);
        StartPlacingGo(&instance);
    } else {
        auto* store = Backend::Object3DLoadingTool::Instance();
        if (!id || !store->IsSaved(*id)) return;
        lastID = *id;
        std::string why;
        auto settings = store->loadStickerData(*id, &why);
        if (!why.empty()) engine::Log::Warning("Flat placement: " + why);
        lastStickerData = settings ? std::optional(ARTracking::CheckedSettings(*settings)) : std::nullopt;
        const auto path = store->getModelGLTForGLB(*id);
        if (!path) return;
        // The request travels with the callback, so OnImported works with the id and settings of
        // its own import even after a later choice has overwritten lastID and lastStickerData.
        ImportRequest request{ticket, *id, lastStickerData};
        engine::Ref<ObjectPlacingIn2DManager> self(this);
        // The import may finish after this manager is gone; nobody would own the model then, so
        // the callback destroys it.
        store->LoadModelAsync(*path, [self, request](const engine::GltfImport& import) {
            if (self)
                self->OnImported(import, request);
            else
                StickerLoadingTool::DestroyImportedModel(import);
        });
        Loading(true);
    }
    // Reported for a prefab and for an import that has been started, not for one that has
    // finished; the early returns above report nothing.
    if (id) FacebookInitializer::FB_ModelUsedInCameraModeEvent.RaiseIfExists(*id, false);
}

// Each path either destroys the import or hands it to OnFinishAsync. A late one leaves the loading
// panel alone, since a newer request may be showing it.
void ObjectPlacingIn2DManager::OnImported(const engine::GltfImport& import, const ImportRequest& request) {
    if (!IsCurrent(request.ticket)) {
        engine::Log::Info("Flat placement: model " + std::to_string(request.id) + " arrived too late and was dropped");
        StickerLoadingTool::DestroyImportedModel(import);
        return;
    }
    if (!import.ok() || !import.root()) {
        engine::Log::Warning("Flat placement: model " + std::to_string(request.id) + " not imported: " + import.error());
        StickerLoadingTool::DestroyImportedModel(import);
        Loading(false);
        CRC::ShowError.RaiseIfExists(std::nullopt, true);
        return;
    }
    OnFinishAsync(import, request);
}

void ObjectPlacingIn2DManager::OnFinishAsync(const engine::GltfImport& import, const ImportRequest& request) {
    engine::GameObject& model = *import.root();
    auto& m = model.transform();
    // The "pivot-" prefix is more than a label: DestroyOwned looks for it to decide whether the
    // textures go with the object.
    auto& wrapper = engine::GameObject::Create("pivot-" + model.name());
    auto& w = wrapper.transform();
    w.SetParent(&ObjectsParent(), false);
    w.SetLocalEulerAngles({0, 180, 180});
    // In front of the camera whatever the settings say; without any it would sit on the camera.
    w.SetLocalPosition({0, 0, 0.3f});
    m.SetParent(&w, false);
    // PickObject casts against the "ARObject" layer only, and against colliders, so without this
    // line and the next the model could not be picked up again.
    StickerLoadingTool::recursiveChangeLayer(w, engine::LayerMask::NameToLayer("ARObject"));
    ARTracking::AddMeshColliders(model);

    if (const auto& settings = request.settings) {
        if (settings->stiackerDataVersion == 2) {
            w.SetLocalEulerAngles(settings->finalRotation);
            // The half turn goes through the model's position and not the wrapper's, so a model
            // that sits off the wrapper's origin stays where it is and only faces the other way.
            w.RotateAround(m.position(), ObjectsParent().up(), 180);
        } else if (settings->stiackerDataVersion == 1) {
            const engine::Vector3 e = m.localEulerAngles();
            // Version 1 settings add to the angles the import came with, and an x of exactly 90 or
            // -90 counts as 0. With an imported x of 270, an orientation.x of 15 gives 285, while
            // 90 leaves 270. The z of the settings is not used.
            const float ox = settings->orientation.x == -90 || settings->orientation.x == 90 ? 0 : settings->orientation.x;
            m.SetLocalRotation(engine::Quaternion::Euler(ARTracking::Wrap360(e.x) + ox,
                                                         ARTracking::Wrap360(e.y) + settings->orientation.y,
                                                         ARTracking::Wrap360(e.z)));
            m.RotateAround(m.position(), m.up(), 180);
            m.SetLocalScale(settings->scale);
        }
    }
    ARTracking::PlayImportedClips(model, import, request.id,
                                  request.settings ? request.settings->selectedAnim : std::string());
    // The ratio goes onto the wrapper, so the scale that the settings gave the model inside it is
    // kept.
    w.SetLocalScale(w.localScale() * StickerLoadingTool::getFitRatio(w, 0.03f, 0.08f, boundingB.get(), true));
    StartPlacingGo(&wrapper);
    Loading(false);
    // Logged after StartPlacingGo because PoseText describes the object in hand.
    engine::Log::Info("Flat placement: " + PoseText());
}

void ObjectPlacingIn2DManager::PlaceAvatar(engine::GameObject* avatar) {
    if (!avatar) return;
    auto& t = avatar->transform();
    t.SetParent(&ObjectsParent(), false);
    t.SetLocalPosition({0, 0, 0.3f});
    t.SetLocalScale(t.localScale() * StickerLoadingTool::getFitRatio(t, 0.03f, 0.08f, boundingB.get(), true));
    const engine::Vector3 at = t.localPosition(), size = StickerLoadingTool::GetBoundsOfObject(t).size();
    char line[160];
    // snprintf cuts the line at 159 characters, so a long parent name shortens the message and
    // cannot overrun the buffer. Sizes are turned from metres to centimetres: a side of 0.08
    // prints as 8.0 cm.
    std::snprintf(line, sizeof line, "Flat placement: avatar under %s at (%.3g, %.3g, %.3g), largest side %.1f cm",
                  t.parent() ? t.parent()->gameObject().name().c_str() : "nothing", at.x, at.y, at.z,
                  100 * std::max({size.x, size.y, size.z}));
    engine::Log::Info(line);
    StartPlacingGo(avatar);
}

// An object still in hand is destroyed, not put down, when another takes its place. The last test
// in the first line matters for that: handing in the object already held would otherwise destroy
// it and then go on using it.
void ObjectPlacingIn2DManager::StartPlacingGo(engine::GameObject* go) {
    if (!go || RecordingLock.get() || go == placingGo.get()) return;
    if (placingGo) {
        DestroyOwned(*placingGo);
        placingGo = nullptr;
        CRC::ModelRemoved.RaiseIfExists();
    }
    placingGo = go;
    // An object picked up again already has its keeper, which is reused; the camera is set anew
    // because the one in use may have changed since.
    auto* keeper = go->GetComponent<ObjectPlacing2D::ObjectController>();
    if (!keeper) keeper = &go->AddComponent<ObjectPlacing2D::ObjectController>();
    keeper->Initialize(CameraInUse());

    auto players = go->GetComponentsInChildren<engine::Animation>(true);
    if (!players.empty()) {
        if (auto* ui = Ui()) ui->ShowPlacingForObject(players.front()->GetClipCount());
        std::vector<std::string> names;
        for (const auto& state : players.front()->states()) names.push_back(state->name);
        engine::Ref<ObjectPlacingIn2DManager> self(this);
        // The picker may call back long after this, so the callback holds a reference it can test
        // and not a bare pointer. The names come from the first player found, inactive children
        // included.
        AnimationPickerController::UpdateAnimations.RaiseIfExists(names, [self](const std::string& name) {
            if (self) self->ChangeAnimation(name);
        });
    } else if (auto* ui = Ui()) {
        ui->ShowPlacingForObject(0);
    }
    if (ARTracking::EditAvatar(*go))
        if (auto* ui = Ui()) ui->ShowAvatarAnimationsPanel();
    // Does nothing if the object just replaced had already turned the gestures on.
    Subscribe(true);
    ShowBounds();
    moveMode = 0;
    if (rotationAxis) {
        // The gizmo starts with the object's exact pose. The turning handlers only add equal turns
        // to both, so a difference here would last.
        rotationAxis->transform().SetPositionAndRotation(go->transform().position(), go->transform().rotation());
        const bool flat = objectsCamera && objectsCamera->gameObject().activeInHierarchy();
        rotationAxis->activateControll(flat ? objectsCamera.get() : arCamera.get());
        rotationAxis->gameObject().SetActive(false);
    }
    liftMode = false;
    NewUI::SidePanelHub::HideSideButtons.RaiseIfExists();
}

void ObjectPlacingIn2DManager::FinalizePlacing() { Subscribe(false); }

void ObjectPlacingIn2DManager::HideHandles() {
    SetActive(boundingB, false);
    if (rotationAxis) rotationAxis->gameObject().SetActive(false);
    SetActive(closeAndFar, false);
    liftMode = false;
}

// The gestures stop even with nothing in hand. The object enters the list before placingGo is
// cleared, and from then on TapTest can pick it up.
void ObjectPlacingIn2DManager::PlaceGo() {
    engine::Log::Info("ObjextPlace event received");
    FinalizePlacing();
    if (!placingGo) return;
    engine::Log::Info("Flat placement: placed " + PoseText());
    objects.push_back(placingGo);
    ARTracking::AvatarPlaced(*placingGo);
    placingGo = nullptr;
    HideHandles();
    NewUI::SidePanelHub::ShowSideButtons.RaiseIfExists();
}

void ObjectPlacingIn2DManager::CancelPlacingGo() {
    FinalizePlacing();
    if (!placingGo) return;
    // AvatarPlaced is called on a cancel as well, and has to come before DestroyOwned while the
    // object still exists.
    ARTracking::AvatarPlaced(*placingGo);
    DestroyOwned(*placingGo);
    placingGo = nullptr;
    HideHandles();
    CRC::ModelRemoved.RaiseIfExists();
    NewUI::SidePanelHub::ShowSideButtons.RaiseIfExists();
}

void ObjectPlacingIn2DManager::RemoveObjectIfPresent() {
    if (!placingGo) return;
    CancelPlacingGo();
    if (auto* ui = Ui()) ui->HideUi();
}

void ObjectPlacingIn2DManager::DestroyOwned(engine::GameObject& go) {
    // Only the wrappers made in OnFinishAsync carry this mark, apart from objects that happen to
    // be named so. The textures must go first, since they are found through the object's
    // transform.
    if (go.name().find("pivot-") != std::string::npos) StickerLoadingTool::recursiveDestroyTextures(go.transform());
    engine::Object::DestroyImmediate(&go);
}

// Everything under the parent goes; the parent stays, with its gyroscope driver.
void ObjectPlacingIn2DManager::DestroyChildren() {
    if (placingGo) DestroyOwned(*placingGo);
    placingGo = nullptr;
    for (const auto& go : objects)
        if (go) DestroyOwned(*go);
    objects.clear();
    if (!objectsParent) return;
    // The child list is copied because destroying a child changes the parent's own list. The
    // object in hand and the listed ones are gone by now, so this loop meets only what neither of
    // them tracked.
    const std::vector<engine::Transform*> children = objectsParent->children();
    for (auto* child : children) DestroyOwned(child->gameObject());
}

void ObjectPlacingIn2DManager::DestroyAllModels() {
    // Read before DestroyChildren clears placingGo; the placing UI is hidden only if an object was
    // in hand.
    const bool held = static_cast<bool>(placingGo);
    FinalizePlacing();
    DestroyChildren();
    HideHandles();
    if (held)
        if (auto* ui = Ui()) ui->HideUi();
}

void ObjectPlacingIn2DManager::SetupForARKit() {
    auto& t = ObjectsParent();
    // Under the AR camera the placed objects move with it. The local pose is set after the parent,
    // as it is relative to that parent; without a camera the parent becomes a root.
    t.SetParent(arCamera ? &arCamera->transform() : nullptr, false);
    t.SetLocalEulerAngles({0, 0, 0});
    t.SetLocalPosition(ObjectsPaerntDisplacementInARKit);
}

void ObjectPlacingIn2DManager::SetupForNonAR() {
    auto& t = ObjectsParent();
    t.SetParent(nullptr, false);
    t.SetLocalPosition({0, 0, 0});
    t.SetLocalEulerAngles({0, 0, 0});
}

void ObjectPlacingIn2DManager::ChangeAnimation(const std::string& name) {
    if (placingGo) ARTracking::PlayClipInPlace(*placingGo, name);
}

// Switching the driver back on runs GyroCamera::OnEnable, which works out a new displacement, so
// the parent keeps the rotation it has at that moment.
void ObjectPlacingIn2DManager::ChangeGyroActiveState(bool on) {
    if (!gyroCamera) gyroCamera = ObjectsParent().gameObject().GetComponent<GyroCamera>();
    if (gyroCamera) gyroCamera->SetEnabled(on);
}

// The ratio is handed back and not multiplied onto the object's scale here; a caller that wants
// the object resized has to apply it. With nothing in hand it is 1, which changes nothing.
float ObjectPlacingIn2DManager::Refit(float minSize, float maxSize) {
    if (!placingGo) return 1;
    return StickerLoadingTool::getFitRatio(placingGo->transform(), minSize, maxSize, boundingB.get(), true);
}

void ObjectPlacingIn2DManager::ShowBounds() {
    Refit(0.03f, 0.08f);
    SetActive(boundingB, true);
}

void ObjectPlacingIn2DManager::HideBounds() { SetActive(boundingB, false); }

void ObjectPlacingIn2DManager::ShowRotation() {
    // MoveFingerHandler tests for mode 1 alone: drags then turn the object about the picked axis
    // and no longer move it.
    moveMode = 1;
    if (rotationAxis) rotationAxis->gameObject().SetActive(true);
    SetActive(closeAndFar, false);
}

void ObjectPlacingIn2DManager::HideRotation() {
    moveMode = 0;
    if (rotationAxis) rotationAxis->gameObject().SetActive(false);
}

void ObjectPlacingIn2DManager::AnimationPickingMode() {
    // Toggles: 0 or 1 goes to 3, and 3 goes back to 1, not to the mode before it. The gizmo is
    // hidden both ways and returns with ShowRotation.
    moveMode = moveMode == 3 ? 1 : 3;
    if (rotationAxis) rotationAxis->gameObject().SetActive(false);
}

void ObjectPlacingIn2DManager::Update() {
    if (placingGo) {
        Refit(0.03f, 0.08f);
        // In a face session the parent can hang from the AR camera, so the object moves without
        // any gesture and the gizmo has to be put back on it every frame.
        if (ARFaceSession() && rotationAxis)
            rotationAxis->transform().SetPositionAndRotation(placingGo->transform().position(),
                                                             placingGo->transform().rotation());
        return;
    }
    // Reached only with empty hands, so a tap cannot swap the object in hand for another one.
    if (ARTracking::ComposerIdle()) TapTest();
}
