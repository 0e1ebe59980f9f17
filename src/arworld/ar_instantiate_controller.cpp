/*
 * Brings a chosen model or avatar into the AR scene, first held in placingGO, then listed in
 * placedObjects. A selection is downloaded if needed, loaded as a prefab or an imported file, and
 * handed to StartPlacingGO. While the search text shows, Update casts a ray from the screen centre
 * until a plane is hit; PlaceObject or RemoveObject then ends the holding. Loads answer later, so
 * each carries a ticket that a newer request or OnDisable makes stale. Disabling also destroys the
 * held and the placed objects.
 */
#include "arworld/ar_instantiate_controller.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "arworld/animation/animation_picker_controller.h"
#include "arworld/avatar_hand_over.h"
#include "arworld/animation/clip_in_place.h"
#include "arworld/ar_objects_data.h"
#include "arworld/collission_updater.h"
#include "arworld/imported_model_setup.h"
#include "arworld/custom_planes/ar_plane_convex_custom.h"
#include "arworld/custom_planes/draggable.h"
#include "arworld/custom_planes/plane_of_collider.h"
#include "backend/endpoint/service_request.h"
#include "backend/records/content_id.h"
#include "backend/search/sticker3d_request_controller.h"
#include "backend/sticker_loading_tool.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/anim/animation.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gltf/gltf_importer.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "platform/ar/ar_anchor_manager.h"
#include "backend/analytics/facebook_initializer.h"
#include "hub/complex_recording_controller.h"
#include "ui/core/coroutine_executor.h"
#include "hub/side_panel_hub.h"
#include "hub/debug_events.h"
#include "ui/utils/ui_utils.h"

using ARTracking::PlanesStateManager;
using platform::ar::ARAnchor;
using platform::ar::ARPlane;
using CRC = ComplexRecordingController;

namespace {
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

std::string Triple(const engine::Vector3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
    return text;
}

ARAnchor* AnchorOf(engine::GameObject& go) {
    auto* parent = go.transform().parent();
    return parent ? parent->gameObject().GetComponent<ARAnchor>() : nullptr;
}
}  // namespace

void ARInstantiateController::Awake() {
    if (placeObjBtn) placeObjBtn->onClick.Add(this, &ARInstantiateController::PlaceObject);
    if (removeObjBtn) removeObjBtn->onClick.Add(this, &ARInstantiateController::RemoveObject);
    ForcePlaceObject.Create().Add(this, &ARInstantiateController::PlaceObject);
    if (auto* e = DebugEvents::DebugPlaneDistanceChanged.get())
        e->Add(this, &ARInstantiateController::DEBUG_ChangeDistande);
    if (auto* e = DebugEvents::DebugTogglePlaneVisability.get())
        e->Add(this, &ARInstantiateController::DEBUG_ToggleVisability);
}

void ARInstantiateController::OnDestroy() {
    if (placeObjBtn) placeObjBtn->onClick.Remove(this, &ARInstantiateController::PlaceObject);
    if (removeObjBtn) removeObjBtn->onClick.Remove(this, &ARInstantiateController::RemoveObject);
    if (auto* e = ForcePlaceObject.get()) e->Remove(this, &ARInstantiateController::PlaceObject);
    if (auto* e = DebugEvents::DebugPlaneDistanceChanged.get())
        e->Remove(this, &ARInstantiateController::DEBUG_ChangeDistande);
    if (auto* e = DebugEvents::DebugTogglePlaneVisability.get())
        e->Remove(this, &ARInstantiateController::DEBUG_ToggleVisability);
}

