#pragma once
// The camera scene's pointer and touch input module, with one added query.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class CustomInputModule : public engine::Component {
public:
    // The interface object hit by the last raycast for the pointer; without an event for it, the
    // first current touch is raycast instead. None without a hit or a touch.
    engine::GameObject* GetPointerHit(int pointerId = -1) const;
};
