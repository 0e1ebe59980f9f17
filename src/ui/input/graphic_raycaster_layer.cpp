/*
 * Looks through all hits at the first touch, not just the first, so an element listed behind
 * others still counts.
 */
#include "ui/input/graphic_raycaster_layer.h"

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/gui/event_system.h"

bool GraphicRaycasterLayer::RaycastLayer(int layer) const {
    if (layer < 0 || layer > 31 || engine::Input::touchCount() == 0) return false;
    const engine::Vector2 at = engine::Input::GetTouch(0).position;
    engine::EventSystem* es = engine::EventSystem::current();
    // Without a current event system the graphics are queried directly.
    auto hits = es ? es->RaycastAll(at) : engine::RaycastGraphics(at);
    for (const auto& hit : hits)
        if (hit.gameObject && hit.gameObject->layer == layer) return true;
    return false;
}