void ARInstantiateController::OnEnable() {
    planeCreated.Create().Add(this, &ARInstantiateController::OnCustomPlaneAdded);
    planeRemoved.Create().Add(this, &ARInstantiateController::OnCustomPlaneRemoved);
    ClearPlanes();
    CRC::EditEnviroment.Create().Add(this, &ARInstantiateController::EditEnviroment);
    CRC::ModelSelectedForSpawn.Create().Add(this, &ARInstantiateController::ContentSelectedHandler);
    CRC::PlaceAvatar.Create().Add(this, &ARInstantiateController::PlaceAvatar);
    for (auto* button : {moveB.get(), rotateB.get()}) {
        if (!button) continue;
        // Clear empties the whole listener list, other owners' entries included, so right after
        // enabling toggleMode is the one listener and runs once per press.
        button->onClick.Clear();
        button->onClick.Add(this, &ARInstantiateController::toggleMode);
    }
    SubscribeGestures(true);
    subscribed_ = true;
    SetActive(boundingB, false);
    if (arCamera) arCamera->cullingMask = debugMode ? DebugPlanes : withPlanes;
    if (planeStateManager) {
        planeStateManager->SetPlanesMode(PlanesStateManager::ARMode::visualize);
        planeStateManager->Enable(true);
    }
}

void ARInstantiateController::OnDisable() {
    if (subscribed_) {
        if (auto* e = CRC::ModelSelectedForSpawn.get())
            e->Remove(this, &ARInstantiateController::ContentSelectedHandler);
        if (auto* e = CRC::PlaceAvatar.get()) e->Remove(this, &ARInstantiateController::PlaceAvatar);
        if (auto* e = CRC::EditEnviroment.get()) e->Remove(this, &ARInstantiateController::EditEnviroment);
        if (auto* e = planeCreated.get()) e->Remove(this, &ARInstantiateController::OnCustomPlaneAdded);
        if (auto* e = planeRemoved.get()) e->Remove(this, &ARInstantiateController::OnCustomPlaneRemoved);
        if (ExitEnviromentEditModeB)
            ExitEnviromentEditModeB->onClick.Remove(this, &ARInstantiateController::ExitEnviromentEditMode);
        for (auto* button : {moveB.get(), rotateB.get()})
            if (button) button->onClick.Remove(this, &ARInstantiateController::toggleMode);
        SubscribeGestures(false);
        subscribed_ = false;
    }
    // Whatever is still loading is abandoned; its results are destroyed when they arrive.
    ++ticket_;
    Loading(false);
    if (planeStateManager) planeStateManager->SetPlanesMode(PlanesStateManager::ARMode::visualize);
    if (placingGO) DestroyHeld(*placingGO);
    placingGO = nullptr;
    for (auto it = placedObjects.rbegin(); it != placedObjects.rend(); ++it)
        if (*it) DestroyHeld(**it);
    placedObjects.clear();
    SetActive(Placing3DBtns, false);
    SetActive(Gizmo(), false);
    SetActive(Lift(), false);
    SetActive(boundingB, false);
    SetActive(DefaultBPanel, true);
    // Called after placingGO is emptied: with an object in hand it would switch the bounding box
    // back on.
    HideLookingForSurfaceText();
    if (planeStateManager) planeStateManager->Enable(false);
}

// Raising the counter is all it takes to cancel: with a download under ticket 4, a new choice gets
// 5 and the answer for 4 is no longer current.
uint64_t ARInstantiateController::NewRequest() { return ++ticket_; }

// The paths out of a load may call this with false more than once, since a second call stops at
// the first line.
void ARInstantiateController::Loading(bool on) {
    if (!on && !loadingShown_) return;  // the panel may be another loader's
    loadingShown_ = on;
    CRC::ShowLoadingPanel.RaiseIfExists(on);
}

void ARInstantiateController::ContentSelectedHandler(const RecordingContent& content) {
    const auto id = ParseContentId(content.id);
    if (!id) return;
    auto* store = Backend::Object3DLoadingTool::Instance();
    // A model already stored skips the download; LoadModel takes a ticket of its own, which also
    // makes a download still running for an earlier choice stale.
    if (store->IsSaved(*id)) {
        LoadModel(content);
        return;
    }
    const uint64_t ticket = NewRequest();
    Loading(true);
    engine::Ref<ARInstantiateController> self(this);
    auto failed = [self, ticket](const std::string& why) {
        engine::Log::Warning("AR placement: model not loaded: " + why);
        // A failure of a superseded download is only logged, because the loading panel now serves
        // the newer request.
        if (!self || !self->IsCurrent(ticket)) return;
        CRC::ShowError.RaiseIfExists(std::nullopt, true);
        self->Loading(false);
    };
    ARTracking::DownloadModel(
        srControll.get(), content.id, [self, ticket] { return self && self->IsCurrent(ticket); },
        [self, content] {
            self->Loading(false);
            self->LoadModel(content);
        },
        failed);
}

