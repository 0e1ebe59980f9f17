#pragma once
// Looks up the text field on its own object when enabled and changes nothing on it.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class InputField;
}

class InputFieldMobileInputSettings : public engine::Component {
public:
    void OnEnable() override;

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<InputFieldMobileInputSettings>(); }
    std::string typeName() const override { return "InputFieldMobileInputSettings"; }

private:
    engine::Ref<engine::InputField> field_;
};
