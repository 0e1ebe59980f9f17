#pragma once
// The editor of one 3D-object layer: loads an object from the local store onto the builder's head,
// places it on a face anchor (snapping near one), moves, turns, scales and mirrors it, previews its
// animations and writes it into the layer's record. The objects hang as the face-mask engine hangs
// them: anchor -> "defaultAnimationPivot-<model>" (offset, built-in clips) -> "pivot-<model>"
// (rotation, scale x 0.9) -> model; a mirrored copy under the mirror anchor.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/component.h"
#include "engine/gfx/camera.h"
#include "engine/math/vector.h"
#include "engine/math/ray.h"
#include "facetracking/document/mask_document.h"
#include "maskbuilder/head/head_template.h"
#include "backend/store/sticker_data.h"

namespace engine {
class GltfImport;
}
class rotationObjectCtrl;

namespace MaskBuilder {

class anchorPoint;
class AnchorPointSwitchVisualizer;
class AnchorPointVisualizer1;
class MirroringButtonStateController;
class ModelMoveTip;
class drawingMaskAnchorPointsController;
class MaskBuilderInstanceController;

class maskObjectsLayerController : public engine::Component {
public:
    static constexpr float realFaceMissmachCoef = 0.9f;
    static constexpr float UnsnapTreshold = 0.01f;
    static constexpr float snappingDistance = 0.002f;
    static constexpr float armingDistance = 0.003f;
    static constexpr float moveSpeed = 0.1f;
    static constexpr float scaleSpeed = 1;
    static constexpr float kMinPinchFactor = 0.5f;
    static constexpr float kMinScale = 1e-3f;
    static constexpr int kMostVertices = 100000;
    static constexpr const char* kStaticAnimation = "None (Static Model)";
    static constexpr const char* kRestPoseClip = "__ResetToDefaultState";

    // Scene settings.
    engine::Ref<engine::Camera> cam;
    engine::Ref<MaskBuilderInstanceController> maskBuilderInstanceC;
    std::vector<maskLayerObjectAnimation> defaultAnimations;
    // The current head's anchors (the head is made again each time the builder opens).
    std::function<drawingMaskAnchorPointsController*()> anchorsOf;
    // Makes the rotation gizmo on first use of the rotate mode.
    std::function<rotationObjectCtrl*()> makeRotationGizmo;
    engine::Ref<rotationObjectCtrl> rotationC;
    // The mirror and auto-snap toggles, bound on the first tap.
    engine::Ref<MirroringButtonStateController> mirrorSC, autosnapSC;
    // The tip that slides a freshly attached object to and fro.
    engine::Ref<ModelMoveTip> mmTip;

    // What the screens show; each is optional.
    std::function<void()> onLoadingStarted;
    std::function<void(const std::string&)> onLoadFailed;  // the load panel hides, back to the search
    std::function<void()> onStartPlacing;                    // waiting for the first tap, Next blocked
    std::function<void()> onPlaced;                          // the first tap attached it
    std::function<void(bool)> onMirrorAvailable;             // the toggle can act (the anchor has a mirror)
    std::function<void()> onSaved;
    // Make the anchor cues on first use: a line from an anchor to the object attached to it, and a
    // highlight on an anchor point.
    std::function<AnchorPointSwitchVisualizer*()> makeSwitchVisualizer;
    std::function<AnchorPointVisualizer1*()> makeAnchorHighlight;
    engine::Ref<AnchorPointSwitchVisualizer> apVisualizer, mapVisualizer;
    std::vector<engine::Ref<AnchorPointVisualizer1>> apVis;  // one per anchor, in the anchor list's order
    engine::Ref<AnchorPointVisualizer1> snapVis;

    // State.
    std::weak_ptr<LayerData> ld;
    bool editMode = false;
    int64_t lastLdID = -1;
    int64_t lastObjID = 0;
    Sticker3D::StickerData lastStickerData;
    engine::Ref<engine::GameObject> currObj, currentPivot, defaultAnimationPivot;
    engine::Ref<engine::GameObject> mirroredObj, mirroredPivot, mirroredDefaultAnimationPivot;
    std::vector<engine::Ref<engine::AnimationClip>> animations;
    int32_t lastAnchorID = -1;
    int32_t mirrorAnchorID = -1;
    bool hasMirroredLayer = false;
    std::optional<LayerObjectAnimation> startAnimData, resultAnimData;
    std::string lastName;
    bool lastLoop = false, lastIsDefault = true;
    int32_t lastFG = 0;
    bool triggerOnce = false;
    engine::Ref<engine::Transform> camParent;
    int32_t moveRotateType = 0;  // 0 move, 1 rotate
    int32_t pickedAxis = -1;     // the gizmo's picked axis in rotate mode: 0 x, 1 y, 2 z
    bool MovementBlocked = false;
    bool actionEnabled = false;
    bool modelTransformEnabled = false;
    bool snappingEnabled = true;
    bool canBeSnapped = false, isSnapped = false;
    engine::Vector2 UnsnapForce;