void ARInstantiateController::LoadModel(const RecordingContent& content) {
    if (content.contentType != RecordingContentType::Object) return;
    const uint64_t ticket = NewRequest();
    lastID = -1;
    const auto id = ParseContentId(content.id);
    const auto entry = ARTracking::DB::ARObjectsData::Instance().GetObjectById(content.id);
    if (entry.ObjectPrefab) {
        // An import made stale by the new ticket does not switch the panel off itself, so it is
        // done here.
        Loading(false);
        // While a video records nothing is taken into hand: no instance is made to be left behind.
        if (RecordingLock.get()) return;
        auto& instance = engine::GameObject::Instantiate(*entry.ObjectPrefab);
        instance.SetActive(true);
        StartPlacingGO(&instance, true);
    } else {
        auto* store = Backend::Object3DLoadingTool::Instance();
        std::optional<std::filesystem::path> path;
        if (id && store->IsSaved(*id)) path = store->getModelGLTForGLB(*id);
        if (!path) {
            Loading(false);
            return;
        }
        lastID = *id;
        std::string why;
        auto settings = store->loadStickerData(*id, &why);
        if (!why.empty()) engine::Log::Warning("AR placement: " + why);
        lastStickerData = settings ? std::optional(ARTracking::CheckedSettings(*settings)) : std::nullopt;
        // The request carries its own id and settings, because lastID and lastStickerData may
        // belong to another model by the time the import answers.
        ImportRequest request{ticket, *id, lastStickerData};
        engine::Ref<ARInstantiateController> self(this);
        // Whoever receives the import owns its assets; with the controller gone they are destroyed
        // at once instead of staying loaded.
        store->LoadModelAsync(*path, [self, request](const engine::GltfImport& import) {
            if (self)
                self->OnImported(import, request);
            else
                StickerLoadingTool::DestroyImportedModel(import);
        });
        Loading(true);
        changeMode(true);
        firstPlace = true;
    }
    // Reached once a prefab was handed on or an import was started, so the report does not wait
    // for the import to succeed.
    if (id) FacebookInitializer::FB_ModelUsedInCameraModeEvent.RaiseIfExists(*id, true);
}

// Decides whether an arriving model may be used. Staleness is tested first, so that an old answer
// leaves the loading panel, the error display and the object in hand of a newer request untouched.
void ARInstantiateController::OnImported(const engine::GltfImport& import, const ImportRequest& request) {
    if (!IsCurrent(request.ticket)) {
        engine::Log::Info("AR placement: model " + std::to_string(request.id) + " arrived too late and was dropped");
        StickerLoadingTool::DestroyImportedModel(import);
        return;
    }
    if (!import.ok() || !import.root()) {
        StickerLoadingTool::DestroyImportedModel(import);
        Loading(false);
        CRC::ShowError.RaiseIfExists(std::nullopt, true);
        RemoveObject();
        return;
    }
    if (RecordingLock.get()) {
        // Nothing is taken into hand while a video records: the model would stay behind, owned by
        // nothing, so it goes now with every asset it brought.
        engine::Log::Info("AR placement: model " + std::to_string(request.id) + " arrived during a recording");
        StickerLoadingTool::DestroyImportedModel(import);
        Loading(false);
        return;
    }
    OnFinishAsync(import, request);
}

