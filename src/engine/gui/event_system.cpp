/*
 * Turns touches and the left mouse button into pointer events on interface objects. Each frame the
 * current system steps every active pointer: it raycasts the graphics under the position, then
 * runs press, release, enter/exit and drag handling on that pointer's stored event data. The
 * raycast walks all scenes' hierarchies and returns hits topmost first, and the front hit decides
 * who receives events. Handlers may disable the system in mid-frame, so pointer state is dropped
 * only after processing ends.
 */
#include "engine/gui/event_system.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_interfaces.h"
#include "engine/gui/execute_events.h"
#include "engine/gui/graphic.h"
#include "engine/gui/image.h"
#include "engine/gui/mask.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/safe_area.h"

namespace engine {

// A release passes null here, which moves the pressed object into lastPress. Press compares
// lastPress for repeated clicks before it calls this, since the call overwrites it.
void PointerEventData::SetPointerPress(GameObject* object) {
    if (pointerPress.get() == object) return;
    lastPress = pointerPress;
    pointerPress = Ref<GameObject>(object);
}

namespace {
// Enabled systems in the order they were switched on; current() takes the first active one, so
// later ones wait their turn.
PerRun<std::vector<Ref<EventSystem>>> systems;

constexpr double kDoubleClickTime = 0.3;

// The range check keeps the shift within 32 bits. Mask 5 (binary 101) accepts layers 0 and 2.
bool LayerIn(int layer, int mask) {
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(mask) >> layer) & 1u) != 0;
}

// A picture reaching out of the safe area to the screen's edges takes the touches it is drawn over.
bool BledOver(const Graphic& g, Vector2 point) {
    // Other graphics, such as text, get no extended touch area.
    if (!dynamic_cast<const Image*>(&g) && !dynamic_cast<const RawImage*>(&g)) return false;
    const RectTransform* rt = g.rectTransform();
    if (!rt) return false;
    const Rect screen(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    return BleedToScreenEdges(rt->ScreenRect(), Screen::safeArea(), screen).Contains(point);
}

// One depth-first pass that gathers the hits for a point. `hits` and `overlay` are parallel and
// must grow together; drawIndex runs on across all roots and scenes, so no two hits share a depth.
struct Walk {
    Vector2 point;
    int layerMask = ~0;
    int drawIndex = 0;
    std::vector<RaycastResult> hits;
    // Per hit: on a screen-overlay canvas, drawn over every camera's picture and so over every
    // world-space canvas.
    std::vector<bool> overlay;

    struct Context {
        bool inCanvas = false;
        bool overlay = true;
        bool bleeds = false;  // on a root canvas kept inside the safe area
        int sortingOrder = 0;
        bool blocks = true;
        bool clipped = false;  // outside a mask above
    };

    // The context is taken by value: what an object changes reaches its descendants but not its
    // siblings. An inactive object or a disabled canvas ends the walk for its whole subtree.
    void Visit(const GameObject& go, Context ctx) {
        if (!go.activeSelf()) return;
        if (Canvas* canvas = go.GetComponent<Canvas>()) {
            if (!canvas->enabled()) return;
            if (!ctx.inCanvas || canvas->overrideSorting) {
                if (ctx.inCanvas) ctx.blocks = true;  // groups above a sorting canvas do not reach it
                ctx.sortingOrder = canvas->sortingOrder;
            }
            // Render mode and safe-area handling come from the outermost canvas alone; nested
            // canvases inherit them.
            if (!ctx.inCanvas) {
                ctx.overlay = canvas->renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
                ctx.bleeds = ctx.overlay && canvas->insideSafeArea;
            }
            ctx.inCanvas = true;
        }
        for (CanvasGroup* group : go.GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            // A blocking group under a non-blocking one still yields false, unless it ignores
            // parent groups, in which case its own flag counts alone.
            ctx.blocks =
                group->ignoreParentGroups ? group->blocksRaycasts : ctx.blocks && group->blocksRaycasts;
        }
        auto* rt = AsRectTransform(go.transform());
        bool masks = false;
        for (const auto& c : go.components())
            if ((dynamic_cast<RectMask2D*>(c.get()) || dynamic_cast<Mask*>(c.get())) && c->enabled())
                masks = true;
        // Set before the object's own graphics are tested, so a mask clips those as well. Nothing
        // below resets it. A mask without a rectangle clips everything.
        if (masks && (!rt || !rt->ContainsScreenPoint(point))) ctx.clipped = true;

        if (ctx.inCanvas) {
            for (Graphic* g : go.GetComponents<Graphic>()) {
                if (!g->enabled()) continue;
                // Counted before the filters, so graphics that take no raycasts still use up a
                // number and depth follows hierarchy order.
                int depth = drawIndex++;
                if (!g->raycastTarget || !ctx.blocks || ctx.clipped || !LayerIn(go.layer, layerMask))
                    continue;
                if (!g->Raycast(point) && !(ctx.bleeds && BledOver(*g, point))) continue;
                RaycastResult hit;
                hit.gameObject = Ref<GameObject>(const_cast<GameObject*>(&go));
                hit.graphic = Ref<Graphic>(g);
                hit.sortingOrder = ctx.sortingOrder;
                hit.depth = depth;
                hit.screenPosition = point;
                hits.push_back(std::move(hit));
                overlay.push_back(ctx.overlay);
            }
        }
        for (Transform* child : go.transform().children()) Visit(child->gameObject(), ctx);
    }
};

template <class Handler, class F>
void ExecuteOn(const Ref<GameObject>& target, F&& call) {
    ExecuteEvents::Execute<Handler>(target.get(), call);
}
}  // namespace

