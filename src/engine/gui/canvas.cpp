#include "engine/gui/canvas.h"

#include "engine/core/game_object.h"
#include "engine/gui/rect_transform.h"

namespace engine {

Canvas* FindCanvasAbove(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

bool GroupsAllowInteraction(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return true;
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

int Canvas::effectiveSortingOrder() const {
    if (overrideSorting || isRootCanvas()) return sortingOrder;
    const Transform* parent = transform().parent();
    Canvas* above = parent ? FindCanvasAbove(parent->gameObject()) : nullptr;
    return above ? above->effectiveSortingOrder() : sortingOrder;
}

void Canvas::Awake() {
    if (auto* rt = AsRectTransform(transform())) rt->Resync();
}

void Canvas::OnEnable() {
    if (auto* rt = AsRectTransform(transform())) rt->Resync();
}

}  // namespace engine