void ARInstantiateController::OnFinishAsync(const engine::GltfImport& import, const ImportRequest& request) {
    engine::GameObject& obj = *import.root();
    auto& t = obj.transform();
    ARTracking::PlayImportedClips(obj, import, request.id,
                                  request.settings ? request.settings->selectedAnim : std::string());
    ARTracking::AddMeshColliders(obj);

    // The wrapper's name is a mark as well: DestroyHeld frees textures only for objects whose name
    // contains "pivot-".
    auto& wrapper = engine::GameObject::Create("pivot-" + obj.name());
    t.SetParent(&wrapper.transform(), true);
    StickerLoadingTool::recursiveChangeLayer(wrapper.transform(), engine::LayerMask::NameToLayer("ARObject"));

    if (const auto& settings = request.settings) {
        const float f = StickerLoadingTool::getFitRatio(t, 0.1f, 5, boundingB.get(), true);
        t.SetLocalScale(t.localScale() * f);
        // Version 2 turns the wrapper to the saved rotation and the model by 180 degrees about the
        // world's vertical through its own position. The saved height is scaled with the model: at
        // f 0.5 an offset of 0.4 lifts it by 0.2.
        if (settings->stiackerDataVersion == 2) {
            wrapper.transform().SetEulerAngles(settings->finalRotation);
            t.RotateAround(t.position(), engine::Vector3::up, 180);
            t.SetPosition(t.position() + engine::Vector3{0, f * settings->offset.y, 0});
        } else if (settings->stiackerDataVersion == 1) {
            // Version 1 adds the saved angles to the model's own, but an x of 90 or -90 and a y of
            // 180 count as 0. A saved x of 30 thus turns it by 30 more, while a saved x of 90 adds
            // nothing.
            const engine::Vector3 e = t.localEulerAngles();
            const float ox = settings->orientation.x == -90 || settings->orientation.x == 90 ? 0 : settings->orientation.x;
            const float oy = settings->orientation.y == 180 ? 0 : settings->orientation.y;
            t.SetLocalRotation(engine::Quaternion::Euler(ARTracking::Wrap360(e.x) + ox, ARTracking::Wrap360(e.y) + oy, ARTracking::Wrap360(e.z)));
            // Replaces the fitted scale set above: a saved 2 becomes 0.2.
            t.SetLocalScale(settings->scale * 0.1f);
        }
    }
    StickerLoadingTool::getFitRatio(t, 0.1f, 50, boundingB.get(), true);
    auto* record = wrapper.GetComponent<Velmorant::ARObjectController>();
    if (!record) record = &wrapper.AddComponent<Velmorant::ARObjectController>();
    // Read after the saved rotation is applied, since RaycastAndPositionObject adds the camera's
    // heading to this value.
    record->initialRotation = wrapper.transform().eulerAngles();
    StartPlacingGO(&wrapper, true);
    Loading(false);
}

void ARInstantiateController::PlaceAvatar(engine::GameObject* avatar) {
    if (!avatar) return;
    auto* record = avatar->GetComponent<Velmorant::ARObjectController>();
    // Only an avatar without a record gets one, so one that comes back keeps the rotation it was
    // first recorded with.
    if (!record) {
        record = &avatar->AddComponent<Velmorant::ARObjectController>();
        record->initialRotation = avatar->transform().eulerAngles();
    }
    StartPlacingGO(avatar, true);
}

