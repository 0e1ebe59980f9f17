#pragma once
// Reads the built-in stamp list into the stamp panel when enabled, unless already loaded.

#include <string>

#include "engine/core/component.h"

namespace MasksBuilder {

class StampPanelController;

class MaskTextureLoader : public engine::Component {
public:
    bool loaded = false;
    engine::Ref<StampPanelController> spc;

    void OnEnable() override;
    std::string typeName() const override { return "MaskTextureLoader"; }
};

}  // namespace MasksBuilder
