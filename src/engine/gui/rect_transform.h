#pragma once
// The transform of interface objects: a rectangle resolved from anchors, a pivot and offsets.
//
// The anchors are fractions of the parent's rectangle; anchoredPosition places the pivot relative
// to the anchor reference point (the anchors blended by the pivot); sizeDelta is the size beyond
// the anchor span. A root canvas fills the screen (screen pixels, origin at the lower left); any
// other rectangle without a parent rectangle is anchored in the screen. The local position follows
// the rectangle values; setting the local or world position moves the anchored position with it.

#include <array>
#include <memory>
#include <string>

#include "engine/core/transform.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

class GameObject;

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform() = default;

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);

    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // Sets the size along one axis, keeping the anchors (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one parent edge and places the rectangle inset from it with the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The rectangle in local coordinates (the pivot at the origin).
    Rect rect() const;
    // The rectangle of the parent this one is anchored in.
    Rect parentRect() const;

    // Corners in world space (screen pixels for screen-space canvases): bottom-left, top-left,
    // top-right, bottom-right.
    void GetWorldCorners(std::array<Vector3, 4>& corners) const;
    void GetLocalCorners(std::array<Vector3, 4>& corners) const;
    // Bounding rectangle of the world corners.
    Rect ScreenRect() const;
    // The point of this rectangle's plane under a screen point, in local coordinates; false when
    // the plane is seen edge-on.
    bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    // A root canvas: a Canvas with no canvas above it. Its rectangle is the screen.
    bool isRootCanvas() const;

    std::unique_ptr<Transform> CloneTransform() const override;
    std::string typeName() const override { return "RectTransform"; }

    // Brings local positions in line with the rectangle values, here and below. Runs by itself on
    // every change; also needed when a canvas is added or the screen size changes.
    void Resync();
    // Resyncs every interface tree when the screen size differs from the one last used.
    static void SyncWithScreen();

protected:
    void Changed() override;

private:
    Vector2 AnchorReference() const;
    void EnsureRootCanvasPlaced() const;
    void ApplyToLocalPosition();
    void SetLocalXY(Vector2 p);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};

    // What the local position was last brought to, and under which parent; tells a reparent that
    // kept the local position (keep the anchored position) from one that kept the world position.
    Vector3 syncedLocal_{0, 0, 0};
    const Transform* syncedParent_ = nullptr;
    bool syncing_ = false;
    bool detached_ = false;  // a copy that is not on an object yet
};

// Creates an interface object (with a RectTransform) in the active scene, or under parent.
GameObject& CreateUIObject(std::string name, Transform* parent = nullptr);

// The transform as a RectTransform, or none.
RectTransform* AsRectTransform(Transform* transform);
RectTransform* AsRectTransform(Transform& transform);

}  // namespace engine
