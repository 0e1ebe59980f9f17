#pragma once
// The start panel's switch between face masks (front camera) and AR objects (back camera with AR),
// over the mode hub.

#include <string>

#include "engine/core/component.h"

class PickingController : public engine::Component {
public:
    // AR is on / the device supports it, as the mode hub has it.
    bool isInAR() const;
    bool isArSupported() const;
    // Masks (false) or AR (true); nothing when already in that mode.
    void setMode(bool ar);
    std::string typeName() const override { return "PickingController"; }
};
