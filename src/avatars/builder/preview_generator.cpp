/*
 * Renders option pictures on a preview head, one queued request after another. The controller is
 * the screens' way in: it owns one generator and passes calls on to it. Request queues a task and
 * starts Worker if it is idle; Worker takes a task through Prepare and Render and hands the
 * picture to the requester's callback. Only a hair model may take longer to prepare, so Worker
 * waits on the task's `prepared` flag, which LoadHair's callback sets. When the queue runs dry or
 * is cancelled, Worker gives the preview head a fresh copy of the user's material and, if a task
 * took the hair off, asks for the user's hair again.
 */
#include "avatars/builder/preview_generator.h"

#include <algorithm>
#include <utility>

#include "avatars/builder/face_builder_controller.h"
#include "avatars/builder/face_shapes.h"
#include "avatars/builder/head_weights.h"
#include "avatars/builder/makeup_controller.h"
#include "avatars/builder/makeup_renderer.h"
#include "avatars/head/accessories_physics_controller.h"
#include "avatars/head/ar_face_accesories_bones_controller.h"
#include "avatars/head/avatar_face_builder_controller.h"
#include "avatars/head/virtual_bones.h"
#include "engine/core/asset.h"
#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gfx/shader.h"

namespace Velmorant::Avatars {

namespace {
engine::Ref<AvatarPreviewGeneratorController>& FirstController() {
    static engine::Ref<AvatarPreviewGeneratorController> first;
    return first;
}

// Weights are matched by index, so both meshes need the same shape order. With 52 shapes on one
// and 50 on the other, 0 to 49 are copied and the rest keep their values.
void CopyWeights(const engine::SkinnedMeshRenderer* from, engine::SkinnedMeshRenderer* to) {
    if (!from || !to || !from->sharedMesh || !to->sharedMesh) return;
    const int count = std::min(from->sharedMesh->blendShapeCount(), to->sharedMesh->blendShapeCount());
    for (int i = 0; i < count; ++i) to->SetBlendShapeWeight(i, from->GetBlendShapeWeight(i));
}

// The parts whose options are blendshape forms.
bool HasShapes(FacePart part) {
    return part == FacePart::Eyes || part == FacePart::Nose || part == FacePart::Ears || part == FacePart::Lips;
}

void SetLayer(engine::Transform& transform, int layer) {
    transform.gameObject().layer = layer;
    for (engine::Transform* child : transform.children()) SetLayer(*child, layer);
}

// A copy the task owns: the work textures change with the next makeup render.
engine::Texture* Keep(const engine::Ref<engine::RenderTexture>& map) {
    // An absent map stays absent in the task. The copy needs no depth buffer, as it is only
    // blitted into and sampled.
    if (!map) return nullptr;
    auto& copy = engine::AssetStore::Create<engine::RenderTexture>(map->width(), map->height(), 0);
    copy.wrapMode = map->wrapMode;
    copy.Create();
    engine::Graphics::Blit(*map, copy);
    return &copy;
}
}  // namespace

// Can be called again at no cost, because freed entries are reset to null.
void PreviewGenerationTask::FreeMakeupMaps() {
    for (auto& map : makeupMaps) {
        if (map) engine::Object::DestroyImmediate(map.get());
        map.reset();
    }
}

// --- the generator ------------------------------------------------------------------------------

void AvatarPreviewGenerator::Initialize(FaceBuilderController* controller) {
    faceBuilderController = controller;
    renderingTasks.clear();
}

// Settings are copied one by one, since the queue of unique_ptr makes the class itself uncopyable.
// A new template setting must be added here and, if it refers to an object of the template, in
// Remap too; otherwise the copy loses it or points back into the template.
std::unique_ptr<engine::Component> AvatarPreviewGenerator::Clone() const {
    auto copy = std::make_unique<AvatarPreviewGenerator>();
    copy->avatarfaceBuilderController = avatarfaceBuilderController;
    copy->previewCam = previewCam;
    copy->facePreviewCameraPosition = facePreviewCameraPosition;
    copy->eyesPreviewCameraPosition = eyesPreviewCameraPosition;
    copy->mouthPreviewCameraPosition = mouthPreviewCameraPosition;
    copy->earsPreviewCameraPosition = earsPreviewCameraPosition;
    copy->nosePreviewCameraPosition = nosePreviewCameraPosition;
    copy->hair = hair;
    return copy;
}

void AvatarPreviewGenerator::Remap(const engine::CloneMap& map) {
    map.Remap(avatarfaceBuilderController);
    map.Remap(previewCam);
    map.Remap(facePreviewCameraPosition);
    map.Remap(eyesPreviewCameraPosition);
    map.Remap(mouthPreviewCameraPosition);
    map.Remap(earsPreviewCameraPosition);
    map.Remap(nosePreviewCameraPosition);
}

void AvatarPreviewGenerator::OnDestroy() {
    for (auto& task : renderingTasks) task->FreeMakeupMaps();
    renderingTasks.clear();
    if (currentTask) currentTask->FreeMakeupMaps();
    currentTask.reset();
    // Outdates a hair load still under way, so its model is destroyed on arrival instead of being
    // attached.
    ++hairTicket_;
    if (faceMaterial_) engine::Object::DestroyImmediate(faceMaterial_.get());
    faceMaterial_.reset();
}

void AvatarPreviewGenerator::RequestPreview(FacePart facePart, int64_t id, std::vector<engine::Color> colors,
                                            PreviewGenerationTask::Rendered onRendered) {
    Request(facePart, MakeupLayerType::none, id, std::move(colors), std::move(onRendered));
}

void AvatarPreviewGenerator::RequestPreview(MakeupLayerType type, int64_t id, std::vector<engine::Color> colors,
                                            PreviewGenerationTask::Rendered onRendered) {
    // FacePart::None is what marks a task as makeup (see isMakeup), so the other overload must be
    // given a real part.
    Request(FacePart::None, type, id, std::move(colors), std::move(onRendered));
}

void AvatarPreviewGenerator::Request(FacePart facePart, MakeupLayerType type, int64_t id,
                                     std::vector<engine::Color> colors, PreviewGenerationTask::Rendered onRendered) {
    auto task = std::make_unique<PreviewGenerationTask>();
    task->facePart = facePart;
    task->makeupType = type;
    task->id = id;
    task->colors = std::move(colors);
    task->onRendered = std::move(onRendered);
    renderingTasks.push_back(std::move(task));
    // The flag is raised before the routine starts, so there is one worker at a time. Later
    // requests only join the queue, and the running loop picks them up.
    if (!running_) {
        running_ = true;
        StartRoutine(Worker());
    }
}

// Queued tasks go at once, but the one in hand is only flagged: the worker may be suspended in the
// middle of it and drops it at its next checks. Callbacks of dropped tasks are not called, so a
// requester cannot count on an answer. Requests made after this call are queued as usual and
// served once the worker has cleaned up.
void AvatarPreviewGenerator::CancelCurrentTasks() {
    if (!running_) return;
    interupt = true;
    for (auto& task : renderingTasks) task->FreeMakeupMaps();
    renderingTasks.clear();
}

engine::Routine AvatarPreviewGenerator::Worker() {
    // The task in hand is reached through `currentTask`, and its waits are single WaitUntil steps:
    // clang 14's optimiser crashes splitting this routine with a reference and frame-wait loops.
    bool restoreHair = false;
    while (!renderingTasks.empty()) {
        currentTask = std::move(renderingTasks.front());
        renderingTasks.pop_front();
        const FacePart part = currentTask->facePart;
        // The old style must be gone before Prepare loads the new one, because LoadHair adds hair
        // without removing any.
        if (part == FacePart::Hair) RemoveHair();
        // Remembered across tasks, not undone after each. With Ears then Nose queued, the hair
        // comes off for the first, the nose picture is also taken without it, and it returns after
        // the queue.
        if (part == FacePart::Hair || part == FacePart::Ears) restoreHair = true;
        Prepare(*currentTask);
        // Tasks other than hair are prepared already and skip this wait, as does a style whose
        // loader answers at once.
        if (!currentTask->prepared) co_await engine::WaitUntil{[this] { return currentTask->prepared; }};
        // A task prepared in frame N makes its discarded render in N+1 and its kept one in N+2,
        // where the next task is prepared as well. Ten options without loading thus take about
        // twenty frames. The flag is read again after each wait because a cancel can come in
        // between.
        co_await engine::NextFrame{};
        if (!interupt) Render(nullptr);
        co_await engine::NextFrame{};
        if (!interupt) Render(currentTask.get());
        // Not before the kept render, since the preview material samples these maps until then.
        currentTask->FreeMakeupMaps();
        // Also catches a cancel made from inside the requester's callback during the render just
        // above.
        if (interupt) {
            // The task in hand is dropped; the preview head gets the user's look back.
            currentTask->prepared = false;
            // The dropped task serves once more as the signal: its flag was lowered just above,
            // and LoadHair's callback raises it when the user's hair is on or could not be loaded.
            // That is why `currentTask` is reset only after this block.
            if (restoreHair) {
                SpawnPreviewHair();
                if (!currentTask->prepared) co_await engine::WaitUntil{[this] { return currentTask->prepared; }};
                restoreHair = false;
            }
            UpdateFaceMaterial(userFaceMaterial_.get());
            interupt = false;
        }
        currentTask.reset();
    }
    if (restoreHair) SpawnPreviewHair();
    currentTask.reset();
    running_ = false;
    interupt = false;
    // Swaps the copy that carries the last task's makeup for a fresh one of the user's material.
    UpdateFaceMaterial(userFaceMaterial_.get());
}

// Also wipes the previous task's option: without it, a nose form tried in one picture would still
// be on the head in the next. If either head is missing the weights stay as they are.
void AvatarPreviewGenerator::CopyUserWeights() {
    AvatarFaceBuilderController* user = faceBuilderController ? faceBuilderController->GetCurrentHead() : nullptr;
    AvatarFaceBuilderController* preview = avatarfaceBuilderController.get();
    if (!user || !preview) return;
    CopyWeights(user->faceSMR.get(), preview->faceSMR.get());
    CopyWeights(user->lEye.get(), preview->lEye.get());
    CopyWeights(user->lEye.get(), preview->rEye.get());
    CopyWeights(user->eyelashes.get(), preview->eyelashes.get());
    CopyWeights(user->mouth.get(), preview->mouth.get());
}

// Sets up the head for one option and points the camera. Makeup and shapes are finished on return;
// hair may still be loading, and then the flag is raised later. If the makeup controller or a head
// is missing, the task still counts as prepared, so the worker moves on and renders the head as it
// stands.
void AvatarPreviewGenerator::Prepare(PreviewGenerationTask& task) {
    CopyUserWeights();
    if (task.isMakeup()) {
        if (MakeupController* makeup = MakeupController::Instance()) {
            const MakeupTextureSet& maps = makeup->GetPreview(task.makeupType, task.id);
            // The order colour, opacity, glow, gloss is relied on by the indices 0 to 3 passed
            // below. The copies are taken before the worker next waits, while the shared maps
            // still show this option.
            task.makeupMaps = {Keep(maps[kMakeupColour]), Keep(maps[kMakeupOpacity]), Keep(maps[kMakeupGlow]),
                               Keep(maps[kMakeupGloss])};
            if (faceMaterial_)
                ChangeFaceMakeupTextures(*faceMaterial_, task.makeupMaps[0].get(), task.makeupMaps[1].get(),
                                         task.makeupMaps[2].get(), task.makeupMaps[3].get());
        }
        task.prepared = true;
    } else if (task.facePart == FacePart::Hair) {
        LoadHair(task.id);
    } else {
        if (avatarfaceBuilderController && faceBuilderController) {
            HeadWeights weights(avatarfaceBuilderController.get());
            // The user's choice as the starting point; the copy keeps the user's config untouched.
            FaceConfig config = FaceBuilderController::currentConfig();
            // Hair could cover the ears. The worker has already noted that it must be put back.
            if (task.facePart == FacePart::Ears) RemoveHair();
            FaceShapes shapes(ConfigLoader::currentConfig(), config, weights);
            if (task.facePart == FacePart::Face) {
                config.faceForm = -1;  // no undo: the form goes over the user's weights
                shapes.SetFaceOption(task.id);
            } else if (HasShapes(task.facePart)) {
                shapes.SetFacePartOption(task.id, task.facePart);
            }  // other parts (eyebrows) show the head unchanged
        }
        task.prepared = true;
    }
    // A kind whose anchor is not set leaves the camera where the previous task put it.
    if (previewCam)
        if (engine::Transform* anchor = AnchorFor(task)) {
            previewCam->transform().SetPosition(anchor->position());
            previewCam->transform().SetRotation(anchor->rotation());
        }
}

engine::Transform* AvatarPreviewGenerator::AnchorFor(const PreviewGenerationTask& task) const {
    // Makeup is settled first because its part is None, which the second switch would send to the
    // face anchor: a Lips layer goes to the mouth, Eyeliners to the eyes. Hair and other kinds
    // without a case of their own get the whole face.
    if (task.isMakeup()) {
        switch (task.makeupType) {
            case MakeupLayerType::Lips: return mouthPreviewCameraPosition.get();
            case MakeupLayerType::Eyeliners:
            case MakeupLayerType::Eyeshadows: return eyesPreviewCameraPosition.get();
            default: return facePreviewCameraPosition.get();
        }
    }
    switch (task.facePart) {
        case FacePart::Eyes: return eyesPreviewCameraPosition.get();
        case FacePart::Nose: return nosePreviewCameraPosition.get();
        case FacePart::Ears: return earsPreviewCameraPosition.get();
        case FacePart::Lips: return mouthPreviewCameraPosition.get();
        default: return facePreviewCameraPosition.get();
    }
}

// Draws one picture into a new target. With a receiver, ownership passes to its callback, which
// must destroy the picture in the end; without one the target is destroyed at once. If there is no
// camera the callback is not called.
void AvatarPreviewGenerator::Render(PreviewGenerationTask* receiver) {
    if (!previewCam) return;
    // With a depth buffer: without one the mouth and eyes draw over the face.
    auto& target = engine::AssetStore::Create<engine::RenderTexture>(kPreviewSide, kPreviewSide, 24);
    target.SetName("OptionPreview");
    target.Create();
    previewCam->targetTexture = &target;
    previewCam->Render();
    // Detached before the target is handed over or destroyed, so the camera does not keep drawing
    // into a texture it no longer owns.
    previewCam->targetTexture = nullptr;
    if (receiver && receiver->onRendered)
        receiver->onRendered(&target);
    else
        engine::Object::DestroyImmediate(&target);
}

// Remembers the user's material, so the worker can come back to it, and rebuilds the private copy.
// The renderer is assigned last, and also for null, because it would otherwise keep pointing at
// the destroyed copy.
void AvatarPreviewGenerator::UpdateFaceMaterial(engine::Material* faceMat) {
    userFaceMaterial_ = faceMat;
    if (faceMaterial_) engine::Object::DestroyImmediate(faceMaterial_.get());
    faceMaterial_.reset();
    if (faceMat) faceMaterial_ = &engine::AssetStore::Create<engine::Material>(*faceMat);
    if (avatarfaceBuilderController && avatarfaceBuilderController->faceSMR)
        avatarfaceBuilderController->faceSMR->SetSharedMaterial(faceMaterial_.get());
}

// --- hair ---------------------------------------------------------------------------------------

engine::GameObject* AvatarPreviewGenerator::attachedHair() const {
    if (!avatarfaceBuilderController) return nullptr;
    VirtualBones* bones = avatarfaceBuilderController->GetVirtualBones();
    ARFaceAccesoriesBonesController* first = bones ? bones->GetAttachedHair(0) : nullptr;
    return first ? &first->gameObject() : nullptr;
}

void AvatarPreviewGenerator::RemoveHair() {
    ++hairTicket_;  // a load still running attaches nothing
    if (avatarfaceBuilderController)
        if (VirtualBones* bones = avatarfaceBuilderController->GetVirtualBones()) bones->DestroyAllHair();
}

// Each load takes a new number. If load 7 is running when load 8 starts, the model of 7 finds 8 on
// arrival and is destroyed, and it leaves `prepared` alone so that it cannot release a task
// waiting for 8. Callers remove the old hair first.
void AvatarPreviewGenerator::LoadHair(int64_t id) {
    const uint64_t ticket = ++hairTicket_;
    auto done = [self = engine::Ref<AvatarPreviewGenerator>(this), ticket](engine::GameObject* model) {
        // A load finishing for a gone or newer request attaches nothing.
        if (!self || ticket != self->hairTicket_) {
            if (model) engine::Object::Destroy(model);
            return;
        }
        if (model) self->AttachHair(*model);
        // Raised for a null model too: a style that is not stored gives a picture without hair
        // instead of holding up the queue.
        if (self->currentTask) self->currentTask->prepared = true;
    };
    // The callback runs before this returns, so the task is prepared immediately. Only negative
    // ids mean no hair; 0 goes to the loader.
    if (id < 0 || !hair.loadHair) {
        done(nullptr);
        return;
    }
    hair.loadHair(id, std::move(done));
}

// Takes ownership of the model: it becomes part of the preview head, or is destroyed if that head
// is gone.
void AvatarPreviewGenerator::AttachHair(engine::GameObject& model) {
    AvatarFaceBuilderController* head = avatarfaceBuilderController.get();
    if (!head) {
        engine::Object::Destroy(&model);
        return;
    }
    for (auto* renderer : model.GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        renderer->updateWhenOffscreen = true;
    model.transform().SetParent(&head->transform(), false);
    model.transform().SetLocalRotation(engine::Quaternion::identity);
    model.AddComponent<AccessoriesPhysicsController>();
    auto& follower = model.AddComponent<ARFaceAccesoriesBonesController>();
    VirtualBones* bones = head->GetVirtualBones();
    follower.Init(bones && bones->GetMapping() ? *bones->GetMapping() : AccBoneMapping{}, false);
    // A hair task brings its colour as the first entry. Without one the user's current colour is
    // used, and black if that hook is unset.
    const bool taskColour = currentTask && !currentTask->colors.empty();
    follower.SetColor(taskColour ? currentTask->colors.front()
                                 : (hair.currentColor ? hair.currentColor() : engine::Color::black));
    if (bones) bones->AddHair(follower);
    // Done for the whole model, children included, so that a camera limited to the head's layer
    // draws the hair as well.
    SetLayer(model.transform(), head->gameObject().layer);
}

void AvatarPreviewGenerator::SpawnPreviewHair() {
    RemoveHair();
    // An interruption must go on even if new requests have been queued since the cancel: the
    // worker is about to wait for `prepared`, and returning here would leave nothing to raise it.
    if (!interupt && !renderingTasks.empty()) return;  // the worker puts it back after the queue
    const int64_t id = hair.currentHairID ? hair.currentHairID() : -1;
    LoadHair(id);
}

// Recolours the attached hair in place, without a reload. With no hair on the head there is
// nothing to do, as AttachHair reads the current colour itself.
void AvatarPreviewGenerator::UpdateHairColor() {
    if (!avatarfaceBuilderController || !hair.currentColor) return;
    if (VirtualBones* bones = avatarfaceBuilderController->GetVirtualBones())
        if (ARFaceAccesoriesBonesController* first = bones->GetAttachedHair(0)) first->SetColor(hair.currentColor());
}

// --- the controller -----------------------------------------------------------------------------

AvatarPreviewGeneratorController* AvatarPreviewGeneratorController::Instance() { return FirstController().get(); }

// The first controller to wake stays registered; a later one removes its whole game object.
void AvatarPreviewGeneratorController::Awake() {
    if (FirstController() && FirstController().get() != this) {
        engine::Object::Destroy(&gameObject());
        return;
    }
    FirstController() = this;
}

void AvatarPreviewGeneratorController::OnDestroy() {
    // The check matters for such a duplicate, whose destruction would otherwise unregister the
    // controller in use.
    if (FirstController().get() == this) FirstController() = nullptr;
}

void AvatarPreviewGeneratorController::Initialize(FaceBuilderController* controller) {
    // Drops the earlier generator, its queue included, so that there is at most one.
    Destroy();
    if (!generatorTemplate) return;
    engine::GameObject& made = engine::GameObject::Instantiate(*generatorTemplate);
    made.SetName("AvatarPreviewGenerator");
    made.transform().SetPosition({1000, 0, 0});
    made.SetActive(true);
    generator = made.GetComponent<AvatarPreviewGenerator>();
    // The copy is useless without the component, so it goes again. `generator` stays null, and the
    // forwarding methods below then do nothing.
    if (!generator) {
        engine::Log::Error("preview generator: the template has no AvatarPreviewGenerator");
        engine::Object::Destroy(&made);
        return;
    }
    // The hooks are copied, so they must be set on the controller before Initialize; later changes
    // here do not reach a generator already made.
    generator->hair = hair;
    generator->Initialize(controller);
}

void AvatarPreviewGeneratorController::Destroy() {
    if (generator) engine::Object::Destroy(&generator->gameObject());
    // Reset at once, so calls made right after this find no generator, whenever the object itself
    // goes.
    generator.reset();
}

engine::GameObject* AvatarPreviewGeneratorController::GetGenerator() const {
    return generator ? &generator->gameObject() : nullptr;
}

void AvatarPreviewGeneratorController::UpdateFaceMaterials(engine::Material* faceMat, engine::Material*) {
    if (generator) generator->UpdateFaceMaterial(faceMat);
}

void AvatarPreviewGeneratorController::GeneratePreview(FacePart facePart, int64_t id, std::vector<engine::Color> colors,
                                                       PreviewGenerationTask::Rendered onRendered) {
    // Without a generator the request is dropped and `onRendered` is not called.
    if (generator) generator->RequestPreview(facePart, id, std::move(colors), std::move(onRendered));
}

void AvatarPreviewGeneratorController::GeneratePreview(MakeupLayerType type, int64_t id,
                                                       std::vector<engine::Color> colors,
                                                       PreviewGenerationTask::Rendered onRendered) {
    if (generator) generator->RequestPreview(type, id, std::move(colors), std::move(onRendered));
}

void AvatarPreviewGeneratorController::SpawnPreviewHair() {
    if (generator) generator->SpawnPreviewHair();
}

void AvatarPreviewGeneratorController::UpdateHairColor() {
    if (generator) generator->UpdateHairColor();
}

void AvatarPreviewGeneratorController::CancelCurrentTasks() {
    if (generator) generator->CancelCurrentTasks();
}

}  // namespace Velmorant::Avatars
