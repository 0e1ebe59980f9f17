#pragma once
// The way back out of the 3D-sticker scene: its Back button and the back key load the camera scene.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
}

namespace Sticker3D {

class Sticker3DSceneExit : public engine::Component {
public:
    engine::Ref<engine::Button> backButton;

    void Start() override;
    // The back key is read once per frame, so one press leaves once.
    void Update() override;
    void Back();

    std::unique_ptr<Component> Clone() const override { return CloneAs<Sticker3DSceneExit>(); }
    std::string typeName() const override { return "Sticker3DSceneExit"; }

private:
    bool leaving_ = false;
};

}  // namespace Sticker3D
