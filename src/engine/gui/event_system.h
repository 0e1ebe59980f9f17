#pragma once
// The event system: each frame it reads the touches and the mouse, raycasts the interface and
// sends pointer events to handler components (see event_interfaces.h).
//
// Raycasts hit graphics with raycastTarget on active objects under an enabled canvas, on a layer
// in layerMask, outside any CanvasGroup that does not block raycasts and inside every mask above.
// Canvases sort by sorting order; within one, later drawn (later sibling, deeper child) is on top.
//
// Per pointer: a press sends down to the nearest down handler (the click handler takes the press
// when there is none), a release sends up to it and click when it is still over the same click
// handler; a drag begins once the pointer has moved at least pixelDragThreshold from the press
// (right away when useDragThreshold was cleared) and then takes the press away: up goes out, no
// click follows. The mouse takes part while its left button is pressed (pointer id -1). A finger
// that disappears without an ended phase is released where it was last seen.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/gui/event_data.h"

namespace engine {

class EventSystem : public Component {
public:
    // The first enabled event system; none when there is none.
    static EventSystem* current();

    int layerMask = ~0;  // every layer
    float pixelDragThreshold = 10;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Sends deselect to the previous selection and select to the new one.
    void SetSelectedGameObject(GameObject* selected);
    void SetSelectedGameObject(GameObject* selected, BaseEventData& eventData);
    bool alreadySelecting() const { return selecting_; }

    // Whether the pointer (a finger id, or -1 for the mouse) is down over an interface object now.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // Everything hit at a screen point, top-most first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPosition) const;
    // The state of a pointer seen by this system, or none.
    const PointerEventData* GetPointerData(int pointerId) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    std::unique_ptr<Component> Clone() const override;
    std::string typeName() const override { return "EventSystem"; }

private:
    struct Pointer {
        PointerEventData data;
        bool down = false;
    };
    void ProcessTouches();
    void ProcessMouse();
    void Step(Pointer& pointer, Vector2 position, bool pressed, bool released);
    void Press(Pointer& pointer);
    void Release(Pointer& pointer);
    void Drag(PointerEventData& data);
    void EnterExit(PointerEventData& data, GameObject* newEnter);

    std::map<int, Pointer> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
    bool processing_ = false;
    bool forgetPointers_ = false;
};

// Graphics hit at a screen point, top-most first (the raycast of EventSystem::RaycastAll).
std::vector<RaycastResult> RaycastGraphics(Vector2 screenPosition, int layerMask = ~0);

}  // namespace engine
