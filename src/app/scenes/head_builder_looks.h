#pragma once
// The head builder's looks: the makeup panel "MakeupPanel" (type cells "Type-<value>", option
// cells "Option-<n>", the colour button "Colours" and the notice of a full type). Layers are
// edited on the builder's one colour panel (swatches "Sample-<i>"), which gains the area of the
// "Blend", "Gloss" and "Glow" sliders.

#include "engine/math/vector.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace Velmorant::UI {
class ColorPickerController;
}
namespace Velmorant::Avatars {
class AvatarHeadBuilderCategoryController;
class FaceBuilderController;
class PresetListItem;
namespace UI {
class BSSlider;
}
}  // namespace Velmorant::Avatars

namespace app::scenes {

// What the builder's scene hands over: its objects and its layout helpers.
struct HeadBuilderPieces {
    using Grid = engine::Transform& (*)(const char*, engine::GameObject&, engine::Vector2, engine::Vector2, float);
    using Stack = engine::Transform& (*)(const char*, engine::GameObject&, engine::Vector2, engine::Vector2);

    engine::GameObject& host;
    engine::GameObject& canvas;
    engine::GameObject& builderPanel;  // shown under the Hair and Make-up tabs
    Velmorant::Avatars::PresetListItem& cell;
    Velmorant::Avatars::UI::BSSlider& slider;
    Velmorant::Avatars::FaceBuilderController& faces;
    Velmorant::Avatars::AvatarHeadBuilderCategoryController& tabs;
    Velmorant::UI::ColorPickerController& colours;  // the builder's colour panel
    Grid grid;
    Stack column;
};

void BuildHeadBuilderLooks(const HeadBuilderPieces& pieces);

}  // namespace app::scenes
