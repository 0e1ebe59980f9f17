#pragma once
// Base of the editor's elements (still stickers, animated stickers, texts): selection by a one-finger
// pointer-down, drawn on top and outlined while selected, destroyed at once when removed.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/gui/event_interfaces.h"

class PostprocessElement : public engine::Component, public engine::IPointerDownHandler {
public:
    // Selection outline; may be unset.
    engine::Ref<engine::GameObject> outlineActiveElement;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    virtual void Select();
    virtual void Deselect();
    virtual void Remove();

    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<PostprocessElement>(); }
    std::string typeName() const override { return "PostprocessElement"; }
};
