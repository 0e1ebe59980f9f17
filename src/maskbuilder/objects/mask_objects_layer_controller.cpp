/*
 * Edits one 3D object on the builder's head, from loading its model to storing it as a document
 * layer. A loaded model is wrapped in two pivots and hidden until a tap on the head places it;
 * after that, swipes and pinches move, turn and scale it while it hangs from the nearest anchor
 * point, snapping to it when close. A mirrored copy, if there is one, follows each change. Saving
 * writes the transforms, animations and object references into the layer record, and the editor
 * then lets go of the objects without destroying them.
 */
#include "maskbuilder/objects/mask_objects_layer_controller.h"

#include <algorithm>
#include <cmath>

#include "arworld/imported_model_setup.h"
#include "arworld/rotation_object_ctrl.h"
#include "backend/sticker_loading_tool.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gltf/gltf_importer.h"
#include "engine/gfx/shader.h"
#include "engine/gui/event_system.h"
#include "engine/physics/physics.h"
#include "facetracking/masks/pivot_animations.h"
#include "maskbuilder/anchors/anchor_visualizers.h"
#include "maskbuilder/anchors/drawing_mask_anchor_points_controller.h"
#include "maskbuilder/camera/mask_builder_camera_controller.h"
#include "maskbuilder/document/mask_builder_instance.h"
#include "maskbuilder/head/head_template.h"
#include "maskbuilder/objects/editor_controls.h"
#include "maskbuilder/objects/mirror_btn_ctrl.h"
#include "maskbuilder/objects/model_move_tip.h"
#include "ui/input/global_events.h"

