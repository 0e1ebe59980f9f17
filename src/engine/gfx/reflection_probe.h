#pragma once
// A reflection probe: what lit surfaces reflect around it. The software renderer does not sample
// it; the settings are kept for the code that tunes them.

#include <memory>

#include "engine/core/component.h"

namespace engine {

class ReflectionProbe : public Component {
public:
    float intensity = 1;
    bool hdr = true;

    std::unique_ptr<Component> Clone() const override { return CloneAs<ReflectionProbe>(); }
    std::string typeName() const override { return "ReflectionProbe"; }
};

}  // namespace engine
