#pragma once
// Delivery of an event to handler components: every active and enabled component of the object
// that implements the handler interface, in component order.

#include <vector>

#include "engine/core/game_object.h"

namespace engine::ExecuteEvents {

template <class Handler>
bool HasHandler(const GameObject& object) {
    for (const auto& c : object.components())
        if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

// Calls call(handler) on the object's handlers; true when there was one.
template <class Handler, class F>
bool Execute(GameObject* object, F&& call) {
    if (!object) return false;
    std::vector<Ref<Component>> snapshot;
    for (const auto& c : object->components()) snapshot.emplace_back(c.get());
    bool any = false;
    for (auto& ref : snapshot) {
        Component* c = ref.get();
        auto* handler = dynamic_cast<Handler*>(c);
        if (!handler || !c->isActiveAndEnabled()) continue;
        any = true;
        call(*handler);
    }
    return any;
}

// The object itself or its nearest ancestor with a handler, or none.
template <class Handler>
GameObject* GetEventHandler(GameObject* object) {
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
        if (HasHandler<Handler>(t->gameObject())) return &t->gameObject();
    return nullptr;
}

// Executes on GetEventHandler(object); returns the object that handled it, or none.
template <class Handler, class F>
GameObject* ExecuteHierarchy(GameObject* object, F&& call) {
    GameObject* target = GetEventHandler<Handler>(object);
    if (target) Execute<Handler>(target, call);
    return target;
}

}  // namespace engine::ExecuteEvents