namespace MaskBuilder {
namespace {
using engine::Quaternion;
using engine::Vector3;

constexpr float kInchesPerMetre = 39.4f;
constexpr float kTapRayLength = 20;
constexpr float kMirrorButtonRayLength = 10;

engine::Transform* FirstChild(engine::GameObject* object) {
    return object && object->transform().childCount() > 0 ? object->transform().GetChild(0) : nullptr;
}

engine::Animation* AnimationOf(const engine::Ref<engine::GameObject>& object) {
    return object ? object->GetComponent<engine::Animation>() : nullptr;
}

// Brings an angle into the range from -180 up to but not including 180. For 350 the remainder is
// 170 and the result -10; for -190 the remainder is -10, raised to 350, and the result 170.
float Wrap180(float degrees) {
    float d = std::fmod(degrees + 180.0f, 360.0f);
    if (d < 0) d += 360;
    return d - 180;
}

// The mirror image across the head's x = 0 plane of a rotation in an anchor's axes.
Quaternion MirroredRotation(const Quaternion& q) { return Quaternion(-q.x, q.y, q.z, -q.w); }

// Each axis at least kMinScale in magnitude, its sign kept.
Vector3 ClampedScale(Vector3 s) {
    // Keeps an object from being pinched down to nothing, from where multiplying could not bring
    // it back. A negative value stays negative; zero is treated as positive.
    auto clamp = [](float v) {
        const float m = std::max(std::fabs(v), maskObjectsLayerController::kMinScale);
        return v < 0 ? -m : m;
    };
    return {clamp(s.x), clamp(s.y), clamp(s.z)};
}

}  // namespace

// ---- loading ----

void maskObjectsLayerController::CreateLayer() {
    newLayer_ = std::make_shared<LayerData>();
    // The editor's ld is a weak reference; newLayer_ is what keeps a layer alive until the
    // document takes it over.
    ld = newLayer_;
    editMode = false;
    lastLdID = -1;
    startAnimData = LayerObjectAnimation{};
    resultAnimData = LayerObjectAnimation{};
    lastFG = 0;
    triggerOnce = false;
}

void maskObjectsLayerController::LoadModel(int64_t objectId) {
    // A load still under way is superseded: its completion is discarded when it arrives.
    const int ticket = ++ticket_;
    if (defaultAnimationPivot) DestroyLayerObjects();
    loading_ = true;
    if (onLoadingStarted) onLoadingStarted();
    lastObjID = objectId;
    CreateLayer();
    camParent = cam && cam->transform().parent() ? cam->transform().parent() : nullptr;
    auto* store = Backend::Object3DLoadingTool::Instance();
    std::string why;
    auto sticker = store->loadStickerData(objectId, &why);
    if (!sticker) {
        FailLoad("the object " + std::to_string(objectId) + " has no readable settings" + (why.empty() ? "" : ": " + why));
        return;
    }
    lastStickerData = ARTracking::CheckedSettings(*sticker);
    auto model = store->getModelGLTForGLB(objectId);
    if (!model) {
        FailLoad("the object " + std::to_string(objectId) + " has no model file");
        return;
    }
    lastAnchorID = mirrorAnchorID = -1;
    engine::Ref<maskObjectsLayerController> self(this);
    // The editor may be gone when the import completes. Nobody would then own the imported
    // objects, so the callback destroys them itself.
    store->LoadModelAsync(*model, [self, ticket](const engine::GltfImport& import) {
        if (auto* editor = self.get())
            editor->OnModelLoaded(ticket, import);
        else
            StickerLoadingTool::DestroyImportedModel(import);
    });
}

void maskObjectsLayerController::FailLoad(const std::string& why) {
    // Clearing loading_ also makes OnModelLoaded reject an import that arrives after the failure.
    // With both layer references dropped, CurrentLayer finds nothing to write into.
    loading_ = false;
    engine::Log::Warning("mask builder: " + why);
    newLayer_.reset();
    ld.reset();
    if (onLoadFailed) onLoadFailed(why);
}

void maskObjectsLayerController::OnModelLoaded(int ticket, const engine::GltfImport& import) {
    // An outdated ticket means that another load or a discard came in between. The import still
    // created objects, so they are destroyed here and the editor's present state is left
    // untouched.
    if (ticket != ticket_ || !loading_) {
        StickerLoadingTool::DestroyImportedModel(import);
        return;
    }
    loading_ = false;
    engine::GameObject* model = import.root().get();
    if (!import.ok() || !model) {
        FailLoad("the model did not import: " + (import.error().empty() ? std::string("no model") : import.error()));
        return;
    }
    for (const auto& missing : import.missingFiles()) engine::Log::Warning("mask builder: the model lacks '" + missing + "'");
    // The count is taken before the model is wrapped and stored, so a model that is too heavy can
    // be removed without undoing anything else in the editor.
    if (StickerLoadingTool::recursiveVertecCount(model->transform()) > kMostVertices) {
        StickerLoadingTool::DestroyImportedModel(import);
        FailLoad("the model has more than " + std::to_string(kMostVertices) + " vertices");
        return;
    }
    currObj = model;
    // Three nested objects share the work. The outer pivot hangs from an anchor, carries the
    // position and plays the built-in clips; the inner pivot holds the rotation and scale; the
    // model below it plays its own clips. Saving, mirroring and loading a layer rely on this
    // nesting.
    auto& pivot = engine::GameObject::Create("defaultAnimationPivot-" + model->name());
    pivot.layer = kMaskBuilderLayer;
    auto& clips = pivot.AddComponent<engine::Animation>();
    clips.playAutomatically = false;
    for (const auto& record : defaultAnimations) {
        if (!record.clip) continue;
        record.clip->legacy = true;
        record.clip->wrapMode = record.canBeLooped ? engine::WrapMode::Loop : engine::WrapMode::Once;
        clips.AddClip(record.clip.get(), record.name);
    }
    defaultAnimationPivot = &pivot;
    auto& lpObject = engine::GameObject::Create("pivot-" + model->name(), &pivot.transform());
    lpObject.layer = kMaskBuilderLayer;
    currentPivot = &lpObject;

    engine::Transform& obj = model->transform();
    engine::Transform& lp = lpObject.transform();
    const Sticker3D::StickerData& sticker = lastStickerData;
    obj.SetParent(&lp, true);
    obj.Translate(sticker.offset, true);
    // For version 1 settings an x orientation of exactly 90 or -90 is left out and z is not used:
    // (90, 30, 5) adds only 30 degrees about y. Settings of other versions supply the whole
    // rotation.
    if (sticker.stiackerDataVersion == 1) {
        Vector3 e = lp.localEulerAngles();
        e = Vector3{ARTracking::Wrap360(e.x), ARTracking::Wrap360(e.y), ARTracking::Wrap360(e.z)};
        const float ox = sticker.orientation.x;
        e.x += (ox == 90 || ox == -90) ? 0 : ox;
        e.y += sticker.orientation.y;
        lp.SetLocalEulerAngles(e);
    } else {
        lp.SetEulerAngles(sticker.finalRotation);
    }
    lp.SetLocalScale(sticker.scale * realFaceMissmachCoef);
    StickerLoadingTool::recursiveChangeLayer(obj, kMaskBuilderLayer);
    // The fit ratio is taken after the rotation and scale from the settings are in place, and
    // multiplies that scale: a pivot at 2 with a ratio of 0.5 ends at 1.
    lp.SetLocalScale(lp.localScale() * StickerLoadingTool::getFitRatio(obj, 0.01f, 0.4f, nullptr, false));

    animations.clear();
    for (const auto& clip : import.clips())
        if (clip) animations.emplace_back(clip.get());
    if (!animations.empty()) {
        auto* own = model->GetComponent<engine::Animation>();
        if (!own) own = &model->AddComponent<engine::Animation>();
        for (const auto& clip : animations) {
            clip->legacy = true;
            own->AddClip(clip.get(), clip->name());
        }
        // Only models with clips of their own need this clip. It records the pose as imported, so
        // that PlayDefaultAnimation can bring the model back to it after one of its own clips has
        // moved its parts.
        own->AddClip(&Backend::Object3DLoadingTool::GenerateClipFromState(obj), kRestPoseClip);
    }
    hasMirroredLayer = false;
    mirroredObj = mirroredPivot = mirroredDefaultAnimationPivot = nullptr;
    // The gestures are connected before picking starts, because the tap that places the object
    // arrives through SwipeStart.
    EnableModelTransform();
    StartAnchorPicking();
}

void maskObjectsLayerController::StartAnchorPicking() {
    if (!defaultAnimationPivot) return;
    RemoveMirroredLayer();
    defaultAnimationPivot->transform().SetParent(nullptr, true);
    defaultAnimationPivot->SetActive(false);
    // An anchor id of -1 means not placed yet: SwipeStart reads it and treats the next touch
    // outside the interface as a try at placing the object.
    lastAnchorID = mirrorAnchorID = -1;
    isSnapped = canBeSnapped = false;
    MovementBlocked = true;
    HideGizmo();
    StopMoveTip();
    if (onStartPlacing) onStartPlacing();
}

// ---- placing ----

engine::Ray maskObjectsLayerController::TouchRay(engine::Vector2 touch) const {
    // The camera's picture covers the screen whatever the size of its target.
    return cam->ViewportPointToRay(Vector3{touch.x / static_cast<float>(engine::Screen::width()),
                                           touch.y / static_cast<float>(engine::Screen::height()), 0});
}

bool maskObjectsLayerController::RaycastForSurface(engine::Vector2 touch) {
    drawingMaskAnchorPointsController* anchors = Anchors();
    if (!cam || !anchors || !defaultAnimationPivot) return false;
    engine::RaycastHit hit;
    // Only the builder's layer, number 15, is in the mask, so anchor points on layer 18 and
    // handles on layer 19 do not stop the ray.
    if (!engine::Physics::Raycast(TouchRay(touch), hit, kTapRayLength, 1 << kMaskBuilderLayer)) return false;
    engine::GameObject* hitObject = hit.collider ? &hit.collider->gameObject() : nullptr;
    // Only the first hit counts. Another object on the same layer in front of the head makes the
    // tap fail, and the user can tap elsewhere.
    if (!hitObject || (hitObject != anchors->GetFace() && hitObject != anchors->GetOccluder())) return false;
    canBeSnapped = false;
    engine::Transform& pivot = defaultAnimationPivot->transform();
    pivot.SetPosition(hit.point);
    pivot.SetLocalScale({1, 1, 1});
    defaultAnimationPivot->SetActive(true);
    // The pivot must already stand at the hit point, since the nearest anchor is sought from its
    // position. A new anchor also resets the pivot's rotation here, which later moves do not do.
    CheckNearestAnchorPointAndReattach(true);
    snappingEnabled = true;
    BindToggles();
    MovementBlocked = false;
    if (onPlaced) onPlaced();
    if (auto* tip = mmTip.get(); tip && currentPivot) {
        tip->obj = &currentPivot->transform();
        tip->gameObject().SetActive(true);
    }
    return true;
}

anchorPoint* maskObjectsLayerController::MirrorAnchor() const {
    drawingMaskAnchorPointsController* anchors = Anchors();
    return anchors ? anchors->GetAnchorPointByID(mirrorAnchorID) : nullptr;
}

// Runs after placing and after every free move, and keeps the object attached to whichever anchor
// is nearest. Changing anchors updates both anchor ids, the mirrored copy and the visual cues;
// snapping is decided last, when the ids already belong to the new anchor.
void maskObjectsLayerController::CheckNearestAnchorPointAndReattach(bool resetRotation) {
    drawingMaskAnchorPointsController* anchors = Anchors();
    if (!anchors || !defaultAnimationPivot) return;
    engine::Transform& pivot = defaultAnimationPivot->transform();
    anchorPoint* ap = anchors->GetNearestAnchorPoint(pivot.position());
    if (!ap) return;
    // An object pulled off its anchor is still close to it and would snap straight back. It has to
    // get farther away than armingDistance before this anchor may catch it again; a change of
    // anchor arms it at once.
    if (!canBeSnapped && !isSnapped && ScreenDistance(pivot.position(), ap->transform().position()) > armingDistance)
        canBeSnapped = true;
    if (pivot.parent() != &ap->transform()) {
        canBeSnapped = true;
        lastAnchorID = ap->EffectiveID();
        mirrorAnchorID = ap->EffectiveMirroredID();
        pivot.SetParent(&ap->transform(), true);
        if (resetRotation) pivot.SetLocalRotation(Quaternion::identity);
        // Keeping the world transform while changing parents can put the anchors' scales into the
        // local scale. The outer pivot is kept at 1, as the object's own size belongs to the inner
        // pivot.
        pivot.SetLocalScale({1, 1, 1});
        anchorPoint* map = MirrorAnchor();
        if (hasMirroredLayer) {
            if (map)
                AttachMirrorTo(map);
            else
                RemoveMirroredLayer();  // the new anchor has no mirror position
        }
        ReportMirrorState();
        ShowSwitch(apVisualizer, ap->transform(), pivot);
        if (hasMirroredLayer && map && mirroredDefaultAnimationPivot)
            ShowSwitch(mapVisualizer, map->transform(), mirroredDefaultAnimationPivot->transform());
        PingAPs(lastAnchorID, mirrorAnchorID);
    }
    if (snappingEnabled && canBeSnapped &&
        ScreenDistance(pivot.position(), ap->transform().position()) < snappingDistance) {
        SnapToAnchor(ap, MirrorAnchor());
        PingSnapped(ap->transform());
    }
}

void maskObjectsLayerController::ShowSwitch(engine::Ref<AnchorPointSwitchVisualizer>& cue, const engine::Transform& anchor,
                                            engine::Transform& object) {
    // The cue is made on first need and reused afterwards. Without a factory the object is edited
    // in the same way, just without the cue.
    if (!cue && makeSwitchVisualizer) cue = makeSwitchVisualizer();
    if (auto* c = cue.get()) {
        c->transform().SetPosition(anchor.position());
        c->ShowAPVisualizer(&object);
    }
}

void maskObjectsLayerController::PingAPs(int32_t attached, int32_t mirrored) {
    drawingMaskAnchorPointsController* anchors = Anchors();
    if (!anchors) return;
    const auto& points = anchors->GetAnchorPoints();
    // Highlights share their index with the anchor list, so slot i always serves point i; the list
    // grows when there are more points and is not shortened.
    if (apVis.size() < points.size()) apVis.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        anchorPoint* point = points[i].get();
        if (!point) continue;
        if (!apVis[i] && makeAnchorHighlight) apVis[i] = makeAnchorHighlight();
        AnchorPointVisualizer1* highlight = apVis[i].get();
        if (!highlight) continue;
        const int32_t id = point->EffectiveID();
        // The mirrored id is -1 when there is no mirror anchor, so a point whose own id is -1 must
        // be excluded or it would lose its highlight by matching it.
        if (id != -1 && (id == attached || id == mirrored))
            highlight->gameObject().SetActive(false);
        else
            highlight->ShowAPVisualizer(point->transform());
    }
}

