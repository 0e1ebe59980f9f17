/*
 * Keeps two descriptions of a rectangle in step: anchors, pivot, size and anchored position on one
 * side, the transform's local position on the other. Setters change the first and call Resync,
 * which derives the local position and goes on to the children. A move made through the plain
 * transform arrives in Changed, which derives the anchored position instead. syncing_ keeps the
 * first path from setting off the second, and detached_ holds both off while a clone is filled.
 * The topmost canvas is driven by the screen or its safe area, whatever values were set on it.
 */
#include "engine/gui/rect_transform.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/gui/canvas.h"

namespace engine {
namespace {
bool SameBits(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

Rect ScreenArea() {
    return Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

// What a root canvas covers: the screen, or its safe area.
Rect RootArea(const GameObject& root) {
    const Canvas* canvas = root.GetComponent<Canvas>();
    return canvas && canvas->insideSafeArea ? Screen::safeArea() : ScreenArea();
}

// Each axis has its own factor, as a pivot may differ in x and y.
Vector2 LerpEach(Vector2 a, Vector2 b, Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}
}  // namespace

RectTransform* AsRectTransform(Transform* transform) { return dynamic_cast<RectTransform*>(transform); }
RectTransform* AsRectTransform(Transform& transform) { return dynamic_cast<RectTransform*>(&transform); }

GameObject& CreateUIObject(std::string name, Transform* parent) {
    GameObject& go = GameObject::CreateWith(std::make_unique<RectTransform>(), std::move(name), parent);
    static_cast<RectTransform&>(go.transform()).Resync();
    return go;
}

void RectTransform::SetAnchorMin(Vector2 v) {
    anchorMin_ = v;
    Resync();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    anchorMax_ = v;
    Resync();
}
void RectTransform::SetPivot(Vector2 v) {
    pivot_ = v;
    Resync();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    Resync();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    Resync();
}

// The offsets are the corners' distances from the anchors. On one axis, position 10, size 100 and
// pivot 0.5 give -40 here and 60 for offsetMax.
Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one - pivot_);
}

// Moves the lower corner and leaves the upper one in place. Raising the offset from -40 to -20 at
// size 100, position 10 and pivot 0.5 gives size 80 and position 20, so offsetMax is still 60.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one - pivot_);
    Resync();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    // The position takes the pivot's share of the growth, which keeps offsetMin unchanged.
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    Resync();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    // sizeDelta is what the size adds to the span between the anchors. In a parent 800 wide with
    // anchors at 0.25 and 0.75 the span is 400, so a size of 500 stores 100.
    sizeDelta_[i] = size - parentRect().size()[i] * (anchorMax_[i] - anchorMin_[i]);
    Resync();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.0f : 0.0f;
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    // The position is that of the pivot, not the edge. From the right edge, inset 10, size 100 and
    // pivot 0.5 give -60, which puts the near side at -10.
    anchoredPosition_[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    Resync();
}

bool RectTransform::isRootCanvas() const {
    // A canvas below another canvas is no root and is laid out by its anchors like any other
    // rectangle.
    if (detached_ || !gameObject().GetComponent<Canvas>()) return false;
    for (const Transform* t = parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

namespace {
// The area `rt` lays out in, given whether it is a root canvas. Layout asks at every level up the
// hierarchy, so the caller's answer is passed on rather than worked out again.
Rect ParentArea(const RectTransform& rt, bool rootCanvas) {
    if (rootCanvas) return RootArea(rt.gameObject());
    if (!rt.parent()) return ScreenArea();
    if (auto* p = dynamic_cast<const RectTransform*>(rt.parent())) return p->rect();
    return {};  // a plain transform has no area
}

// Where the pivot's anchor lies in the parent's area.
Vector2 AnchorIn(const RectTransform& rt, const Rect& area) {
    // The area is in the parent's local space, so the result can serve as a local position. For an
    // area from -400 to 400, anchors 0 and 1 and pivot 0.5 give 0.
    return area.position() + Vector2::Scale(area.size(), LerpEach(rt.anchorMin(), rt.anchorMax(), rt.pivot()));
}
}  // namespace

Rect RectTransform::parentRect() const { return ParentArea(*this, isRootCanvas()); }

Rect RectTransform::rect() const {
    const bool rootCanvas = isRootCanvas();
    // A root canvas takes its size straight from the screen area, so the answer is right even
    // before its stored values have been brought up to date.
    Vector2 size = rootCanvas ? RootArea(gameObject()).size()
                              : Vector2::Scale(ParentArea(*this, false).size(), anchorMax_ - anchorMin_) + sizeDelta_;
    // The origin is the pivot: a size of 200 by 100 with pivot (0.5, 0) starts at (-100, 0).
    return Rect(-Vector2::Scale(pivot_, size), size);
}

Vector2 RectTransform::AnchorReference() const { return AnchorIn(*this, parentRect()); }

void RectTransform::SetLocalXY(Vector2 p) {
    Vector3 local = localPosition();
    if (isRootCanvas() && parent()) {
        // A root canvas covers the screen wherever its parent is.
        local = parent()->InverseTransformPoint(Vector3(p.x, p.y, 0));
    } else {
        local.x = p.x;
        local.y = p.y;
    }
    if (!SameBits(local, localPosition())) {
        // Without the flag, Changed would take this write for an outside move and rework the
        // anchored position.
        syncing_ = true;
        SetLocalPosition(local);
        syncing_ = false;
    }
    // Read back after the write, so that Changed later compares with what the transform really
    // holds.
    syncedLocal_ = localPosition();
    syncedParent_ = parent();
}

void RectTransform::ApplyToLocalPosition() {
    const bool rootCanvas = isRootCanvas();
    if (rootCanvas) {
        Vector2 screen = RootArea(gameObject()).size();
        // Overwrites whatever was set on a root canvas. A 1920 by 1080 screen with pivot (0.5,
        // 0.5) gives the anchored position (960, 540); the offset of a safe area comes in through
        // AnchorIn below.
        anchorMin_ = Vector2::zero;
        anchorMax_ = Vector2::zero;
        sizeDelta_ = screen;
        anchoredPosition_ = Vector2::Scale(pivot_, screen);
    }
    SetLocalXY(AnchorIn(*this, ParentArea(*this, rootCanvas)) + anchoredPosition_);
}

void RectTransform::Resync() {
    if (detached_) return;
    // Must come before the children, whose own positions are derived from this rectangle. A child
    // with a plain transform ends the walk on its branch.
    ApplyToLocalPosition();
    for (Transform* child : children())
        if (auto* rt = dynamic_cast<RectTransform*>(child)) rt->Resync();
}

void RectTransform::Changed() {
    Transform::Changed();
    if (syncing_ || detached_) return;
    Vector3 local = localPosition();
    bool moved = !SameBits(local, syncedLocal_);
    if (parent() != syncedParent_) {
        // Reparented: a kept local position keeps the anchored values (the rectangle settles
        // into the new parent), a kept world position moves the anchored position instead.
        syncedParent_ = parent();
        if (moved && !isRootCanvas()) anchoredPosition_ = Vector2(local) - AnchorReference();
        Resync();
    } else if (moved) {
        if (isRootCanvas()) {
            Resync();  // driven by the screen
        } else {
            // The inverse of ApplyToLocalPosition. A move leaves the size alone and children are
            // placed in local space, so they need no Resync.
            anchoredPosition_ = Vector2(local) - AnchorReference();
            syncedLocal_ = local;
        }
    }
}

std::unique_ptr<Transform> RectTransform::CloneTransform() const {
    auto copy = std::make_unique<RectTransform>();
    // Setting the local position below would otherwise count as a move and rework anchored values
    // that are not copied yet.
    copy->detached_ = true;
    copy->SetLocalPosition(localPosition());
    copy->SetLocalRotation(localRotation());
    copy->SetLocalScale(localScale());
    copy->anchorMin_ = anchorMin_;
    copy->anchorMax_ = anchorMax_;
    copy->pivot_ = pivot_;
    copy->anchoredPosition_ = anchoredPosition_;
    copy->sizeDelta_ = sizeDelta_;
    copy->syncedLocal_ = localPosition();
    // With no parent recorded and the local position noted as synced, attaching the copy to a
    // parent reads as a reparenting without a move, which keeps the anchored values.
    copy->syncedParent_ = nullptr;
    copy->detached_ = false;
    return copy;
}

void RectTransform::GetLocalCorners(std::array<Vector3, 4>& corners) const {
    Rect r = rect();
    // Clockwise from the lower left corner, with y pointing up.
    corners[0] = Vector3(r.xMin(), r.yMin(), 0);
    corners[1] = Vector3(r.xMin(), r.yMax(), 0);
    corners[2] = Vector3(r.xMax(), r.yMax(), 0);
    corners[3] = Vector3(r.xMax(), r.yMin(), 0);
}

void RectTransform::EnsureRootCanvasPlaced() const {
    const Transform* root = nullptr;
    // Runs to the top without stopping at the first canvas, so the outermost one wins, as in
    // isRootCanvas.
    for (const Transform* t = this; t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) root = t;
    auto* rt = dynamic_cast<const RectTransform*>(root);
    if (!rt) return;
    Vector2 screen = RootArea(rt->gameObject()).size();
    // These are the values ApplyToLocalPosition stores for a root canvas; the two must change
    // together, or each query would lay the canvas out again.
    bool placed = rt->sizeDelta_ == screen && rt->anchorMin_ == Vector2::zero &&
                  rt->anchorMax_ == Vector2::zero &&
                  rt->anchoredPosition_ == Vector2::Scale(rt->pivot_, screen);
    // A canvas added while its scene was being put together is placed once it comes up; until
    // then, place it here.
    if (!placed) const_cast<RectTransform*>(rt)->Resync();
}

void RectTransform::GetWorldCorners(std::array<Vector3, 4>& corners) const {
    // Both steps may resize this rectangle through its ancestors, so they come before the corners
    // are read.
    SyncWithScreen();
    EnsureRootCanvasPlaced();
    GetLocalCorners(corners);
    Matrix4x4 m = localToWorldMatrix();
    for (auto& c : corners) c = m.MultiplyPoint3x4(c);
}

// The upright box around the four corners, which is larger than the rectangle itself when that is
// rotated.
Rect RectTransform::ScreenRect() const {
    std::array<Vector3, 4> c;
    GetWorldCorners(c);
    Vector2 lo(c[0]), hi(c[0]);
    for (const auto& p : c) {
        lo = Vector2::Min(lo, Vector2(p));
        hi = Vector2::Max(hi, Vector2(p));
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const {
    SyncWithScreen();
    EnsureRootCanvasPlaced();
    Vector3 scale = lossyScale();
    // A flattened rectangle has no inverse matrix to map the point back with; local is left unset
    // on failure.
    if (scale.x == 0 || scale.y == 0) return false;
    Matrix4x4 toWorld = localToWorldMatrix();
    Vector3 origin = toWorld.GetPosition();
    Vector3 normal = rotation() * Vector3::forward;
    // The crossing is found by dividing by normal.z, which is near 0 when the rectangle is seen
    // edge-on.
    if (std::abs(normal.z) < 1e-6f) return false;
    // Screen rays run along +Z; find where this one crosses the rectangle's plane.
    float z =
        origin.z - ((screenPoint.x - origin.x) * normal.x + (screenPoint.y - origin.y) * normal.y) / normal.z;
    Vector3 p = toWorld.inverse().MultiplyPoint3x4(Vector3(screenPoint.x, screenPoint.y, z));
    local = Vector2(p);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    Vector2 local;
    // Tested in local space, so rotation and scale are already accounted for.
    return ScreenPointToLocalPoint(screenPoint, local) && rect().Contains(local);
}

void RectTransform::SyncWithScreen() {
    static int lastWidth = -1, lastHeight = -1;
    static Rect lastSafe;
    const Rect safe = Screen::safeArea();
    if (Screen::width() == lastWidth && Screen::height() == lastHeight && safe == lastSafe) return;
    // Stored before the walk, so a nested call made during it returns at once.
    lastWidth = Screen::width();
    lastHeight = Screen::height();
    lastSafe = safe;
    for (GameObject* go : GameObject::AllObjects()) {
        auto* rt = dynamic_cast<RectTransform*>(&go->transform());
        // Starts only at rectangles with no rectangle as direct parent, since Resync carries the
        // change down from there.
        if (rt && !dynamic_cast<RectTransform*>(rt->parent())) rt->Resync();
    }
}

}  // namespace engine