    // Loading and placing.
    void LoadModel(int64_t objectId);
    bool loading() const { return loading_; }
    void CreateLayer();
    void StartAnchorPicking();
    // The first tap (pixels): on the face or the occluder it hangs the object on the nearest anchor.
    bool RaycastForSurface(engine::Vector2 touch);
    // A touch (pixels) on an in-scene mirror button (MirrorBtnCtrl, within 10 units of the camera on
    // mirrorButtonsMask): Remove takes the mirrored copy away, Mirror makes it; whether a button was
    // hit. No touch handler calls it: the flow mirrors with the mirror toggle.
    bool RaycastForMirrorButtons(engine::Vector2 touch);
    int mirrorButtonsMask = 1 << kMBHandlesLayer;
    void CheckNearestAnchorPointAndReattach(bool resetRotation);
    void SnapToAnchor(anchorPoint* ap, anchorPoint* map);
    void UnsnapFromAnchor();
    // Highlights every anchor but the two of these ids (vertex, else extra; -1 matches none).
    void PingAPs(int32_t attached, int32_t mirrored);
    // The snap highlight on the anchor; the line to the object goes.
    void PingSnapped(const engine::Transform& anchor);

    // Gestures.
    void SwipeStart(engine::Vector2 position);
    void SwipeEnd();
    void MoveRotateModel(engine::Vector2 inches);
    void scaleModel(float inches);
    void EnableModelTransform();
    void DisableModelTransform();
    // Blocked gestures also hide the gizmo, which comes back with them in rotate mode.
    void EnableMovement(bool allowed);
    void BackToModelPositioning();
    // Move mode hides the gizmo; rotate mode shows it on the object pivot, bound to `cam`.
    void ActivateMovement1();
    void ActivateRotation1();

    // Mirroring and snapping.
    void ToggleMirroring();
    void MirrorLayer();
    void RemoveMirroredLayer();
    void ToggleSnapping();

    // Animations and gesture.
    void PreviewAnimation(const std::string& name, bool isDefault, bool loop, bool changeForSave);
    static void PlayDefaultAnimation(engine::Animation* pivot, engine::Animation* model, const std::string& name,
                                     bool loop);
    static void PlayCustomAnimation(engine::Animation* pivot, engine::Animation* model, const std::string& name,
                                    bool loop);
    // Previews the layer's start or result animation and makes it the one the Save calls below
    // store; none (or unnamed) shows the still model and stores none.
    void PreviewLayerAnimation(const std::optional<LayerObjectAnimation>& anim);
    void SaveCurrnetAnimAsStart();
    void SaveCurrnetAnimAsResult();
    void SaveAnimInfo(bool toStart) { toStart ? SaveCurrnetAnimAsStart() : SaveCurrnetAnimAsResult(); }
    void SetDefaultStart();
    void SetDefaultResult() { resultAnimData.reset(); }
    void InitializeAsResult();
    void InitializeAsStart();
    void SetLastFG(int gesture) { lastFG = gesture; }
    void SaveFaceGesture();
    void SetTriggerOnce(bool once);

    // Saving and leaving.
    void SaveLayerData();
    void SaveLayer();
    void LoadLayer(const std::shared_ptr<LayerData>& layer, int64_t id);
    // A new layer's objects destroyed; an existing layer's record re-synced to its objects.
    void ExitModelMode();
    void DestroyLayerObjects();
    bool isNewLayer() const { return !editMode; }
    // The layer being edited, when it is still in the document (or new).
    std::shared_ptr<LayerData> CurrentLayer() const;

    // Distance on the screen surface in metres between two world points.
    float ScreenDistance(const engine::Vector3& a, const engine::Vector3& b) const;

    void OnDisable() override;
    void OnDestroy() override;
    std::string typeName() const override { return "maskObjectsLayerController"; }

private:
    void OnModelLoaded(int ticket, const engine::GltfImport& import);
    void FailLoad(const std::string& why);
    drawingMaskAnchorPointsController* Anchors() const { return anchorsOf ? anchorsOf() : nullptr; }
    // The builder camera's ray through a touch (pixels); needs `cam`.
    engine::Ray TouchRay(engine::Vector2 touch) const;
    anchorPoint* MirrorAnchor() const;
    void AttachMirrorTo(anchorPoint* map);
    void ShowSwitch(engine::Ref<AnchorPointSwitchVisualizer>& cue, const engine::Transform& anchor, engine::Transform& object);
    void ReportMirrorState();
    void ShowMirrored(bool mirrored);
    void BindToggles();
    void HideGizmo();
    void StopMoveTip();
    void PlaceGizmo();
    void ForgetObjects();

    std::shared_ptr<LayerData> newLayer_;  // a layer not yet in the document
    int ticket_ = 0;
    bool loading_ = false;
    bool swipeOverUi_ = false;
};

}  // namespace MaskBuilder
