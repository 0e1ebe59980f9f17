/*
 * Moves a screen cursor by finger drags, casts a camera ray through it and hands the resulting hit
 * to the painter, as a preview in LateUpdate or for real in PainCurrent. Both go through PaintAt,
 * which places and turns the hit from the surface and the camera. Activate switches the finger
 * events and the preview together, and active_ outlives a disable, so OnEnable can subscribe
 * again. A drag is accepted or refused once, in MoveStarted, and the two other finger handlers
 * obey that decision until the next drag begins.
 */
#include "maskbuilder/drawing/decal_hit_screen.h"

#include <cmath>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/paint/paint_decal.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "maskbuilder/drawing/drawing_controller.h"
#include "ui/input/global_events.h"

namespace MaskBuilder {
namespace {
// Drags that begin on the bottom panels or the top bar never move the cursor.
constexpr float kLowestDragStart = 0.25f, kHighestDragStart = 0.9f;
constexpr float kMostTapMove = 1, kMostTapSeconds = 0.2f;

std::string Text(engine::Vector2 v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ")";
    return out.str();
}
}  // namespace

// The copy starts with no onHit listeners and inactive, so enabling it subscribes to no finger
// events until Activate(true) is called on it.
std::unique_ptr<engine::Component> DecalHitScreen::Clone() const {
    auto copy = CloneAs<DecalHitScreen>();
    auto* p = static_cast<DecalHitScreen*>(copy.get());
    p->onHit.Clear();
    p->active_ = false;
    return copy;
}

engine::Camera* DecalHitScreen::UsedCamera() const {
    if (engine::Camera* camera = Camera.get()) return camera;
    return engine::Camera::main();
}

// Activate and OnEnable may both subscribe in turn; AddUnique keeps each handler registered once.
// Without a GlobalEvents instance nothing happens.
void DecalHitScreen::Subscribe(bool on) {
    auto* events = GlobalEvents::Instance();
    if (!events) return;
    if (on) {
        events->MoveFinger.AddUnique(this, &DecalHitScreen::MoveFingerHandler);
        events->FingerMoveStarted.AddUnique(this, &DecalHitScreen::MoveStarted);
        events->FingerMoveEnded.AddUnique(this, &DecalHitScreen::MoveEnded);
    } else {
        events->MoveFinger.Remove(this, &DecalHitScreen::MoveFingerHandler);
        events->FingerMoveStarted.Remove(this, &DecalHitScreen::MoveStarted);
        events->FingerMoveEnded.Remove(this, &DecalHitScreen::MoveEnded);
    }
}

void DecalHitScreen::Activate(bool on) {
    active_ = on;
    if (on) {
        Subscribe(true);
        ShowPreview = true;
    } else {
        ShowPreview = false;
        Subscribe(false);
    }
}

// Each enable puts the cursor back at its start: {0.3, 0.5} on a 1000 x 2000 screen gives pixel
// (300, 1000).
void DecalHitScreen::OnEnable() {
    // The camera's picture covers the screen, whatever the size of its target.
    MousePosition = {StartMouseViewportPosition.x * static_cast<float>(engine::Screen::width()),
                     StartMouseViewportPosition.y * static_cast<float>(engine::Screen::height())};
    if (active_) Subscribe(true);
}

void DecalHitScreen::OnDisable() { Subscribe(false); }

// The preview is sent again each frame, so it follows both the cursor and a moving camera.
void DecalHitScreen::LateUpdate() {
    if (ShowPreview && active_) PaintAt(MousePosition, true, 1, this);
}

void DecalHitScreen::MoveStarted(engine::Vector2 position) {
    const float height = static_cast<float>(engine::Screen::height());
    // Both limits are exclusive: on a screen 2000 pixels high a drag must begin above 500 and
    // below 1800.
    movementBlocked_ = !(position.y > kLowestDragStart * height && position.y < kHighestDragStart * height);
    if (!movementBlocked_) moveDuretion = moveDistance = 0;
}

void DecalHitScreen::MoveFingerHandler(engine::Vector2 inches) {
    // A non-finite step is dropped because, once added, it would stay in MousePosition and make
    // every later cast miss.
    if (movementBlocked_ || !std::isfinite(inches.x) || !std::isfinite(inches.y)) return;
    const float frame = static_cast<float>(engine::Time::deltaTime());
    // The step is scaled by frame time: (2, 0) in a 0.02 s frame at speed 50 moves the cursor 2
    // pixels right.
    MousePosition = MousePosition + inches * (frame * MovingSpeed);
    moveDuretion += frame;
    moveDistance = std::abs(inches.x) + std::abs(inches.y);
    engine::Log::Info("MoveFingerHandler! displ - " + Text(inches) + "; MousePos - " + Text(MousePosition));
}

void DecalHitScreen::MoveEnded() {
    // A refused drag leaves the previous drag's counters untouched, so they must not be read here.
    if (movementBlocked_) return;
    if (moveDistance < kMostTapMove && moveDuretion < kMostTapSeconds) DrawingController::externalPlaceStamp.RaiseIfExists();
}

// Pixels are divided by the screen size to get viewport coordinates from 0 to 1. The ray has no
// length limit and meets only colliders in Layers.
bool DecalHitScreen::Cast(engine::Vector2 screen, engine::RaycastHit& hit) const {
    engine::Camera* camera = UsedCamera();
    if (!camera || !std::isfinite(screen.x) || !std::isfinite(screen.y)) return false;
    const engine::Ray ray = camera->ViewportPointToRay(engine::Vector3(
        screen.x / static_cast<float>(engine::Screen::width()), screen.y / static_cast<float>(engine::Screen::height()), 0));
    return engine::Physics::Raycast(ray, hit, engine::Mathf::Infinity, Layers);
}

bool DecalHitScreen::PaintAt(engine::Vector2 screen, bool preview, float pressure, const engine::Object* owner) {
    engine::Camera* camera = UsedCamera();
    engine::RaycastHit hit;
    if (!camera || !Cast(screen, hit)) {
        // A miss ends the owner's current run of hits instead of leaving it open.
        BreakHits(owner);
        return false;
    }
    const engine::Vector3 up = Orientation == OrientationType::CameraUp ? camera->transform().up() : engine::Vector3::up;
    const engine::Ray ray = camera->ViewportPointToRay(engine::Vector3(
        screen.x / static_cast<float>(engine::Screen::width()), screen.y / static_cast<float>(engine::Screen::height()), 0));
    // The hit normal points out of the surface, so it is negated to look into it: a normal of (0,
    // 0, -1) gives a facing of (0, 0, 1).
    const engine::Vector3 facing = Normal == NormalType::RayDirection ? ray.direction : -hit.normal;
    const engine::Quaternion rotation = engine::Quaternion::LookRotation(facing, up);
    // A positive Offset lifts the hit off the surface along its normal; 0 keeps it on the hit
    // point.
    const engine::Vector3 position = hit.point + hit.normal * Offset;
    HandleHitPoint(preview, hit.collider.get(), position, rotation, pressure, owner);
    return true;
}

void DecalHitScreen::PainCurrent() {
    engine::RaycastHit hit;
    // A miss stores nothing, so it drops no redo step.
    if (StoreStates && Cast(MousePosition, hit)) {
        // The state is stored before painting, so an undo returns to the picture without this
        // decal. With a decal painter on this object only its target is stored; without one, all
        // active paintable textures are.
        if (auto* decal = gameObject().GetComponent<engine::PaintDecal>()) {
            if (decal->target) decal->target->StoreState();
        } else {
            engine::PaintStates::StoreAllActive();
        }
    }
    PaintAt(MousePosition, false, 1, this);
}

}  // namespace MaskBuilder
