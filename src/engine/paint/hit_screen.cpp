/*
 * Turns one finger's touches into strokes of evenly spaced hits. Update picks the touch and drives
 * Begin, Move and End; Begin and Move both paint through Dab, which casts the ray, stores the undo
 * state and hands the hit on. The flags and the last dab's place carry the stroke from frame to
 * frame, and End resets the flags for the next finger.
 */
#include "engine/paint/hit_screen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/gfx/camera.h"
#include "engine/gui/event_system.h"
#include "engine/paint/hit_connector.h"
#include "engine/paint/painter.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace engine {
namespace {
// Bounds the raycasts and paints a single fast movement can cost in one frame.
constexpr int kMostDabsPerFrame = 64;

// Through the camera's picture of the whole screen, whatever the size of its target.
Ray RayThrough(const Camera& camera, Vector2 screen) {
    // Pixels divided by the screen size give viewport coordinates from 0 to 1, which do not depend
    // on the render target's size.
    return camera.ViewportPointToRay(Vector3(screen.x / static_cast<float>(Screen::width()),
                                             screen.y / static_cast<float>(Screen::height()), 0));
}
}  // namespace

std::unique_ptr<Component> HitScreen::Clone() const {
    auto copy = CloneAs<HitScreen>();
    auto* p = static_cast<HitScreen*>(copy.get());
    // A stroke under way stays with the original; a clone holding its finger id would carry on a
    // stroke it never began.
    p->active_ = p->ignored_ = p->stored_ = p->dabbed_ = false;
    p->fingerId_ = -1;
    return copy;
}

void HitScreen::Update() {
    const Touch* touch = nullptr;
    // With no stroke under way the first touch listed is taken; afterwards only the same finger
    // counts, so a second finger cannot pull the stroke across the screen.
    for (const Touch& t : Input::touches())
        if (active_ ? t.fingerId == fingerId_ : true) {
            touch = &t;
            break;
        }
    if (!touch) {
        // The finger vanished without an Ended or Canceled phase, so the stroke is closed here.
        if (active_) End();
        return;
    }
    if (!active_) {
        if (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled) return;
        Begin(touch->fingerId, touch->position);
        // Begin has already dabbed at this position. A touch first noticed in a later phase goes
        // on to Move, and an ignored one still has to reach the end test below.
        if (!ignored_ && (touch->phase == TouchPhase::Began)) return;
    }
    // Moving before End paints the last stretch up to where the finger lifted.
    if (!ignored_) Move(touch->position);
    if (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled) End();
}

void HitScreen::OnDisable() {
    if (active_) End();
}

void HitScreen::Begin(int fingerId, Vector2 screen) {
    active_ = true;
    fingerId_ = fingerId;
    stored_ = dabbed_ = false;
    // Decided once per touch: an ignored touch stays active_, so it keeps its finger claimed and
    // cannot start painting after sliding off the interface.
    ignored_ = static_cast<int>(RaycastGraphics(screen).size()) > interfaceElementsAllowed;
    if (!ignored_) Dab(screen);
}

void HitScreen::Move(Vector2 screen) {
    // Nothing has been met yet, as when a stroke starts beside the object, so each frame tries
    // again until a first hit gives a point to measure from.
    if (!dabbed_) {
        Dab(screen);
        return;
    }
    const float spacing = Spacing();
    if (!(spacing > 0)) return;
    Vector3 point;
    if (!Cast(screen, point)) return;
    const float distance = (point - lastDab_).magnitude();
    // lastDab_ stays as it was, so slow movements add up over frames until they reach the spacing.
    if (distance < spacing) return;
    // A distance of 0.23 at spacing 0.05 gives ceil(4.6) = 5 steps. Past the cap the dabs lie
    // further apart but still span the whole path.
    const int steps = std::min(kMostDabsPerFrame, static_cast<int>(std::ceil(distance / spacing)));
    // Copied first, because each Dab that hits overwrites lastDabScreen_ and would shift the start
    // of the interpolation.
    const Vector2 from = lastDabScreen_;
    for (int k = 1; k <= steps; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(steps);
        Dab(Vector2(from.x + (screen.x - from.x) * t, from.y + (screen.y - from.y) * t));
    }
}

void HitScreen::End() {
    // An ignored touch sent no hits, so there is no stroke to break.
    if (!ignored_) {
        if (auto* connector = gameObject().GetComponent<HitConnector>())
            connector->BreakHits(this);
        else
            for (Painter* painter : gameObject().GetComponents<Painter>()) painter->BreakHits(this);
    }
    active_ = ignored_ = stored_ = dabbed_ = false;
    fingerId_ = -1;
}

bool HitScreen::Cast(Vector2 screen, Vector3& point) {
    Camera* cam = camera.get();
    if (!cam || !std::isfinite(screen.x) || !std::isfinite(screen.y)) return false;
    RaycastHit hit;
    if (!Physics::Raycast(RayThrough(*cam, screen), hit, Mathf::Infinity, layerMask)) return false;
    point = hit.point;
    return true;
}

void HitScreen::Dab(Vector2 screen) {
    Camera* cam = camera.get();
    if (!cam || !std::isfinite(screen.x) || !std::isfinite(screen.y)) return;
    RaycastHit hit;
    if (!Physics::Raycast(RayThrough(*cam, screen), hit, Mathf::Infinity, layerMask)) return;
    // Runs only after a ray has hit, and before the hit is handed on: a stroke that misses
    // everything stores no state, and the stored one predates its first paint.
    if (!stored_) {
        stored_ = true;
        // Painters may share a target; collecting distinct layers stores each one once per stroke.
        std::vector<PaintableTexture*> layers;
        for (Painter* painter : gameObject().GetComponents<Painter>())
            if (PaintableTexture* layer = painter->target.get();
                layer && std::find(layers.begin(), layers.end(), layer) == layers.end())
                layers.push_back(layer);
        for (PaintableTexture* layer : layers) layer->StoreState();
    }
    dabbed_ = true;
    lastDab_ = hit.point;
    lastDabScreen_ = screen;
    // Forward points into the surface, against its normal, which is the direction PaintDecal
    // expects when it tests which texels face the hit.
    const Quaternion rotation = Quaternion::LookRotation(-hit.normal);
    if (auto* connector = gameObject().GetComponent<HitConnector>())
        connector->HandleHitPoint(false, hit.collider.get(), hit.point, rotation, pressure, this);
    else
        HitConnector::Dispatch(gameObject(), nullptr, false, hit.collider.get(), hit.point, rotation, pressure, this);
}

float HitScreen::Spacing() const {
    float spacing = 0;
    // The widest spacing serves all painters: 0.05 and 0.02 give 0.05, so the smaller brush is
    // dabbed more sparsely than it asks.
    for (Painter* painter : gameObject().GetComponents<Painter>()) spacing = std::max(spacing, painter->dabSpacing());
    return spacing;
}

}  // namespace engine
