#pragma once
// One category label of the camera-screen carousel, and one content page.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"

class ModePickingItem : public engine::Component {
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> label;
    bool hidden = false;

    void InitItem(const std::string& title, bool hide);
    // Keeps the flag; the label shows when not hidden.
    void Hide(bool hide);
    bool IsHidden() const { return hidden; }
    // The label of the category in force and the others look alike.
    void MakeActive() {}
    void MakeInactive() {}

    std::unique_ptr<Component> Clone() const override { return CloneAs<ModePickingItem>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "ModePickingItem"; }
};

class ContainerDef : public engine::Component {
public:
    std::string name;
    engine::Ref<engine::RectTransform> container;  // parent of the page's tiles and more button
    engine::Ref<engine::RectTransform> SV;         // the page's scroll view

    std::unique_ptr<Component> Clone() const override { return CloneAs<ContainerDef>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "ContainerDef"; }
};
