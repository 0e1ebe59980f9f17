#pragma once
// Places 3D content on the flat camera view, without planes: stored models, built-in catalogue
// objects and avatars go under one parent in front of the camera. At most one object is in hand;
// the gestures move it across the view (in proportion to its distance), turn it about its own axes
// or with the gizmo and scale it; the panel's save button or ForcePlaceObject puts it down, its
// remove button destroys it, and a tap on a placed object takes it into hand again.
//
// Every model selection is a request with its own ticket: only the newest one acts and touches the
// loading panel; an import that arrives for an older one, or after the manager was disabled, is
// destroyed with its assets.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "arworld/rotation_object_ctrl.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/per_run.h"
#include "engine/gfx/camera.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "backend/records/recording_content.h"
#include "backend/store/sticker_data.h"

namespace engine {
class GltfImport;
}
namespace Backend {
class Sticker3DRequestController;
}
namespace ObjectPlacing2D {
class ObjectPlacingIn2DUIController;
}
class GlobalEvents;
class GyroCamera;

class ObjectPlacingIn2DManager : public engine::Component {
public:
    // Raising it puts down the object in hand, if any. Created by the first manager made.
    static inline engine::StaticEvent<> ForcePlaceObject;
    // While set (a video is being recorded), nothing is taken into hand and gestures are ignored.
    static inline engine::PerRun<bool> RecordingLock;

    // The model whose dance clips play at their own speeds.
    static constexpr int64_t kDancerId = 208102;

    // Scene settings; any of them may be unset.
    engine::Ref<engine::Camera> objectsCamera;
    engine::Ref<engine::Camera> arCamera;  // used instead in the AR face session
    engine::Vector3 ObjectsPaerntDisplacementInARKit{0, 0, 0};
    float positioningSpeedXY = 0.004f;
    float positioningSpeedZ = 0.05f;
    float rotationSpeed = 7;
    float scalingSpeed = 0.3f;
    engine::Ref<engine::GameObject> boundingB;
    engine::Ref<rotationObjectCtrl> rotationAxis;
    engine::Ref<engine::GameObject> closeAndFar;
    engine::Ref<Backend::Sticker3DRequestController> srControll;
    engine::Ref<engine::Transform> objectsParent;  // made on first use when unset
    engine::Vector3 defaultPlacingPos{0, 0, 0.3f};
    engine::Quaternion defaultPlacingRot = engine::Quaternion::identity;
    engine::Vector3 defaultPlacingScale{0.04f, 0.04f, 0.04f};
    float MinZPLacingPosition = 0.011f;
    float MaxZPLacingPosition = 10;
    float MinScale = 0.0002f;
    float MaxScale = 50;

    // Run-time state.
    engine::Ref<ObjectPlacing2D::ObjectPlacingIn2DUIController> uiController;
    std::vector<engine::Ref<engine::GameObject>> objects;  // placed, without the one in hand
    engine::Ref<engine::GameObject> placingGo;
    std::optional<Sticker3D::StickerData> lastStickerData;
    int64_t lastID = -1;
    int moveMode = 0;  // 0 move, 1 rotate with the gizmo, 3 animation picking
    bool moveRotateBlocked = false;
    bool liftMode = false;
    engine::Ref<GyroCamera> gyroCamera;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void ContentSelectedHandler(const RecordingContent& content);
    void LoadModel(const RecordingContent& content);
    void PlaceAvatar(engine::GameObject* avatar);
    void StartPlacingGo(engine::GameObject* go);
    void PlaceGo();
    void CancelPlacingGo();
    void RemoveObjectIfPresent();
    void DestroyAllModels();
    void SetupForARKit();
    void SetupForNonAR();
    // Plays the named clip of the object in hand in a loop.
    void ChangeAnimation(const std::string& name);

    void ShowBounds();
    void HideBounds();
    void ShowRotation();
    void HideRotation();
    void AnimationPickingMode();
    void changeMovementMode(int mode) { moveMode = mode; }
    void ChangeGyroActiveState(bool on);
    void RaycastForLiftClick();
    void Rotation(float change, int axis);
    void UpdateCapture() {}

    // Gesture handlers; each does nothing with nothing in hand.
    void MoveStart(engine::Vector2 position);
    void MoveEnd();
    void MoveFingerHandler(engine::Vector2 delta);  // inches since the previous move
    void RotateHandler(float angle);                // degrees, clockwise positive
    void FreeRotationH(engine::Vector3 v);
    void PinchHandler(float change);  // inches since the previous report
    void DStH(engine::Vector2 delta);

    // The parent of the objects, made when missing.
    engine::Transform& ObjectsParent();
    // The camera the objects are seen and touched through: the AR camera in the AR face session.
    engine::Camera* CameraInUse() const;
    // The placed objects still alive, oldest first.
    std::vector<engine::GameObject*> PlacedObjects() const;
    // Where the object in hand stands, as the log shows it.
    std::string PoseText() const;

    std::string typeName() const override { return "ObjectPlacingIn2DManager"; }

private:
    struct ImportRequest {
        uint64_t ticket = 0;
        int64_t id = -1;
        std::optional<Sticker3D::StickerData> settings;
    };

    bool IsCurrent(uint64_t ticket) const { return ticket == ticket_ && isActiveAndEnabled(); }
    void Loading(bool on);
    void OnImported(const engine::GltfImport& import, const ImportRequest& request);
    void OnFinishAsync(const engine::GltfImport& import, const ImportRequest& request);
    ObjectPlacing2D::ObjectPlacingIn2DUIController* Ui();
    bool ARFaceSession() const;
    // Refits the box to the object in hand; the factor is returned.
    float Refit(float minSize, float maxSize);
    // Destroys an object of this manager at once, with its assets when it owns them.
    static void DestroyOwned(engine::GameObject& go);
    void DestroyChildren();
    void Subscribe(bool on);
    // The double swipe's start and end do nothing here.
    void DoubleSwipeEdge() {}
    void FinalizePlacing();
    // Hidden handles once nothing is in hand.
    void HideHandles();
    // The placed object under a screen point, as the tap test finds it.
    engine::GameObject* PickObject(engine::Vector2 screen) const;
    void TapTest();
    void Transformed(float minSize, float maxSize);

    uint64_t ticket_ = 0;
    bool loadingShown_ = false;
    bool subscribed_ = false;
    bool listening_ = false;  // the enable-time listeners
    engine::Ref<GlobalEvents> gestures_;
};
