#pragma once
// The head builder's hair panel "HairPanel": the row "HairCells" (the no-hair cell "NoHair", the
// stored recent hairstyles "Hair-<id>", the search cell "SearchMore"), the colour button
// "HairColour" on the shared colour panel; the morphs' accessories go through the same spawner.

namespace engine {
class GameObject;
}
namespace Velmorant::UI {
class ColorPickerController;
}
namespace Velmorant::Avatars {
class AvatarFaceBuilderCameraController;
class AvatarHeadBuilderCategoryController;
class FaceBuilderController;
class FaceBuilderMorphController;
class PresetListItem;
}  // namespace Velmorant::Avatars

namespace app::scenes {

struct HeadBuilderHairPieces {
    engine::GameObject& host;
    engine::GameObject& builderPanel;  // shown under the Hair tab
    Velmorant::Avatars::PresetListItem& cell;
    Velmorant::Avatars::FaceBuilderController& faces;
    Velmorant::Avatars::AvatarHeadBuilderCategoryController& tabs;
    Velmorant::Avatars::FaceBuilderMorphController& morphs;
    Velmorant::Avatars::AvatarFaceBuilderCameraController& camera;
    Velmorant::UI::ColorPickerController& picker;
};

void BuildHeadBuilderHair(const HeadBuilderHairPieces& pieces);

}  // namespace app::scenes
