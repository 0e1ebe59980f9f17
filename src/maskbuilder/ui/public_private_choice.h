#pragma once
// The look of a form's public/private switch: a value of 0.5 or more is private (its explanation
// shown, its label in the active colour, the save label "Save"), below is public ("Publish").

#include "engine/math/color.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

struct PublicPrivateLook {
    engine::GameObject* publicPart = nullptr;
    engine::GameObject* privatePart = nullptr;
    engine::Text* publicText = nullptr;
    engine::Text* privateText = nullptr;
    engine::Text* saveLabel = nullptr;
    engine::Color active;
    engine::Color inactive;
};

// True for public.
bool ShowPublicPrivateChoice(float value, const PublicPrivateLook& look);
