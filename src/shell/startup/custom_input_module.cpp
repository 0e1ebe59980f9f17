/*
 * Finds the interface object under a pointer, preferring the event system's stored raycast and
 * falling back to a fresh one at the first touch.
 */
#include "shell/startup/custom_input_module.h"

#include "engine/core/input.h"
#include "engine/gui/event_system.h"

engine::GameObject* CustomInputModule::GetPointerHit(int pointerId) const {
    auto* system = engine::EventSystem::current();
    if (!system) return nullptr;
    if (const auto* data = system->GetPointerData(pointerId)) return data->pointerCurrentRaycast.gameObject.get();
    if (engine::Input::touchCount() == 0) return nullptr;
    auto hits = system->RaycastAll(engine::Input::GetTouch(0).position);
    return hits.empty() ? nullptr : hits.front().gameObject.get();
}
