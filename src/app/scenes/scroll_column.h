#pragma once
// A scrolling column: its list (returned) stacks children from the top at their own heights, in a
// masked view named `name` that is dragged when they run past its end.

#include "engine/math/vector.h"

namespace engine {
class GameObject;
}

namespace app::scenes {

engine::GameObject& ScrollColumn(const char* name, engine::GameObject& parent, engine::Vector2 min, engine::Vector2 max);

}  // namespace app::scenes
