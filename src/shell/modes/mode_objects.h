#pragma once
// Helpers the mode hub's files share: switching an optional scene object and the messages shown
// when a medium cannot be opened.

#include "engine/core/game_object.h"

namespace ModeObjects {

inline void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

inline constexpr const char* kPhotoNotLoaded = "The picture cannot be opened";

}  // namespace ModeObjects
