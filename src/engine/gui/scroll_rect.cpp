/*
 * Slides a content rectangle within a view in answer to drags, leftover velocity and requested
 * normalised positions. UpdateBounds measures both rectangles in the view's local space, and
 * CalculateOffset reads those stored boxes to find the move that closes a gap at an edge, so the
 * boxes must be refreshed first. The drag handlers place the content from positions recorded when
 * the drag began. LateUpdate then springs or glides it, learns the drag's velocity and raises
 * onValueChanged by comparing with the state stored a frame earlier.
 */
#include "engine/gui/scroll_rect.h"

#include <array>
#include <cmath>

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/gui/layout_rebuilder.h"
#include "engine/gui/rect_transform.h"
#include "engine/math/mathf.h"

namespace engine {
namespace {
// The part of an overstretch that stays visible: it grows ever more slowly and stays below
// viewSize. In a view of 100, an overstretch of 100 gives about 35.5 and one of 200 about 52.4.
float RubberDelta(float overStretching, float viewSize) {
    return (1 - (1 / ((std::abs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
           Mathf::Sign(overStretching);
}
}  // namespace

// Velocity, drag state and frame history are left at their defaults; a new setting must be added
// to this list to be copied.
ScrollRect::ScrollRect(const ScrollRect& other)
    : Component(other),
      content(other.content),
      viewport(other.viewport),
      horizontal(other.horizontal),
      vertical(other.vertical),
      movementType(other.movementType),
      elasticity(other.elasticity),
      inertia(other.inertia),
      decelerationRate(other.decelerationRate) {}

void ScrollRect::Remap(const CloneMap& map) {
    map.Remap(content);
    map.Remap(viewport);
}

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return AsRectTransform(transform());
}

ScrollRect::Box ScrollRect::ContentBoundsInView() const {
    RectTransform* view = viewRect();
    RectTransform* c = content.get();
    if (!view || !c) return {};
    std::array<Vector3, 4> corners;
    c->GetWorldCorners(corners);
    Matrix4x4 toView = view->worldToLocalMatrix();
    // Starts from a real corner, since an empty box would wrongly pull the view's origin into the
    // bounds.
    Box b{Vector2(toView.MultiplyPoint3x4(corners[0])), Vector2(toView.MultiplyPoint3x4(corners[0]))};
    for (const auto& corner : corners) {
        Vector2 p(toView.MultiplyPoint3x4(corner));
        b.min = Vector2::Min(b.min, p);
        b.max = Vector2::Max(b.max, p);
    }
    return b;
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = viewRect();
    if (!view) return;
    Rect r = view->rect();
    viewBounds_ = Box{r.min(), r.max()};
    contentBounds_ = ContentBoundsInView();
    RectTransform* c = content.get();
    if (!c) return;
    // Content smaller than the view counts as the view's size, grown around the content's pivot.
    Vector2 size = contentBounds_.size(), center = contentBounds_.center(), pivot = c->pivot();
    Vector2 excess = viewBounds_.size() - size;
    for (int axis = 0; axis < 2; ++axis) {
        // The edge on the pivot's side stays put. With a view of 0..100 and content at 0..60 with
        // pivot 0, the excess is 40, the centre goes from 30 to 50 and the box becomes 0..100.
        if (excess[axis] > 0) {
            center[axis] -= excess[axis] * (pivot[axis] - 0.5f);
            size[axis] = viewBounds_.size()[axis];
        }
    }
    contentBounds_ = Box{center - size * 0.5f, center + size * 0.5f};
}

// UpdateBounds makes the content box at least as large as the view, so an axis has a gap at one
// end at most. With a view of 0..100, content at 10..210 gives -10 and content at -150..50 gives
// 50.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 min = contentBounds_.min + delta, max = contentBounds_.max + delta;
    if (horizontal) {
        float maxOffset = viewBounds_.max.x - max.x;
        float minOffset = viewBounds_.min.x - min.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        float maxOffset = viewBounds_.max.y - max.y;
        float minOffset = viewBounds_.min.y - min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 now = c->anchoredPosition();
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    // The stored boxes are measured again only after a real move, so later offset calculations
    // match the new place.
    if (position.x != now.x || position.y != now.y) {
        c->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

float ScrollRect::horizontalNormalizedPosition() const {
    const_cast<ScrollRect*>(this)->UpdateBounds();
    float content = contentBounds_.size().x, view = viewBounds_.size().x;
    // With nothing hidden the division below has no meaning, so the answer is one of the two ends.
    // Otherwise, content at -50..250 in a view of 0..100 gives 50 / 200 = 0.25.
    if (content <= view || Mathf::Approximately(content, view))
        return viewBounds_.min.x > contentBounds_.min.x ? 1.0f : 0.0f;
    return (viewBounds_.min.x - contentBounds_.min.x) / (content - view);
}

float ScrollRect::verticalNormalizedPosition() const {
    const_cast<ScrollRect*>(this)->UpdateBounds();
    float content = contentBounds_.size().y, view = viewBounds_.size().y;
    if (content <= view || Mathf::Approximately(content, view))
        return viewBounds_.min.y > contentBounds_.min.y ? 1.0f : 0.0f;
    return (viewBounds_.min.y - contentBounds_.min.y) / (content - view);
}

Vector2 ScrollRect::normalizedPosition() const {
    return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    SetNormalizedPositionOnAxis(value.x, 0);
    SetNormalizedPositionOnAxis(value.y, 1);
}

void ScrollRect::SetNormalizedPositionOnAxis(float value, int axis) {
    RectTransform* c = content.get();
    if (!c) return;
    // A pending layout may still change the content's size, which the hidden length below depends
    // on.
    LayoutRebuilder::RebuildPending();
    UpdateBounds();
    float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    float contentMin = viewBounds_.min[axis] - value * hidden;
    Vector2 position = c->anchoredPosition();
    // Shifts the anchored position by the distance the content's lower edge has to travel. This
    // bypasses the horizontal and vertical switches, and value is not clamped, so one outside 0..1
    // goes past the edge.
    float target = position[axis] + contentMin - contentBounds_.min[axis];
    if (std::abs(position[axis] - target) > 0.01f) {
        position[axis] = target;
        c->SetAnchoredPosition(position);
        // Otherwise an earlier glide would carry the content away from the requested place.
        velocity_[axis] = 0;
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    velocity_ = Vector2::zero;
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
    RectTransform* view = viewRect();
    if (!view || !content) return;
    UpdateBounds();
    pointerStartLocal_ = Vector2::zero;
    view->ScreenPointToLocalPoint(eventData.position, pointerStartLocal_);
    // Each drag event is worked out from these starting values and not from the previous event, so
    // rounding and rubber stretch do not build up.
    contentStartPosition_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || eventData.button != PointerEventData::InputButton::Left || !isActiveAndEnabled())
        return;
    RectTransform* view = viewRect();
    Vector2 local;
    if (!view || !content || !view->ScreenPointToLocalPoint(eventData.position, local)) return;
    UpdateBounds();
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    // Puts the content exactly on the edge; an elastic view then gives back part of the
    // overstretch. Pulled 100 past the lower edge of a 100 view, the offset is -100 and the
    // content ends about 35.5 past it.
    position += offset;
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

// The first LateUpdate after enabling only records the state, so a change made while disabled
// raises no event.
void ScrollRect::OnEnable() { hasPrev_ = false; }

void ScrollRect::OnDisable() {
    // Later events of an interrupted drag are then ignored, even if the component is enabled
    // again.
    dragging_ = false;
    velocity_ = Vector2::zero;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    LayoutRebuilder::RebuildPending();
    UpdateBounds();
    float dt = static_cast<float>(Time::unscaledDeltaTime());
    Vector2 offset = CalculateOffset(Vector2::zero);
    if (!dragging_ && (offset != Vector2::zero || velocity_ != Vector2::zero) && dt > 0) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // Past an edge the spring takes over the current velocity, so a glide runs smoothly
            // into the pull back, with or without inertia.
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                position[axis] =
                    Mathf::SmoothDamp(c->anchoredPosition()[axis], c->anchoredPosition()[axis] + offset[axis],
                                      speed, elasticity, Mathf::Infinity, dt);
                if (std::abs(speed) < 1) speed = 0;
                velocity_[axis] = speed;
            } else if (inertia) {
                // The power of dt makes the slowdown independent of the frame rate: at 0.135 a
                // velocity of 1000 is about 367 after half a second and 135 after a whole one.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_[axis]) < 1) velocity_[axis] = 0;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        // The glide may have stepped over an edge in this frame; this takes the excess back before
        // the content is moved.
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0 && hasPrev_) {
        Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
        // Blending evens out jerky frames, and holding the pointer still before release lets the
        // velocity fade. At dt 0.02 the weight is 0.2, so going from 0 towards 500 gives 100.
        velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10);
    }
    if (!hasPrev_) {
        hasPrev_ = true;
    } else if (!(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
               c->anchoredPosition().x != prevPosition_.x || c->anchoredPosition().y != prevPosition_.y) {
        onValueChanged.Raise(normalizedPosition());
    }
    // Stored after the event, so a move made by a listener through this class is not reported
    // again in the next frame.
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    prevPosition_ = c->anchoredPosition();
}

}  // namespace engine
