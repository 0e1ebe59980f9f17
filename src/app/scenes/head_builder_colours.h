#pragma once
// The head builder's eye and skin colours: the shared colour panel along the foot of the builder's
// canvas, a "Colour" button in the top bar that opens and closes it, and the two controllers the
// option grid switches on with the face and eye parts.

namespace engine {
class GameObject;
}
namespace Velmorant::Avatars {
class AvatarBuilder;
class ExitPanel;
class FaceBuilderController;
class FaceBuilderFaceOptionsController;
class FaceBuilderPartsController;
}  // namespace Velmorant::Avatars
namespace Velmorant::UI {
class ColorPickerController;
}

namespace app::scenes {

struct HeadBuilderColourParts {
    engine::GameObject& host;
    engine::GameObject& canvas;
    engine::GameObject& topBar;
    Velmorant::Avatars::AvatarBuilder& builder;
    Velmorant::Avatars::FaceBuilderController& faces;
    Velmorant::Avatars::FaceBuilderFaceOptionsController& options;
    Velmorant::Avatars::FaceBuilderPartsController& parts;
    Velmorant::Avatars::ExitPanel& exit;
};

// Answers the colour panel, which the makeup panel shares.
Velmorant::UI::ColorPickerController& BuildHeadBuilderColours(const HeadBuilderColourParts& parts);

}  // namespace app::scenes