void maskObjectsLayerController::PingSnapped(const engine::Transform& anchor) {
    if (!snapVis && makeAnchorHighlight) snapVis = makeAnchorHighlight();
    if (auto* highlight = snapVis.get()) highlight->ShowAPVisualizer(anchor);
    if (auto* line = apVisualizer.get()) line->gameObject().SetActive(false);
}

void maskObjectsLayerController::AttachMirrorTo(anchorPoint* map) {
    if (!map || !mirroredDefaultAnimationPivot) return;
    engine::Transform& mirrored = mirroredDefaultAnimationPivot->transform();
    mirrored.SetParent(&map->transform(), true);
    mirrored.SetLocalScale({1, 1, 1});
}

void maskObjectsLayerController::SnapToAnchor(anchorPoint* ap, anchorPoint* map) {
    if (!ap || !defaultAnimationPivot) return;
    engine::Log::Info("Snapped");
    isSnapped = true;
    canBeSnapped = false;
    // The pull collected against an earlier anchor must not count towards leaving this one.
    UnsnapForce = {};
    defaultAnimationPivot->transform().SetPosition(ap->transform().position());
    if (map && mirroredDefaultAnimationPivot) mirroredDefaultAnimationPivot->transform().SetPosition(map->transform().position());
}

void maskObjectsLayerController::UnsnapFromAnchor() {
    engine::Log::Info("Unsnaped");
    // Leaving canBeSnapped off is what makes CheckNearestAnchorPointAndReattach wait for
    // armingDistance before snapping to the same anchor again.
    isSnapped = canBeSnapped = false;
    UnsnapForce = {};
}

