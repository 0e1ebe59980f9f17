#pragma once
// Frees an image's texture whenever the image is switched off.

#include <string>

#include "engine/core/component.h"
#include "engine/gui/image.h"

class Cleaner : public engine::Component {
public:
    void Start() override;
    void OnDisable() override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<Cleaner>(); }
    std::string typeName() const override { return "Cleaner"; }

private:
    engine::Ref<engine::Image> _image;
};
