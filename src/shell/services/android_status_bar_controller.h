#pragma once
// Styles the Android status and navigation bars when it starts.

#include "engine/core/component.h"

class AndroidStatusBarController : public engine::Component {
public:
    void Start() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<AndroidStatusBarController>(); }
    std::string typeName() const override { return "AndroidStatusBarController"; }
};