float maskObjectsLayerController::ScreenDistance(const Vector3& a, const Vector3& b) const {
    if (!cam) return 0;
    auto onScreen = [this](const Vector3& world) {
        const Vector3 v = cam->WorldToViewportPoint(world);
        return Vector3{v.x * static_cast<float>(engine::Screen::width()), v.y * static_cast<float>(engine::Screen::height()),
                       v.z};
    };
    const Vector3 d = onScreen(a) - onScreen(b);
    // Pixels divided by dots per inch give inches, and the constant turns them into metres on the
    // glass, so the thresholds feel alike on different screens. At 400 dpi, two points 394 pixels
    // apart at equal depth are 0.985 inches, or 0.025 metres, apart.
    return d.magnitude() / engine::Screen::dpi() / kInchesPerMetre;
}

// ---- gestures ----

void maskObjectsLayerController::SwipeStart(engine::Vector2 position) {
    // The interface rule: more than one interface element under the finger (the canvas backdrop is one).
    swipeOverUi_ = engine::RaycastGraphics(position).size() > 1;
    if (swipeOverUi_) return;
    // A successful placement unblocks movement, so the same swipe can go on to drag the object
    // without lifting the finger.
    if (lastAnchorID == -1) RaycastForSurface(position);
    actionEnabled = true;
}

void maskObjectsLayerController::SwipeEnd() { actionEnabled = false; }

void maskObjectsLayerController::MoveRotateModel(engine::Vector2 d) {
    if (!actionEnabled || MovementBlocked || !defaultAnimationPivot || !currentPivot) return;
    // An orbit drag on the handle turns the camera, not the object.
    if (auto* orbit = MaskBuilderCameraController::Instance(); orbit && orbit->swipeStarted) return;
    if (moveRotateType == 1) {
        // Degrees of turn for the x, y and z axes: a swipe step of (0.1, 0.2) turns 20 degrees
        // about x, -10 about y or 10 about z, depending on the picked axis.
        const float amount[3] = {100 * d.y, -100 * d.x, 100 * d.x};
        if (auto* gizmo = rotationC.get()) pickedAxis = gizmo->getPickedAxis();
        if (pickedAxis < 0 || pickedAxis > 2) return;
        Vector3 axis{};
        (pickedAxis == 0 ? axis.x : pickedAxis == 1 ? axis.y : axis.z) = 1;
        engine::Transform& lp = currentPivot->transform();
        // Multiplying on the right turns the object about its own axis as it stands now, the one
        // the gizmo shows, not about the anchor's axis.
        lp.SetLocalRotation(lp.localRotation() * Quaternion::AngleAxis(amount[pickedAxis], axis));
        if (mirroredPivot) {
            // In a mirror image across x = 0 a turn about x keeps its direction, while turns about
            // y and z run the other way.
            const float mirroredAmount = pickedAxis == 0 ? amount[0] : -amount[pickedAxis];
            engine::Transform& m = mirroredPivot->transform();
            m.SetLocalRotation(m.localRotation() * Quaternion::AngleAxis(mirroredAmount, axis));
        }
        PlaceGizmo();  // it turns with the object
        return;
    }
    // The orbit angle decides which way a drag goes. A parent angle of 300 becomes -60, a side
    // view, where a drag to the right moves the object along +z; at 60 it moves along -z; 350
    // becomes -10 and counts as the front, where it moves along x.
    const float yaw = camParent ? Wrap180(camParent->localEulerAngles().y) : 0;
    const bool side = yaw < -45 || yaw > 45;
    const float s = yaw < -45 ? 1.0f : yaw > 45 ? -1.0f : 1.0f;
    if (isSnapped) {
        // While snapped the object stands still and the steps add up as a vector, so swiping to
        // and fro cancels out. The step that exceeds the threshold only frees the object; movement
        // begins with the next one.
        UnsnapForce = UnsnapForce + engine::Vector2{d.y * moveSpeed, s * d.x * moveSpeed};
        if (UnsnapForce.magnitude() > UnsnapTreshold) UnsnapFromAnchor();
        return;
    }
    engine::Transform& pivot = defaultAnimationPivot->transform();
    const Vector3 step = side ? Vector3{0, d.y, s * d.x} * moveSpeed : Vector3{d.x, d.y, 0} * moveSpeed;
    // The mirror plane is x = 0, so only sideways movement is reversed. A side view moves the
    // object along y and z, which are the same for both copies.
    const Vector3 mirroredStep = side ? step : Vector3{-d.x, d.y, 0} * moveSpeed;
    pivot.SetPosition(pivot.position() + step);
    if (mirroredDefaultAnimationPivot) {
        engine::Transform& m = mirroredDefaultAnimationPivot->transform();
        m.SetPosition(m.position() + mirroredStep);
    }
    CheckNearestAnchorPointAndReattach(false);
}

