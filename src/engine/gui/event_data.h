#pragma once
// What the event system hands to handlers: the pointer and what lies under it.

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {

class Graphic;

struct RaycastResult {
    Ref<GameObject> gameObject;  // none: nothing hit
    Ref<Graphic> graphic;
    int sortingOrder = 0;  // of the graphic's canvas
    int depth = 0;         // drawing order: higher is on top within a sorting order
    Vector2 screenPosition;
    bool isValid() const { return static_cast<bool>(gameObject); }
};

class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    bool used = false;
    void Use() { used = true; }
};

class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left, Right, Middle };

    int pointerId = -1;  // the finger id of a touch; -1 for the mouse
    Vector2 position;
    Vector2 delta;  // movement since the previous frame
    Vector2 pressPosition;
    InputButton button = InputButton::Left;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    Ref<GameObject> pointerEnter;     // object under the pointer
    Ref<GameObject> pointerPress;     // object that took the press (down or click handler)
    Ref<GameObject> rawPointerPress;  // object hit by the press
    Ref<GameObject> lastPress;        // previous pointerPress
    Ref<GameObject> pointerDrag;      // object that takes the drag

    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;  // false: a drag begins with any movement
    int clickCount = 0;
    double clickTime = 0;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
    void SetPointerPress(GameObject* object);
};

}  // namespace engine
