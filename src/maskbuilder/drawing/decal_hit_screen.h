#pragma once
// The decal's hit source: a cursor on the screen that drags move (relative to the finger, not to
// where it is), a ray from the builder camera through it onto the head, and the hit handed to the
// decal painter on this object: every frame as a preview while shown, once for real on PainCurrent.

#include <memory>
#include <string>

#include "engine/gfx/camera.h"
#include "engine/math/vector.h"
#include "engine/paint/hit_connector.h"
#include "engine/physics/raycast_hit.h"

namespace MaskBuilder {

class DecalHitScreen : public engine::HitConnector {
public:
    enum class OrientationType { WorldUp = 0, CameraUp = 1 };
    enum class NormalType { HitNormal = 0, RayDirection = 1 };

    engine::Ref<engine::Camera> Camera;
    int Layers = -5;  // every layer but 2
    OrientationType Orientation = OrientationType::CameraUp;
    NormalType Normal = NormalType::HitNormal;
    float Offset = 0;
    bool ShowPreview = true;
    bool StoreStates = true;
    engine::Vector2 MousePosition;  // screen pixels
    float MovingSpeed = 50;
    engine::Vector2 StartMouseViewportPosition{0.3f, 0.5f};

    bool IsActive() const { return active_; }
    bool movementBlocked() const { return movementBlocked_; }
    void Activate(bool on);
    // Paints the decal for real at the cursor; an undo state of the painter's layer is stored first
    // when the ray meets the head.
    void PainCurrent();
    // One hit at a screen point; false when the ray meets nothing.
    bool PaintAt(engine::Vector2 screen, bool preview, float pressure, const engine::Object* owner);

    void MoveStarted(engine::Vector2 position);
    void MoveFingerHandler(engine::Vector2 inches);
    void MoveEnded();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    std::unique_ptr<engine::Component> Clone() const override;
    std::string typeName() const override { return "DecalHitScreen"; }

private:
    engine::Camera* UsedCamera() const;
    bool Cast(engine::Vector2 screen, engine::RaycastHit& hit) const;
    void Subscribe(bool on);

    bool active_ = false;
    bool movementBlocked_ = true;
    float moveDuretion = 0, moveDistance = 0;
};

}  // namespace MaskBuilder
