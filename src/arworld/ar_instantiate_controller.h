#pragma once
// Places 3D content on detected planes: a stored model, a built-in catalogue object or an avatar is
// taken into hand hidden, found a surface by a ray from the centre of the view, anchored to the
// plane there, fitted to a third of the screen width and turned to the camera; the place button
// (or ForcePlaceObject) puts it down, the remove button destroys it. Disabling destroys everything
// placed, with the anchors.
//
// Every selection is a request with its own ticket, id and settings. Only the newest request acts
// and touches the loading panel; a result that arrives for an older one, or after the controller
// was disabled (which abandons the request), is destroyed with its assets.
//
// Touches: a tap on a placed object takes it into hand again; with one in hand a touch on it or
// on the lift handle makes the following drag slide it on the floor or lift it, and a touch
// elsewhere in move mode moves it there. In rotate mode drags turn it about the gizmo's axis.
// A pinch adds to its scale. Gestures that begin over the interface do not move it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arworld/imported_model_setup.h"
#include "arworld/planes_state_manager.h"
#include "arworld/rotation_object_ctrl.h"
#include "arworld/sticker_lift.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/per_run.h"
#include "engine/core/routine.h"
#include "engine/gfx/camera.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "engine/math/vector.h"
#include "backend/records/recording_content.h"
#include "platform/ar/ar_plane.h"
#include "platform/ar/ar_plane_manager.h"
#include "ui/input/global_events.h"
#include "backend/store/sticker_data.h"

namespace engine {
class GltfImport;
}
namespace Backend {
class Sticker3DRequestController;
}
namespace Velmorant {
class ARPlaneConvexCustom;
}

class ARInstantiateController : public engine::Component {
public:
    // Raising it puts down the object in hand, if any. Created when the first controller is.
    static inline engine::StaticEvent<> ForcePlaceObject;
    // While set, no object is taken into hand and placed objects ignore gestures.
    static inline engine::PerRun<bool> RecordingLock;
    // Raised by the plane tools when a custom plane is made or removed; created on enable.
    static inline engine::StaticEvent<Velmorant::ARPlaneConvexCustom*> planeCreated;
    static inline engine::StaticEvent<Velmorant::ARPlaneConvexCustom*> planeRemoved;

    static constexpr float LookingForSurfaceFadeInTime = 1.0f;
    static constexpr float LookingForSurfaceFadeOutTime = 0.5f;
    static constexpr float MinModelSize = 0.02f;
    static constexpr float MaxModelSize = 50.0f;
    // The surface ray's length, metres.
    static constexpr float kSurfaceRayLength = 10.0f;
    // Model id whose dance clips play at their own speeds.
    static constexpr int64_t kDancerId = ARTracking::kDancerModelId;
    // Measured steps after the first screen fit, and the width they settle within, pixels.
    static constexpr int kFitRefinements = 4;
    static constexpr float kFitTolerancePixels = 0.25f;

    // Scene settings; any of them may be unset.
    engine::Ref<engine::Camera> arCamera;
    engine::Ref<engine::Button> placeObjBtn, removeObjBtn, moveB, rotateB;
    engine::Ref<engine::GameObject> Placing3DBtns, DefaultBPanel;
    engine::Ref<engine::GameObject> EnviromentEditPanel, BottomPanel;  // environment-edit screen
    engine::Ref<engine::Button> ExitEnviromentEditModeB;
    engine::Ref<engine::Text> lookingForSurfaceText;
    engine::Ref<rotationObjectCtrl> rotationAxis;  // the rotation gizmo
    engine::Ref<engine::GameObject> boundingB;     // bounding-box display
    engine::Ref<::stickerLift> stickerLift;        // lift handle
    engine::Ref<engine::GameObject> animationButton;  // carries a button
    engine::Ref<Backend::Sticker3DRequestController> srControll;
    engine::Ref<engine::GameObject> slidersPanel;
    engine::Ref<ARTracking::PlanesStateManager> planeStateManager;
    int withPlanes = -1, withPlanesRedOnly = -1, withPlanesBlueOnly = -1, DebugPlanes = -1;
    engine::Ref<platform::ar::ARPlaneManager> arplaneManager;  // its object carries the anchor manager
    bool debugMode = false;