void maskObjectsLayerController::scaleModel(float d) {
    if (!actionEnabled || MovementBlocked || !currentPivot) return;
    // A strong inward pinch could make the factor zero or negative, which would collapse the
    // object or turn it inside out; the lower bound prevents that.
    const float factor = std::max(kMinPinchFactor, 1 + scaleSpeed * d);
    engine::Transform& lp = currentPivot->transform();
    lp.SetLocalScale(ClampedScale(lp.localScale() * factor));
    if (mirroredPivot) {
        Vector3 s = lp.localScale();
        // The mirrored size is derived from the already limited original, and the negative x makes
        // the copy a true mirror image, not a second object of the same handedness.
        s.x = -s.x;
        mirroredPivot->transform().SetLocalScale(s);
    }
}

void maskObjectsLayerController::EnableModelTransform() {
    auto* events = GlobalEvents::Instance();
    // If the event source does not exist yet, the flag stays false, so a later call can still
    // connect the gestures.
    if (!events || modelTransformEnabled) return;
    events->FingerMoveStarted.AddUnique(this, &maskObjectsLayerController::SwipeStart);
    events->FingerMoveEnded.AddUnique(this, &maskObjectsLayerController::SwipeEnd);
    events->MoveFinger.AddUnique(this, &maskObjectsLayerController::MoveRotateModel);
    events->Pinching.AddUnique(this, &maskObjectsLayerController::scaleModel);
    modelTransformEnabled = true;
}

void maskObjectsLayerController::DisableModelTransform() {
    // The editor's own state is reset before the event source is looked up, so the gizmo and the
    // tip disappear even when there is nothing to disconnect from.
    actionEnabled = false;
    modelTransformEnabled = false;
    HideGizmo();
    StopMoveTip();
    auto* events = GlobalEvents::Instance();
    if (!events) return;
    events->FingerMoveStarted.Remove(this, &maskObjectsLayerController::SwipeStart);
    events->FingerMoveEnded.Remove(this, &maskObjectsLayerController::SwipeEnd);
    events->MoveFinger.Remove(this, &maskObjectsLayerController::MoveRotateModel);
    events->Pinching.Remove(this, &maskObjectsLayerController::scaleModel);
}

void maskObjectsLayerController::EnableMovement(bool allowed) {
    MovementBlocked = !allowed;
    if (!allowed) StopMoveTip();
    if (allowed && moveRotateType == 1)
        ActivateRotation1();
    else
        HideGizmo();
}

void maskObjectsLayerController::ActivateMovement1() {
    moveRotateType = 0;
    HideGizmo();
}

void maskObjectsLayerController::ActivateRotation1() {
    moveRotateType = 1;
    if (!rotationC && makeRotationGizmo) rotationC = makeRotationGizmo();
    auto* gizmo = rotationC.get();
    if (!gizmo) return;
    gizmo->activateControll(cam.get());
    // The activation comes before PlaceGizmo, which ignores an inactive gizmo; in the other order
    // the rings would appear at their old place.
    gizmo->gameObject().SetActive(currentPivot != nullptr);
    PlaceGizmo();
}

void maskObjectsLayerController::PlaceGizmo() {
    auto* gizmo = rotationC.get();
    if (!gizmo || !currentPivot || !gizmo->gameObject().activeSelf()) return;
    const engine::Transform& pivot = currentPivot->transform();
    gizmo->transform().SetPositionAndRotation(pivot.position(), pivot.rotation());
}

void maskObjectsLayerController::StopMoveTip() {
    if (auto* tip = mmTip.get(); tip && tip->running()) tip->StopPreview();
}

void maskObjectsLayerController::HideGizmo() {
    if (auto* gizmo = rotationC.get()) gizmo->gameObject().SetActive(false);
}

void maskObjectsLayerController::BackToModelPositioning() {
    MovementBlocked = false;
    if (!modelTransformEnabled) EnableModelTransform();
}

// ---- mirroring ----

void maskObjectsLayerController::ReportMirrorState() {
    if (onMirrorAvailable) onMirrorAvailable(mirrorAnchorID >= 0);
    ShowMirrored(hasMirroredLayer);
}

