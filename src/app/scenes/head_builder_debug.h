#pragma once
// The head builder's developer list of the face's blendshapes (`ostrel --debug-panels`): a button
// "BlendShapesDebugOpen" over the head's picture opens "BlendShapesDebug", one raw-weight slider
// per blendshape, named by it.

namespace engine {
class GameObject;
}
namespace Velmorant::Avatars {
class FaceBuilderController;
namespace UI {
class BSSlider;
}
}  // namespace Velmorant::Avatars

namespace app::scenes {

void BuildHeadBuilderDebugList(engine::GameObject& host, engine::GameObject& canvas, engine::GameObject& previewArea,
                               Velmorant::Avatars::FaceBuilderController& faces,
                               Velmorant::Avatars::UI::BSSlider& sliderTemplate);

}  // namespace app::scenes