// Takes an object into hand; with initial set it is new and has no place yet. Nothing happens for
// null, during a recording or for the object already held, so callers cannot count on placingGO
// changing.
void ARInstantiateController::StartPlacingGO(engine::GameObject* go, bool initial) {
    if (!go || RecordingLock.get() || go == placingGO.get()) return;
    // The hand holds one object at a time, so the previous one is destroyed, not put down.
    if (placingGO) {
        DestroyHeld(*placingGO);
        CRC::ModelRemoved.RaiseIfExists();
    }
    placingGO = go;
    if (initial) {
        // A new object stays hidden until RaycastAndPositionObject hits a plane, and the place
        // button is locked until then too.
        go->SetActive(false);
        firstPlace = true;
    }
    if (placeObjBtn) placeObjBtn->SetInteractable(false);
    SetActive(Placing3DBtns, true);
    SetActive(DefaultBPanel, false);
    if (!isLookingForSurfaceTextShowing) {
        ShowBounds(true);
        RefitBounds(0.1f, 5);
    }
    changeMode(true);
    if (rotationAxis) {
        rotationAxis->activateControll(arCamera.get());
        rotationAxis->gameObject().SetActive(false);
        rotationAxis->transform().SetPositionAndRotation(go->transform().position(), go->transform().rotation());
    }
    auto players = go->GetComponentsInChildren<engine::Animation>(true);
    // Only the first player counts; without one the clip count is 0 and the picker is not
    // refilled.
    SetUIState(players.empty() ? 0 : players.front()->GetClipCount());
    if (!players.empty()) {
        std::vector<std::string> names;
        for (const auto& state : players.front()->states()) names.push_back(state->name);
        engine::Ref<ARInstantiateController> self(this);
        AnimationPickerController::UpdateAnimations.RaiseIfExists(names, [self](const std::string& name) {
            if (self) self->ChangeAnimation(name);
        });
    }
    if (initial) ShowLookingForSurfaceText();
    if (planeStateManager) planeStateManager->SetPlanesMode(PlanesStateManager::ARMode::edit);
    ResetPlaneTracking();
    // A placed object taken into hand again goes back under an anchor on its plane.
    if (ARTracking::EditAvatar(*go)) ShowAvatarAnimationsPanel();
    if (lastRaycastedPlane && !AnchorOf(*go)) AttachToAnchor(*go, *lastRaycastedPlane);
}

// Moves the held object to the plane seen at a viewport point, where (0.5, 0.5) is the centre.
// Without a usable hit everything stays as it was, so Update can call it frame after frame.
void ARInstantiateController::RaycastAndPositionObject(const engine::Vector2& viewportPoint) {
    if (!placingGO || !arCamera) return;
    const engine::Ray ray = arCamera->ViewportPointToRay({viewportPoint.x, viewportPoint.y, 0});
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit, kSurfaceRayLength, engine::LayerMask::GetMask({"arPlanesBlue"}))) return;
    // A detected plane, or the plane a custom plane laid over it stands for.
    const auto resolved = Velmorant::ResolvePlane(*hit.collider);
    ARPlane* plane = resolved.plane;
    // A detected vertical plane is refused, while a custom plane is accepted whatever the
    // alignment of the plane it stands for.
    if (!plane || (!resolved.custom && plane->alignment() == platform::ar::PlaneAlignment::Vertical)) return;
    lastRaycastedPlane = plane;
    if (auto* look = hit.collider->GetComponent<ARTracking::ARPlaneMaterialController>()) look->PlayColorAnimation();

    engine::GameObject& go = *placingGO;
    go.SetActive(true);
    // Position comes before anchoring, because AttachToAnchor creates the anchor at the object's
    // current pose. The old anchor is removed in between, so anchors do not pile up.
    go.transform().SetPosition(hit.point);
    Detach(go);
    AttachToAnchor(go, *plane);
    if (placeObjBtn) placeObjBtn->SetInteractable(true);
    // Clearing the search text also stops Update from casting further rays, so a new object
    // settles on the first plane hit.
    HideLookingForSurfaceText();
    if (rotationAxis) rotationAxis->transform().SetPosition(go.transform().position());

    const float yaw = arCamera->transform().eulerAngles().y;
    if (auto* record = go.GetComponent<Velmorant::ARObjectController>()) {
        record->fixationPoint = hit.point;
        if (record->CanAutoscale()) FitToScreen(go);
        if (record->CanAutorotate()) {
            // Starts from the recorded rotation, so repeated hits do not add up: a recorded y of
            // 30 and a camera yaw of 45 give 75 each time. The branch below adds to the current
            // rotation instead and is therefore guarded by firstPlace.
            const engine::Vector3 r = record->initialRotation;
            go.transform().SetEulerAngles({r.x, r.y + yaw, r.z});
        }
    } else if (firstPlace) {
        FitToScreen(go);
        firstPlace = false;
        const engine::Vector3 e = go.transform().eulerAngles();
        go.transform().SetEulerAngles({e.x, e.y + yaw, e.z});
    } else {
        RefitBounds(0.05f, 5);
    }
    ShowBounds(true);
}

