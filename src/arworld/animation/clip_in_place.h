#pragma once
// Plays a clip of an object's first legacy animation player in a loop, leaving the object and its
// first child where they were, so that a clip that moves the root does not displace the object.

#include <string>

namespace engine {
class GameObject;
}

namespace ARTracking {

// False, nothing changed, when the object has no player or the player no clip of that name.
bool PlayClipInPlace(engine::GameObject& go, const std::string& name);

}  // namespace ARTracking
