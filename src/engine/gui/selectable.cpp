/*
 * Three flags (pointer down, pointer inside, selected) are set by the event handlers and combined
 * with the interactable state into one tint on the target graphic. Each handler updates its flag
 * first and then calls ApplyTint, which works the colour out afresh, so the order matters. Button
 * adds a click event to this.
 */
#include "engine/gui/selectable.h"

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_system.h"
#include "engine/gui/graphic.h"
#include "engine/gui/rect_transform.h"

namespace engine {

void Selectable::SetInteractable(bool interactable) {
    if (interactable_ == interactable) return;
    interactable_ = interactable;
    ApplyTint();
    EventSystem* es = EventSystem::current();
    // A selection change already under way is left alone, so no second one starts inside it.
    if (!interactable_ && es && es->currentSelectedGameObject() == &gameObject() && !es->alreadySelecting())
        es->SetSelectedGameObject(nullptr);
}

Color Selectable::CurrentStateColor() const {
    // The order of the tests is the priority: a selected widget under the pointer shows
    // highlightedColor, and pressedColor once held down.
    Color c = colors.normalColor;
    if (!IsInteractable())
        c = colors.disabledColor;
    else if (pointerDown_)
        c = colors.pressedColor;
    else if (pointerInside_)
        c = colors.highlightedColor;
    else if (hasSelection_)
        c = colors.selectedColor;
    return c * colors.colorMultiplier;
}

void Selectable::ApplyTint() const {
    if (Graphic* g = targetGraphic.get()) g->tint = CurrentStateColor();
}

// A copied targetGraphic still refers to the source's graphic until it is remapped here.
void Selectable::Remap(const CloneMap& map) { map.Remap(targetGraphic); }

bool Selectable::IsInteractable() const { return interactable_ && GroupsAllowInteraction(gameObject()); }

RectTransform* Selectable::rectTransform() const { return AsRectTransform(transform()); }

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(&gameObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    EventSystem* es = EventSystem::current();
    if (IsInteractable() && es) es->SetSelectedGameObject(&gameObject(), eventData);
    // Set even when not interactable; the disabled colour still wins because CurrentStateColor
    // tests it first.
    pointerDown_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = false;
    ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    ApplyTint();
}
void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    ApplyTint();
}
void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    ApplyTint();
}
void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    ApplyTint();
}

void Selectable::OnDisable() {
    // OnEnable only applies the tint, so state left here would show again after re-enabling.
    pointerDown_ = false;
    pointerInside_ = false;
    hasSelection_ = false;
    ApplyTint();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (!IsActive() || !IsInteractable()) return;
    onClick.Raise();
}

std::unique_ptr<Component> Button::Clone() const {
    auto copy = CloneAs<Button>();
    static_cast<Button&>(*copy).onClick.Clear();
    return copy;
}

}  // namespace engine