// Scales the object until it looks about a third of the camera image wide. A first fit evens out
// the start size, then the width in pixels is measured and corrected. The caller must have made
// sure that arCamera is set.
void ARInstantiateController::FitToScreen(engine::GameObject& go) {
    auto& t = go.transform();
    const float f = StickerLoadingTool::getFitRatio(t, 0.005f, 0.01f, boundingB.get(), true);
    t.SetLocalScale(t.localScale() * f);
    float w = StickerLoadingTool::ToScreenSpace(t, *arCamera);
    // A negative width is replaced by 250, while 0 ends the fitting with the first scale, as it
    // would be the divisor below.
    if (w < 0) w = 250;
    engine::Log::Info("ScreenWidth obj: " + std::to_string(w));
    if (w == 0) return;
    const float target = static_cast<float>(arCamera->pixelWidth() / 3);
    // At a camera width of 1080 the target is 360, so an object measured at 180 doubles its scale.
    t.SetLocalScale(t.localScale() * (target / w));
    // The measured box grows towards the camera as the object grows, so the width seen in
    // perspective is not proportional to the scale: a few more measured steps close the gap.
    for (int pass = 0; pass < kFitRefinements; ++pass) {
        w = StickerLoadingTool::ToScreenSpace(t, *arCamera);
        if (w <= 0 || std::abs(w - target) <= kFitTolerancePixels) break;
        t.SetLocalScale(t.localScale() * (target / w));
    }
    engine::Log::Info("ScreenWidth fitted: " + std::to_string(StickerLoadingTool::ToScreenSpace(t, *arCamera)));
}

void ARInstantiateController::PlaceObject() {
    if (!placingGO) return;
    AnimationPickerController::HideAnimationPanel.RaiseIfExists();
    if (planeStateManager) planeStateManager->SetPlanesMode(PlanesStateManager::ARMode::visualize);
    // Listed before EndHolding empties placingGO, so the object is still known to OnDisable, which
    // destroys the placed ones.
    placedObjects.push_back(placingGO);
    ARTracking::AvatarPlaced(*placingGO);
    const ARAnchor* anchor = AnchorOf(*placingGO);
    engine::Log::Info("AR placement: " + placingGO->name() + " placed" +
                      (anchor ? " on " + anchor->gameObject().name() : std::string(" without an anchor")) + ", " +
                      std::to_string(PlacedObjects().size()) + " placed, " + PoseText(*placingGO));
    if (isLookingForSurfaceTextShowing) HideLookingForSurfaceText();
    // Comes last, because HideLookingForSurfaceText shows the bounding box while an object is held
    // and this hides it again.
    EndHolding();
}

void ARInstantiateController::RemoveObject() {
    if (!placingGO) return;
    ARTracking::AvatarPlaced(*placingGO);
    DestroyHeld(*placingGO);
    HideLookingForSurfaceText();
    if (planeStateManager) planeStateManager->SetPlanesMode(PlanesStateManager::ARMode::visualize);
    AnimationPickerController::HideAnimationPanel.RaiseIfExists();
    CRC::ModelRemoved.RaiseIfExists();
    EndHolding();
}

// Nothing in hand: the default buttons back, handles hidden, planes shown.
void ARInstantiateController::EndHolding() {
    placingGO = nullptr;
    SetActive(Placing3DBtns, false);
    SetActive(DefaultBPanel, true);
    changeMode(true);
    SetActive(boundingB, false);
    SetActive(Lift(), false);
    SetActive(Gizmo(), false);
    if (planeStateManager) planeStateManager->SetPlanesMode(PlanesStateManager::ARMode::visualize);
    ForceHidePlanes();
}

