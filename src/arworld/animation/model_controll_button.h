/*
 * Sets one of two stored colours on an image; whether the button counts as active is decided by
 * the caller and not kept here.
 */
#pragma once
// The active or inactive look of a placing panel's move, rotate or animations button.

#include <memory>
#include <string>

#include "engine/core/clone_map.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/gui/image.h"
#include "engine/math/color.h"

class ModelControllButton : public engine::Component {
public:
    engine::Ref<engine::Image> img;
    engine::Color activeC{0.133f, 0.26f, 0.776f, 1};
    engine::Color inactiveC{0, 0, 0, 0.39f};

    void Activate(bool active) {
        if (img) img->color = active ? activeC : inactiveC;
    }

    std::unique_ptr<Component> Clone() const override { return CloneAs<ModelControllButton>(); }
    // Points a clone's img at the cloned image, so that it does not tint the source's.
    void Remap(const engine::CloneMap& map) override { map.Remap(img); }
    std::string typeName() const override { return "ModelControllButton"; }
};