// The toggles act on this editor and show its state.
void maskObjectsLayerController::BindToggles() {
    // The toggles are bound anew at each placing and layer load. SetupMirroring replaces the
    // earlier callback, so clicks are not handled twice, and the checked reference keeps a click
    // harmless after the editor is gone.
    engine::Ref<maskObjectsLayerController> self(this);
    if (auto* toggle = mirrorSC.get())
        toggle->SetupMirroring([self] {
            if (auto* e = self.get()) e->ToggleMirroring();
        });
    if (auto* toggle = autosnapSC.get()) {
        toggle->SetupMirroring([self] {
            if (auto* e = self.get()) e->ToggleSnapping();
        });
        toggle->Activate(snappingEnabled);
    }
    ShowMirrored(hasMirroredLayer);
}

void maskObjectsLayerController::ShowMirrored(bool mirrored) {
    if (auto* toggle = mirrorSC.get()) toggle->Activate(mirrored);
}

void maskObjectsLayerController::ToggleSnapping() {
    snappingEnabled = !snappingEnabled;
    if (auto* toggle = autosnapSC.get()) toggle->Activate(snappingEnabled);
}

void maskObjectsLayerController::ToggleMirroring() {
    if (hasMirroredLayer)
        RemoveMirroredLayer();
    else
        MirrorLayer();
}

void maskObjectsLayerController::MirrorLayer() {
    anchorPoint* map = MirrorAnchor();
    if (!map || !defaultAnimationPivot || !currentPivot || hasMirroredLayer) return;
    StopMoveTip();  // the copy is made of the object at rest
    engine::Transform& source = defaultAnimationPivot->transform();
    auto& copy = engine::GameObject::Instantiate(*defaultAnimationPivot, &map->transform(), false);
    engine::Transform& t = copy.transform();
    t.SetLocalScale({1, 1, 1});
    Vector3 p = source.localPosition();
    // The position is mirrored in the anchors' own axes: a local offset of (0.02, 0.01, 0) from
    // the first anchor becomes (-0.02, 0.01, 0) from its partner.
    t.SetLocalPosition({-p.x, p.y, p.z});
    t.SetLocalRotation(source.localRotation());
    mirroredDefaultAnimationPivot = &copy;
    // References into the copy are found by position in the hierarchy, so the inner pivot must
    // stay the first child of the outer one, and the model the first child of the inner one.
    engine::Transform* lp = FirstChild(&copy);
    mirroredPivot = lp ? &lp->gameObject() : nullptr;
    if (lp) {
        engine::Transform& sourceLp = currentPivot->transform();
        // The helper's result is the same rotation as (x, -y, -z, w): the turn about x is kept and
        // those about y and z are reversed, in line with how MoveRotateModel updates the copy.
        lp->SetLocalRotation(MirroredRotation(sourceLp.localRotation()));
        Vector3 s = sourceLp.localScale();
        lp->SetLocalScale({-s.x, s.y, s.z});
        engine::Transform* obj = lp->childCount() > 0 ? lp->GetChild(0) : nullptr;
        mirroredObj = obj ? &obj->gameObject() : nullptr;
    }
    hasMirroredLayer = true;
    ShowMirrored(true);
}

bool maskObjectsLayerController::RaycastForMirrorButtons(engine::Vector2 touch) {
    if (!cam) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(TouchRay(touch), hit, kMirrorButtonRayLength, mirrorButtonsMask)) return false;
    auto* button = hit.collider ? hit.collider->gameObject().GetComponent<MirrorBtnCtrl>() : nullptr;
    if (!button) return false;
    if (button->GetBtnType() == MirrorBtnCtrl::MirrorBtnType::Remove)
        RemoveMirroredLayer();
    else
        MirrorLayer();
    return true;
}

void maskObjectsLayerController::RemoveMirroredLayer() {
    if (auto* copy = mirroredDefaultAnimationPivot.get()) engine::Object::Destroy(copy);
    // The mirror anchor's id is kept, so the copy can be made again for as long as the object
    // stays at this anchor.
    mirroredDefaultAnimationPivot = mirroredPivot = mirroredObj = nullptr;
    hasMirroredLayer = false;
    ShowMirrored(false);
}

// ---- animations ----

void maskObjectsLayerController::PlayDefaultAnimation(engine::Animation* pivot, engine::Animation* model,
                                                       const std::string& name, bool loop) {
    // The pivot's clip has to start before the model is sent to its rest pose; an unknown name
    // therefore leaves whatever is playing as it is. Resting the model keeps its own clip from
    // running on top of the built-in one.
    if (!pivot || pivot->GetClipCount() == 0 || !FaceTracker::PlayClipNamed(*pivot, name, loop)) return;
    if (model && model->GetState(kRestPoseClip)) model->Play(kRestPoseClip);
}

void maskObjectsLayerController::PlayCustomAnimation(engine::Animation* pivot, engine::Animation* model,
                                                      const std::string& name, bool loop) {
    if (!model || !FaceTracker::PlayClipNamed(*model, name, loop)) return;
    // The reverse of PlayDefaultAnimation: the model plays its own clip while the pivot goes to
    // the static one, so that a built-in movement does not continue underneath.
    if (pivot && pivot->GetState(kStaticAnimation)) pivot->Play(kStaticAnimation);
}