void ARInstantiateController::ForceHidePlanes() {
    if (arCamera && planeStateManager) planeStateManager->SetPlanesMode(PlanesStateManager::ARMode::visualize);
}

void ARInstantiateController::ResetPlaneTracking() {
    if (!arplaneManager) return;
    // A routine needs an active object; on an inactive one the plane manager is switched on at
    // once instead of two frame ends later.
    if (gameObject().activeInHierarchy())
        StartRoutine(EnablePlaneManagerLater());
    else
        arplaneManager->SetEnabled(true);
}

engine::Routine ARInstantiateController::EnablePlaneManagerLater() {
    co_await engine::EndOfFrame{};
    co_await engine::EndOfFrame{};
    // Not after a switch to face tracking has turned the placement off meanwhile.
    if (arplaneManager && isActiveAndEnabled()) arplaneManager->SetEnabled(true);
}

// The fade runs on the shared executor, not on this component, so it can finish after this one is
// disabled. The flag set at the end also starts the search for a plane in Update.
void ARInstantiateController::ShowLookingForSurfaceText() {
    auto* executor = Executor::CoroutineExecutor::Instance();
    // A fade still running is stopped first, so that fade-in and fade-out do not work on the text
    // at the same time.
    if (fade_) executor->Stop(fade_);
    fade_ = {};
    if (lookingForSurfaceText)
        fade_ = executor->Execute(UniUtils::UIUtils::AlphaFadeInEffect(lookingForSurfaceText, LookingForSurfaceFadeInTime));
    isLookingForSurfaceTextShowing = true;
}

void ARInstantiateController::HideLookingForSurfaceText() {
    // Comes before the return below, so the box of a held object is shown even if the text was
    // already gone.
    if (placingGO) ShowBounds(true);
    if (!isLookingForSurfaceTextShowing) return;
    isLookingForSurfaceTextShowing = false;
    auto* executor = Executor::CoroutineExecutor::Instance();
    if (fade_) executor->Stop(fade_);
    fade_ = {};
    if (lookingForSurfaceText)
        fade_ =
            executor->Execute(UniUtils::UIUtils::AlphaFadeOutEffect(lookingForSurfaceText, LookingForSurfaceFadeOutTime));
}

void ARInstantiateController::Update() {
    if (isLookingForSurfaceTextShowing) {
        SetActive(boundingB, false);
        SetActive(Lift(), false);
        RaycastAndPositionObject({0.5f, 0.5f});
    }
    // Just one of the two tests runs per frame, so a touch that grabs a plane is not also taken as
    // a tap here.
    if (planeStateManager && planeStateManager->IsPlanesEditMode())
        PlaneEditTouchTest();
    else
        TapTest();
    if (placingGO) RefitBounds(0.03f, 5);
    if (planeStateManager && planeStateManager->IsVisualizeMode()) {
        auto placed = PlacedObjects();
        planeStateManager->ActivateShadowsForPlanes(&placed);
    }
}

std::string ARInstantiateController::PoseText(engine::GameObject& go) {
    const auto& t = go.transform();
    return "at " + Triple(t.position()) + " scale " + Triple(t.localScale()) + " turned " + Triple(t.eulerAngles());
}

// Leaves out objects destroyed since they were placed. The pointers own nothing, so use them at
// once and do not keep them.
std::vector<engine::GameObject*> ARInstantiateController::PlacedObjects() const {
    std::vector<engine::GameObject*> out;
    for (const auto& go : placedObjects)
        if (go) out.push_back(go.get());
    return out;
}

void ARInstantiateController::ShowBounds(bool on) {
    SetActive(boundingB, on);
    SetActive(Lift(), on);
}

// The returned ratio is dropped, so the object keeps its scale; the call is made for the box
// alone.
void ARInstantiateController::RefitBounds(float minSize, float maxSize) {
    if (placingGO) StickerLoadingTool::getFitRatio(placingGO->transform(), minSize, maxSize, boundingB.get(), true);
}

