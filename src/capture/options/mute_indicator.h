#pragma once
// The mute indicator of the camera screen: hidden from the start; nothing shows it again.

#include "engine/core/component.h"
#include "engine/gui/image.h"

class MuteIndicator : public engine::Component {
public:
    engine::Ref<engine::Image> image;

    void Start() override {
        if (image) image->gameObject().SetActive(false);
    }
    std::string typeName() const override { return "MuteIndicator"; }
};