void maskObjectsLayerController::PreviewAnimation(const std::string& name, bool isDefault, bool loop,
                                                  bool changeForSave) {
    auto play = [&](const engine::Ref<engine::GameObject>& pivot, const engine::Ref<engine::GameObject>& model) {
        if (isDefault)
            PlayDefaultAnimation(AnimationOf(pivot), AnimationOf(model), name, loop);
        else
            PlayCustomAnimation(AnimationOf(pivot), AnimationOf(model), name, loop);
    };
    play(defaultAnimationPivot, currObj);
    if (hasMirroredLayer) play(mirroredDefaultAnimationPivot, mirroredObj);
    // The last fields are what the Save methods turn into the start or result animation. A preview
    // without this flag is seen but does not alter the choice.
    if (!changeForSave) return;
    lastName = name;
    lastIsDefault = isDefault;
    lastLoop = loop;
}

void maskObjectsLayerController::PreviewLayerAnimation(const std::optional<LayerObjectAnimation>& anim) {
    if (anim && !anim->name.empty()) {
        PreviewAnimation(anim->name, anim->isDefault, anim->loop, true);
        return;
    }
    PreviewAnimation(kStaticAnimation, true, false, false);
    // Choosing nothing shows the object at rest, but the empty name remains as the choice, so that
    // SaveCurrnetAnimAsResult stores no result and not a static one.
    lastName.clear();
    lastIsDefault = false;
    lastLoop = false;
}

void maskObjectsLayerController::SaveCurrnetAnimAsStart() { startAnimData = LayerObjectAnimation{lastIsDefault, lastLoop, lastName}; }

void maskObjectsLayerController::SaveCurrnetAnimAsResult() {
    if (lastName.empty())
        resultAnimData.reset();
    else
        resultAnimData = LayerObjectAnimation{lastIsDefault, lastLoop, lastName};
}

void maskObjectsLayerController::SetDefaultStart() { startAnimData = LayerObjectAnimation{true, false, kStaticAnimation}; }

void maskObjectsLayerController::InitializeAsResult() {
    SaveCurrnetAnimAsResult();
    SetDefaultStart();
}

void maskObjectsLayerController::InitializeAsStart() {
    SaveCurrnetAnimAsStart();
    SetDefaultResult();
}

void maskObjectsLayerController::SaveFaceGesture() {
    if (auto layer = CurrentLayer()) layer->facialExpression = lastFG;
}

void maskObjectsLayerController::SetTriggerOnce(bool once) {
    triggerOnce = once;
    if (auto layer = CurrentLayer()) layer->triggerOnce = once;
}

// ---- saving and leaving ----

std::shared_ptr<LayerData> maskObjectsLayerController::CurrentLayer() const {
    std::shared_ptr<LayerData> layer = ld.lock();
    if (!layer) return nullptr;
    // A record from the document counts only while the document still contains it. A layer deleted
    // meanwhile may be kept alive by another holder, and edits must not go into it.
    if (layer == newLayer_) return layer;
    return maskBuilderInstanceC && maskBuilderInstanceC->Contains(layer) ? layer : nullptr;
}

void maskObjectsLayerController::SaveLayerData() {
    std::shared_ptr<LayerData> layer = CurrentLayer();
    if (!layer) {
        CreateLayer();
        layer = newLayer_;
    }
    LayerData& l = *layer;
    l.type = 1;
    if (defaultAnimationPivot) l.offset = defaultAnimationPivot->transform().localPosition();
    if (currentPivot) {
        l.rotation = currentPivot->transform().localEulerAngles();
        // Stored scales leave out the coefficient that OnModelLoaded and LoadLayer multiply in.
        // With a coefficient of 2, a pivot at 3 is stored as 1.5 and loaded again as 3; changing
        // one side alone would resize layers at every round.
        l.scale = currentPivot->transform().localScale() * (1 / realFaceMissmachCoef);
    }
    l.objectID = lastObjID;
    l.point = lastAnchorID;
    l.firstAnim = startAnimData.value_or(LayerObjectAnimation{});
    l.secondAnim = resultAnimData.value_or(LayerObjectAnimation{});
    l.facialExpression = lastFG >= 0 && lastFG <= 5 ? lastFG : 0;
    l.triggerOnce = triggerOnce;
    if (hasMirroredLayer && mirroredDefaultAnimationPivot && mirroredPivot) {
        l.isMirrored = true;
        l.offset_mirrored = mirroredDefaultAnimationPivot->transform().localPosition();
        l.rotation_mirrored = mirroredPivot->transform().localEulerAngles();
        l.scale_mirrored = mirroredPivot->transform().localScale() * (1 / realFaceMissmachCoef);
    } else {
        l.isMirrored = false;
        // Zeroing these keeps values of a copy that was removed in this session from staying in
        // the record.
        l.offset_mirrored = l.rotation_mirrored = l.scale_mirrored = Vector3{};
    }
    l.pointMirrored = mirrorAnchorID;
    l.layerObject = l.defaultAnimation = defaultAnimationPivot;
    l.layerObject_lp = currentPivot;
    l.layerObject_obj = l.objAnimation = currObj;
    l.layerObject_mirrored = l.defaultAnimation_mirrored = hasMirroredLayer ? mirroredDefaultAnimationPivot : nullptr;
    l.layerObject_lp_mirrored = hasMirroredLayer ? mirroredPivot : nullptr;
    l.layerObject_obj_mirrored = l.objAnimation_mirrored = hasMirroredLayer ? mirroredObj : nullptr;
}

