#pragma once
// The animation picker of the camera screen: a panel across the lower part of the screen with the
// clips in a snapping list, three clips in view, and the placing panel's animations button.

namespace engine {
class GameObject;
}
class AnimationPickerController;

namespace app::scenes {

// The picker's canvas with its panel, list and item template under `parent`; `buttonParent` gets the
// animations button (hidden until an object with more than one clip is in hand).
AnimationPickerController& BuildAnimationPicker(engine::GameObject& parent, engine::GameObject& buttonParent);

}  // namespace app::scenes