    // Run-time state.
    engine::Ref<engine::GameObject> placingGO;
    std::vector<engine::Ref<engine::GameObject>> placedObjects;
    bool modeMove = true;
    bool liftMode = false, objectHeld = false, animationMode = false, moveRotateBlocked = false;
    int debugCurrVisability = 0;
    float planeDistance = 0;  // the developer panel's plane distance, in metres
    bool isLookingForSurfaceTextShowing = false;
    std::optional<Sticker3D::StickerData> lastStickerData;
    int64_t lastID = -1;
    bool firstPlace = true;
    engine::Ref<platform::ar::ARPlane> lastRaycastedPlane;
    std::vector<engine::Ref<Velmorant::ARPlaneConvexCustom>> customPlanes;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void ContentSelectedHandler(const RecordingContent& content);
    void LoadModel(const RecordingContent& content);
    void PlaceAvatar(engine::GameObject* avatar);
    void StartPlacingGO(engine::GameObject* go, bool initial);
    void PlaceObject();
    void RemoveObject();
    void RemoveObjectIfPresent() { RemoveObject(); }
    void ForceHidePlanes();
    void ResetPlaneTracking();
    void StopPlaneTracking() {}
    void RaycastAndPositionObject(const engine::Vector2& viewportPoint);
    void ShowLookingForSurfaceText();
    void HideLookingForSurfaceText();

    void OnCustomPlaneAdded(Velmorant::ARPlaneConvexCustom* plane);
    void OnCustomPlaneRemoved(Velmorant::ARPlaneConvexCustom* plane);
    // Dismantles every custom plane announced so far.
    void ClearPlanes();
    // The environment-edit screen: planes in editPlanes mode, touches on their handles and buttons.
    void EditEnviroment();
    void ExitEnviromentEditMode();

    // Touches and gestures on the object in hand.
    void MoveStart(engine::Vector2 position);
    void MoveEnd();
    void moveHandler(engine::Vector2 delta);  // inches since the previous move
    void PinchHandler(float change);          // inches since the previous report
    void toggleMode();
    void changeMode(bool newMode);
    void SetUIState(int animCount);
    // The active look on the move and rotate buttons that carry a ModelControllButton.
    void ShowModeOnButtons(bool moveLit, bool rotateLit);
    void ShowAnimationsPanel();
    void SetAnimationPickingMode();
    // Plays the named clip of the object in hand in a loop, keeping it (and its first child) in place.
    void ChangeAnimation(const std::string& name);
    void ShowAvatarAnimationsPanel();
    void DEBUG_ToggleVisability();
    void DEBUG_ChangeDistande(float newD);

    // Where an object stands, its scale and turn, as the log shows them.
    static std::string PoseText(engine::GameObject& go);
    // The placed objects still alive, oldest first.
    std::vector<engine::GameObject*> PlacedObjects() const;

    std::string typeName() const override { return "ARInstantiateController"; }

private:
    // What a model import was asked with.
    struct ImportRequest {
        uint64_t ticket = 0;
        int64_t id = -1;
        std::optional<Sticker3D::StickerData> settings;
    };

    uint64_t NewRequest();
    bool IsCurrent(uint64_t ticket) const { return ticket == ticket_ && isActiveAndEnabled(); }
    // Shows or hides the loading panel for the current request.
    void Loading(bool on);
    void OnImported(const engine::GltfImport& import, const ImportRequest& request);
    void OnFinishAsync(const engine::GltfImport& import, const ImportRequest& request);
    void FitToScreen(engine::GameObject& go);
    void DestroyHeld(engine::GameObject& go);
    void Detach(engine::GameObject& go);
    void AttachToAnchor(engine::GameObject& go, platform::ar::ARPlane& plane);
    void ShowBounds(bool on);
    void RefitBounds(float minSize, float maxSize);
    void EndHolding();
    engine::Routine EnablePlaneManagerLater();
    // A touch that has just begun starts the drag of the plane handle or edit button under it.
    void PlaneEditTouchTest();
    void SubscribeGestures(bool on);
    engine::GameObject* Gizmo() const { return rotationAxis ? &rotationAxis->gameObject() : nullptr; }
    engine::GameObject* Lift() const { return stickerLift ? &stickerLift->gameObject() : nullptr; }
    // Each frame's touch tests: picking and moving by tap, or handing corners their drags.
    void TapTest();
    // The placed object under a screen point, or none.
    engine::GameObject* PickObject(engine::Vector2 screen) const;

    uint64_t ticket_ = 0;
    bool loadingShown_ = false;
    engine::RoutineHandle fade_;
    bool subscribed_ = false;
    engine::Ref<GlobalEvents> gestures_;  // the recogniser the gesture handlers listen to
};