void maskObjectsLayerController::SaveLayer() {
    // The transforms are recorded first, and this also creates a record if the current one is no
    // longer valid, so that the steps below have a layer to work on.
    SaveLayerData();
    PreviewAnimation(kStaticAnimation, true, false, true);
    if (auto* anchors = Anchors()) anchors->ActivatePreviewSate(0);
    std::shared_ptr<LayerData> layer = CurrentLayer();
    if (layer) {
        // Its renderers' see-through copies: the main list made once, the mirrored copy's at every save.
        const engine::Shader* seeThrough = engine::Shader::Find(objMaterialsControll::kSeeThroughShader);
        if (layer->matControlls.empty() && defaultAnimationPivot)
            layer->matControlls = MaterialControllersUnder(*defaultAnimationPivot, seeThrough);
        // The old copy may have been removed or rebuilt since the last save, so its controllers
        // release their materials before the list is dropped and made again.
        for (auto& c : layer->matControlls_mirrored) c.ClearMats();
        layer->matControlls_mirrored.clear();
        if (mirroredDefaultAnimationPivot)
            layer->matControlls_mirrored = MaterialControllersUnder(*mirroredDefaultAnimationPivot, seeThrough);
    }
    if (layer && maskBuilderInstanceC) {
        // An edited layer is updated under the id given to LoadLayer; a new one is added, which
        // should not happen twice for the same record.
        if (editMode)
            maskBuilderInstanceC->UpdateLayer(layer, static_cast<int>(lastLdID));
        else
            maskBuilderInstanceC->AddLayer(layer);
    }
    ShowMirrored(false);
    DisableModelTransform();
    // From here the scene objects belong to the layer record, which got its references in
    // SaveLayerData. The editor drops its own without destroying anything, and this must follow
    // DisableModelTransform so that no gesture reaches the cleared state.
    ForgetObjects();
    if (onSaved) onSaved();
}

void maskObjectsLayerController::LoadLayer(const std::shared_ptr<LayerData>& layer, int64_t id) {
    if (!layer) return;
    // Gestures stay disconnected after a layer is loaded until EnableModelTransform runs again,
    // for example through BackToModelPositioning.
    DisableModelTransform();
    newLayer_.reset();
    ld = layer;
    editMode = true;
    lastLdID = id;
    layer->type = 1;
    defaultAnimationPivot = layer->layerObject;
    currentPivot = layer->layerObject_lp;
    currObj = layer->layerObject_obj;
    if (defaultAnimationPivot) defaultAnimationPivot->transform().SetLocalPosition(layer->offset);
    if (currentPivot) {
        currentPivot->transform().SetLocalEulerAngles(layer->rotation);
        currentPivot->transform().SetLocalScale(layer->scale * realFaceMissmachCoef);
    }
    lastObjID = layer->objectID;
    lastAnchorID = layer->point;
    startAnimData = layer->firstAnim;
    // An empty name is how the record stores the absence of a result, as SaveLayerData writes a
    // blank animation for it; here it becomes an empty optional again.
    resultAnimData = layer->secondAnim.name.empty() ? std::nullopt : std::optional(layer->secondAnim);
    lastFG = layer->facialExpression;
    triggerOnce = layer->triggerOnce;
    mirroredDefaultAnimationPivot = layer->layerObject_mirrored;
    mirroredPivot = layer->layerObject_lp_mirrored;
    mirroredObj = layer->layerObject_obj_mirrored;
    mirrorAnchorID = layer->pointMirrored;
    // The flag in the record is not enough by itself: if the copy's object no longer exists, the
    // layer is edited as one without a mirror.
    hasMirroredLayer = layer->isMirrored && mirroredDefaultAnimationPivot;
    isSnapped = canBeSnapped = false;
    BindToggles();
    ReportMirrorState();
}

void maskObjectsLayerController::ExitModelMode() {
    if (isNewLayer()) {
        // A layer not yet in the document has no other holder, so leaving means discarding its
        // objects and its record.
        DestroyLayerObjects();
    } else {
        // The changes stay, as the user sees them; the record follows the objects.
        if (CurrentLayer()) SaveLayerData();
        DisableModelTransform();
        ForgetObjects();
    }
    ShowMirrored(false);
}

void maskObjectsLayerController::DestroyLayerObjects() {
    ++ticket_;  // a load under way is dropped when it completes
    loading_ = false;
    // Destroying the two outer pivots is enough, since the inner pivots and models hang below
    // them.
    for (auto* object : {defaultAnimationPivot.get(), mirroredDefaultAnimationPivot.get()})
        if (object) engine::Object::Destroy(object);
    ShowMirrored(false);
    DisableModelTransform();
    ForgetObjects();
    newLayer_.reset();
    ld.reset();
}

void maskObjectsLayerController::ForgetObjects() {
    currObj = currentPivot = defaultAnimationPivot = nullptr;
    mirroredObj = mirroredPivot = mirroredDefaultAnimationPivot = nullptr;
    hasMirroredLayer = false;
    animations.clear();
    lastStickerData = {};
    // A new layer's record is released here as well. After SaveLayer it can live on in the
    // document; an edited layer was never held by newLayer_.
    if (!editMode) newLayer_.reset();
}

void maskObjectsLayerController::OnDisable() { DisableModelTransform(); }

void maskObjectsLayerController::OnDestroy() {
    DisableModelTransform();
    // An import that completes from here on meets a dead reference or an outdated ticket, and is
    // destroyed in either case.
    ++ticket_;
}

}  // namespace MaskBuilder