// Returns the hits topmost first. The rectangles are synced with the screen before the walk tests
// points against them.
std::vector<RaycastResult> RaycastGraphics(Vector2 screenPosition, int layerMask) {
    RectTransform::SyncWithScreen();
    Walk walk;
    walk.point = screenPosition;
    walk.layerMask = layerMask;
    for (Scene* scene : SceneManager::AllScenes())
        for (GameObject* root : scene->GetRootGameObjects()) walk.Visit(*root, {});
    // Indices are sorted instead of the hits, because the comparison also needs the parallel
    // `overlay` flags.
    std::vector<size_t> order(walk.hits.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t i, size_t j) {
        const RaycastResult &a = walk.hits[i], &b = walk.hits[j];
        // An overlay hit with order 0 comes before a world-space hit with order 10. Within the
        // same kind the higher sorting order wins, then the higher depth.
        if (walk.overlay[i] != walk.overlay[j]) return static_cast<bool>(walk.overlay[i]);
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
    std::vector<RaycastResult> sorted;
    sorted.reserve(order.size());
    for (size_t i : order) sorted.push_back(std::move(walk.hits[i]));
    return sorted;
}

EventSystem* EventSystem::current() {
    for (const auto& ref : systems.get())
        if (ref && ref->isActiveAndEnabled()) return ref.get();
    return nullptr;
}

void EventSystem::OnEnable() {
    auto& list = systems.get();
    // Removing itself first prevents a duplicate entry, and dead references are swept out along
    // the way. A re-enabled system joins at the back.
    std::erase_if(list, [&](const Ref<EventSystem>& r) { return !r || r.get() == this; });
    list.emplace_back(this);
}

void EventSystem::OnDisable() {
    std::erase_if(systems.get(), [&](const Ref<EventSystem>& r) { return !r || r.get() == this; });
    // Dropped silently: the selected object gets no OnDeselect.
    selected_.reset();
    // Pointer state goes once the frame's processing (which a handler may have disabled us from) ends.
    if (processing_)
        forgetPointers_ = true;
    else
        pointers_.clear();
}

// A copy starts with no pointers, no selection and no selection in progress.
std::unique_ptr<Component> EventSystem::Clone() const {
    auto copy = CloneAs<EventSystem>();
    auto& es = static_cast<EventSystem&>(*copy);
    es.pointers_.clear();
    es.selected_.reset();
    es.selecting_ = false;
    return copy;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPosition) const {
    return RaycastGraphics(screenPosition, layerMask);
}

// Null for a pointer not seen yet. The result points into pointers_, so it must not be kept past a
// disable, which clears them.
const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

// A negative id means the mouse, which counts only while its left button is held or changes in
// this frame; mere hovering gives false. So does a finger that is not among the current touches.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    if (pointerId < 0) {
        bool mouseInUse =
            Input::GetMouseButton(0) || Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0);
        return mouseInUse && !RaycastAll(Input::mousePosition()).empty();
    }
    for (const Touch& t : Input::touches())
        if (t.fingerId == pointerId) return !RaycastAll(t.position).empty();
    return false;
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
    BaseEventData data;
    SetSelectedGameObject(selected, data);
}

