#pragma once
// The start scene's AR check: stores whether AR can run, then loads the camera scene.

#include "engine/core/component.h"

class ARCompCheck : public engine::Component {
public:
    void Start() override;

private:
    engine::Routine CheckAndLoad();
};
