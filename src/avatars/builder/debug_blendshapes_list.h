#pragma once
// A developer's list of every blendshape of the head's face mesh, one raw-weight slider each
// (-200..200). Showing or closing the panel rebuilds the list from the head's current weights; a
// slider sets its blendshape on every mesh of the head that has it.

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Button;
class GameObject;
class Transform;
}  // namespace engine

namespace Velmorant::Avatars {
namespace UI {
class BSSlider;
}
class AvatarFaceBuilderController;
class FaceBuilderController;

class DEBUG_blendshapesList : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<UI::BSSlider> sliderTemplate;
    engine::Ref<engine::Transform> container;
    engine::Ref<FaceBuilderController> faceBuilderController;
    engine::Ref<engine::Button> DEBUG_button, DEBUG_close;

    std::vector<engine::Ref<UI::BSSlider>> sliders;
    engine::Ref<AvatarFaceBuilderController> face;

    void Show();
    void Close();
    void SpawnBS();

    void OnEnable() override;
    void OnDisable() override;
    std::string typeName() const override { return "DEBUG_blendshapesList"; }

private:
    bool bound_ = false;
};

}  // namespace Velmorant::Avatars