// OnDeselect runs while selected_ still names the old object, OnSelect once it names the new one.
// Handlers cannot select anything else meanwhile: the nested call is logged and refused. Selecting
// the same object again sends nothing.
void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData& eventData) {
    if (selecting_) {
        Log::Error("EventSystem: cannot select '" + (selected ? selected->name() : std::string("nothing")) +
                   "' while a selection is in progress");
        return;
    }
    if (selected == selected_.get()) return;
    selecting_ = true;
    Ref<GameObject> previous = selected_;
    ExecuteOn<IDeselectHandler>(previous, [&](IDeselectHandler& h) { h.OnDeselect(eventData); });
    selected_ = Ref<GameObject>(selected);
    ExecuteOn<ISelectHandler>(selected_, [&](ISelectHandler& h) { h.OnSelect(eventData); });
    selecting_ = false;
}

void EventSystem::Update() {
    if (current() != this) return;
    RectTransform::SyncWithScreen();
    processing_ = true;
    ProcessTouches();
    // A touch handler may have disabled this system, so the state is checked again.
    if (isActiveAndEnabled()) ProcessMouse();
    processing_ = false;
    // Clearing waits until here because the steps above hold references into pointers_ and iterate
    // over it.
    if (forgetPointers_) {
        forgetPointers_ = false;
        pointers_.clear();
    }
}

