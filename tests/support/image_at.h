#pragma once
// An interface image at a rectangle of its parent, measured from the parent's lower left corner.

#include <string>

#include "engine/core/game_object.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/math/rect.h"

namespace testing_support {

inline engine::GameObject& ImageAt(const std::string& name, engine::Transform& parent, engine::Rect at) {
    engine::GameObject& go = engine::CreateUIObject(name, &parent);
    auto& rect = *engine::AsRectTransform(go.transform());
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition(at.position());
    rect.SetSizeDelta(at.size());
    go.AddComponent<engine::Image>();
    return go;
}

}  // namespace testing_support