// Off its anchor, whose object goes with it.
void ARInstantiateController::Detach(engine::GameObject& go) {
    if (ARAnchor* anchor = AnchorOf(go)) {
        // Out of the anchor first, keeping the world pose: destroying the anchor's object would
        // take its children along.
        go.transform().SetParent(nullptr, true);
        engine::Object::Destroy(&anchor->gameObject());
    }
}

void ARInstantiateController::AttachToAnchor(engine::GameObject& go, ARPlane& plane) {
    // The anchor manager is looked up on the plane manager's object. Without it, or without an
    // anchor in return, the object stays where it is and its parent does not change.
    auto* anchors = arplaneManager ? arplaneManager->GetComponent<platform::ar::ARAnchorManager>() : nullptr;
    if (!anchors) return;
    ARAnchor* anchor = anchors->AttachAnchor(&plane, {go.transform().position(), go.transform().rotation()});
    if (anchor) go.transform().SetParent(&anchor->transform(), true);
}

// Destroys an object of this controller with its anchor and, for a loaded model, its assets.
void ARInstantiateController::DestroyHeld(engine::GameObject& go) {
    Detach(go);
    // Has to run before the destruction, while the hierarchy can still be walked.
    if (go.name().find("pivot-") != std::string::npos) StickerLoadingTool::recursiveDestroyTextures(go.transform());
    engine::Object::Destroy(&go);
}

void ARInstantiateController::PlaneEditTouchTest() {
    if (!arCamera || engine::Input::touchCount() == 0) return;
    const engine::Touch touch = engine::Input::GetTouch(0);
    // Only the first finger counts and only in the frame it lands, so a held finger does not start
    // the drag again.
    if (touch.phase == engine::TouchPhase::Began) Velmorant::BeginDragAt(*arCamera, touch.position);
}

void ARInstantiateController::OnCustomPlaneAdded(Velmorant::ARPlaneConvexCustom* plane) {
    if (plane) customPlanes.emplace_back(plane);
}

void ARInstantiateController::OnCustomPlaneRemoved(Velmorant::ARPlaneConvexCustom* plane) {
    std::erase_if(customPlanes, [plane](const auto& p) { return !p || p.get() == plane; });
}

void ARInstantiateController::ClearPlanes() {
    for (auto& plane : customPlanes) {
        if (!plane) continue;
        plane->DestroyPlane();
        engine::Object::Destroy(&plane->gameObject());
    }
    customPlanes.clear();
}

void ARInstantiateController::EditEnviroment() {
    SetActive(DefaultBPanel, false);
    SetActive(EnviromentEditPanel, true);
    if (ExitEnviromentEditModeB) {
        // Removed before it is added, so a second request without an exit in between does not
        // register the handler twice.
        ExitEnviromentEditModeB->onClick.Remove(this, &ARInstantiateController::ExitEnviromentEditMode);
        ExitEnviromentEditModeB->onClick.Add(this, &ARInstantiateController::ExitEnviromentEditMode);
    }
    NewUI::SidePanelHub::HideSideButtons.RaiseIfExists();
    SetActive(BottomPanel, false);
    if (planeStateManager) planeStateManager->SetPlanesMode(PlanesStateManager::ARMode::editPlanes);
}

// Undoes EditEnviroment step by step; the handler goes as well, so the exit button calls this only
// during editing.
void ARInstantiateController::ExitEnviromentEditMode() {
    SetActive(DefaultBPanel, true);
    SetActive(EnviromentEditPanel, false);
    if (ExitEnviromentEditModeB)
        ExitEnviromentEditModeB->onClick.Remove(this, &ARInstantiateController::ExitEnviromentEditMode);
    NewUI::SidePanelHub::ShowSideButtons.RaiseIfExists();
    SetActive(BottomPanel, true);
    if (planeStateManager) planeStateManager->SetPlanesMode(PlanesStateManager::ARMode::visualize);
}