// Steps each reported finger, then ends the pointers whose finger is no longer reported, so that
// no press stays held forever.
void EventSystem::ProcessTouches() {
    std::vector<int> seen;
    for (const Touch& touch : Input::touches()) {
        if (!isActiveAndEnabled()) return;  // a handler switched the event system off
        seen.push_back(touch.fingerId);
        bool began = touch.phase == TouchPhase::Began;
        bool ended = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        auto it = pointers_.find(touch.fingerId);
        bool known = it != pointers_.end() && it->second.down;
        if (!known && !began) continue;  // a finger that went down before this system saw it
        // The finger id is reused while its old press is still open; that press is finished first.
        if (known && began) Release(it->second);
        Pointer& pointer = pointers_[touch.fingerId];
        pointer.data.pointerId = touch.fingerId;
        Step(pointer, touch.position, began, ended);
    }
    for (auto& [id, pointer] : pointers_) {
        if (!isActiveAndEnabled()) return;
        // Id -1 is the mouse, which ProcessMouse handles.
        if (id < 0 || !pointer.down || std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        // Released at its last known position, as there is no newer one.
        Step(pointer, pointer.data.position, false, true);
    }
}

// Without a press or a button already held there is nothing to do, so hovering alone sends no
// enter or exit events.
void EventSystem::ProcessMouse() {
    bool pressed = Input::GetMouseButtonDown(0);
    bool released = Input::GetMouseButtonUp(0);
    auto it = pointers_.find(-1);
    bool known = it != pointers_.end() && it->second.down;
    if (!pressed && !known) return;
    Pointer& pointer = pointers_[-1];
    pointer.data.pointerId = -1;
    Step(pointer, Input::mousePosition(), pressed, released);
}

void EventSystem::Step(Pointer& pointer, Vector2 position, bool pressed, bool released) {
    PointerEventData& d = pointer.data;
    // On a press the stored position is left over from the previous gesture: after a release at x
    // = 10, a press at x = 400 would otherwise report a movement of 390.
    d.delta = pressed ? Vector2::zero : position - d.position;
    d.position = position;
    d.button = PointerEventData::InputButton::Left;
    d.used = false;
    auto hits = RaycastAll(position);
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    if (pressed) Press(pointer);
    // Press and release in the same frame both run, in that order. The return means a release
    // frame sends no further OnDrag.
    if (released) {
        Release(pointer);
        return;
    }
    if (!pointer.down) return;
    EnterExit(d, d.pointerCurrentRaycast.gameObject.get());
    Drag(d);
}

// Fixes the targets for the whole gesture: who took the press, who would take a drag, and where it
// began. Selection and enter events come before OnPointerDown.
void EventSystem::Press(Pointer& pointer) {
    PointerEventData& d = pointer.data;
    pointer.down = true;
    d.eligibleForClick = true;
    d.delta = Vector2::zero;
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    GameObject* over = d.pointerCurrentRaycast.gameObject.get();

    // Pressing outside the selection drops it.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != selected_.get())
        SetSelectedGameObject(nullptr, d);
    EnterExit(d, over);

    // Handlers have run since `over` was read, so it is fetched again from the raycast result.
    over = d.pointerCurrentRaycast.gameObject.get();
    // Without a down handler, the nearest click handler counts as pressed, so objects that only
    // handle clicks work too.
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    if (!pressed)
        pressed =
            ExecuteEvents::GetEventHandler<IPointerClickHandler>(d.pointerCurrentRaycast.gameObject.get());

    double now = Time::unscaledTime();
    // Presses on one object at 1.0, 1.2 and 1.6 seconds count 1, 2 and 1 again: the last gap of
    // 0.4 exceeds the limit, measured from the previous press.
    if (pressed && pressed == d.lastPress.get() && now - d.clickTime < kDoubleClickTime)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    d.SetPointerPress(pressed);
    d.rawPointerPress = d.pointerCurrentRaycast.gameObject;

    // The drag target is stored before this event, and its handler may clear useDragThreshold,
    // which was reset above.
    d.pointerDrag = Ref<GameObject>(
        ExecuteEvents::GetEventHandler<IDragHandler>(d.pointerCurrentRaycast.gameObject.get()));
    ExecuteOn<IInitializePotentialDragHandler>(
        d.pointerDrag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

// Ends the gesture in a fixed order: up, click, end of drag, exits. A click needs the object under
// the pointer now to lead to the same handler as the press; sliding from one button to another
// sends the first an up but no click.
void EventSystem::Release(Pointer& pointer) {
    PointerEventData& d = pointer.data;
    pointer.down = false;
    Ref<GameObject> press = d.pointerPress;
    ExecuteOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* clickTarget =
        ExecuteEvents::GetEventHandler<IPointerClickHandler>(d.pointerCurrentRaycast.gameObject.get());
    if (press && press.get() == clickTarget && d.eligibleForClick)
        ExecuteOn<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    d.eligibleForClick = false;
    d.SetPointerPress(nullptr);
    d.rawPointerPress.reset();
    Ref<GameObject> drag = d.pointerDrag;
    if (drag && d.dragging) ExecuteOn<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.dragging = false;
    d.pointerDrag.reset();
    EnterExit(d, nullptr);
}

// Does nothing in frames without movement. The threshold applies to the distance from the press
// position, compared as squares: with a threshold of 10, an offset of (6, 8) gives 100 and starts
// the drag, (6, 7) gives 85 and does not.
void EventSystem::Drag(PointerEventData& d) {
    if (!d.IsPointerMoving() || !d.pointerDrag) return;
    Ref<GameObject> drag = d.pointerDrag;
    if (!d.dragging) {
        float threshold = pixelDragThreshold;
        bool start =
            !d.useDragThreshold || (d.pressPosition - d.position).sqrMagnitude() >= threshold * threshold;
        if (!start) return;
        ExecuteOn<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    // A drag taken by another object, say a list around a button, withdraws the press: the button
    // gets its up event and can no longer be clicked. If both are the same object, the click stays
    // possible.
    if (d.pointerPress.get() != drag.get()) {
        Ref<GameObject> press = d.pointerPress;
        ExecuteOn<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.SetPointerPress(nullptr);
        d.rawPointerPress.reset();
    }
    ExecuteOn<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

// Moving between two siblings exits one and enters the other, while their shared parents hear
// nothing. A null target exits the old object and all its ancestors. Both lists are complete
// before any handler runs, so handlers that rearrange the hierarchy do not disturb the walk.
void EventSystem::EnterExit(PointerEventData& d, GameObject* newEnter) {
    Ref<GameObject> old = d.pointerEnter;
    if (old.get() == newEnter) return;
    Ref<GameObject> target(newEnter);
    std::vector<Ref<GameObject>> exits, enters;
    for (Transform* t = old ? &old->transform() : nullptr; t; t = t->parent()) {
        if (newEnter && newEnter->transform().IsChildOf(*t)) break;  // common ancestor: still inside
        exits.emplace_back(&t->gameObject());
    }
    for (Transform* t = newEnter ? &newEnter->transform() : nullptr; t; t = t->parent()) {
        if (old && old->transform().IsChildOf(*t)) break;
        enters.emplace_back(&t->gameObject());
    }
    for (auto& go : exits)
        ExecuteOn<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    // Exit handlers still see the old pointerEnter, enter handlers the new one.
    d.pointerEnter = target;
    for (auto& go : enters)
        ExecuteOn<IPointerEnterHandler>(go, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

}  // namespace engine
