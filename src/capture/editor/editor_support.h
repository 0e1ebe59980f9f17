#pragma once
// Small helpers of the editor's controller and export steps.

#include <type_traits>

#include "engine/core/game_object.h"
#include "engine/gui/rect_transform.h"

// Shows or hides the object behind a reference, when it is set.
template <class T>
void SetShown(const engine::Ref<T>& ref, bool shown) {
    if (!ref) return;
    if constexpr (std::is_same_v<T, engine::GameObject>)
        ref->SetActive(shown);
    else
        ref->gameObject().SetActive(shown);
}

inline engine::RectTransform* RectOf(const engine::Component* c) {
    return c ? engine::AsRectTransform(c->transform()) : nullptr;
}
