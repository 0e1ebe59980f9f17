#pragma once
// Selectable: the base of interactive widgets. Button: raises onClick when clicked.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gui/event_interfaces.h"
#include "engine/math/color.h"

namespace engine {

class Graphic;
class RectTransform;

// The tints of a selectable's states, each multiplied by colorMultiplier.
struct ColorBlock {
    Color normalColor = Color::white;
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    Selectable() = default;
    // A copy takes the settings, not the pointer and selection state.
    Selectable(const Selectable& other)
        : Component(other), targetGraphic(other.targetGraphic), colors(other.colors), interactable_(other.interactable_) {}

    // The graphic tinted by the state's colour (its tint, not its own colour); none: no tint.
    Ref<Graphic> targetGraphic;
    ColorBlock colors;
    // Disabled, pressed, highlighted (pointer inside), selected, else normal.
    Color CurrentStateColor() const;

    bool interactable() const { return interactable_; }
    // Turning it off drops the selection when this object holds it.
    void SetInteractable(bool interactable);
    // The own flag, and every CanvasGroup above allows interaction.
    bool IsInteractable() const;
    bool IsActive() const { return isActiveAndEnabled(); }
    RectTransform* rectTransform() const;

    // Makes this the event system's selection.
    virtual void Select();

    bool isPointerDown() const { return pointerDown_; }
    bool isPointerInside() const { return pointerInside_; }
    bool hasSelection() const { return hasSelection_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnDisable() override;

    void OnEnable() override { ApplyTint(); }
    void Remap(const CloneMap& map) override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<Selectable>(); }
    std::string typeName() const override { return "Selectable"; }

protected:
    void ApplyTint() const;

    bool interactable_ = true;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    bool hasSelection_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;

    // A copy starts without listeners.
    std::unique_ptr<Component> Clone() const override;
    std::string typeName() const override { return "Button"; }
};

}  // namespace engine
