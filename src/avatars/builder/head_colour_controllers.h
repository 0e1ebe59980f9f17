#pragma once
// The head's eye and skin colours from the shared colour panel. While its part's options show,
// a controller shows the colour button and listens to the panel: a preview colours the head at
// once; a picked colour becomes the current one and the option grid is rebuilt, so its pictures
// show it. The current colour of each kind is kept for the whole run (the save reads the eyes').

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine {
class GameObject;
}
namespace Velmorant::UI {
class ColorPickerController;
}

namespace Velmorant::Avatars {

class AvatarFaceBuilderController;
class FaceBuilderController;
class FaceBuilderFaceOptionsController;

class HeadColourController : public engine::Component {
public:
    engine::Ref<Velmorant::UI::ColorPickerController> colorPicker;
    engine::Ref<FaceBuilderController> faceBuilderController;
    engine::Ref<FaceBuilderFaceOptionsController> optionsController;
    engine::Ref<engine::GameObject> colorBnt;
    engine::Color defaultColor = engine::Color::white;
    std::vector<engine::Color> defaultColors;  // the panel's samples after the reset sample
    bool isActive = false;

    // Shows the button and binds the panel (its row rebuilt around the current colour), or unbinds.
    void Activate(bool activate);
    void SetColorPreview(engine::Color newColor, int id);
    void SetColor(std::vector<std::optional<engine::Color>> newColors);
    // Closes the colour panel without announcing its colours.
    void HidePanel();

    void OnDisable() override { Activate(false); }

protected:
    virtual engine::Color& currColor() = 0;
    virtual void ApplyTo(AvatarFaceBuilderController& head, const engine::Color& color) = 0;

private:
    void ApplyCurrent();
};

// The iris colour of both eyes.
class AvatarEyesColorController : public HeadColourController {
public:
    void Awake() override;
    void ActivateEyeColoring(bool activate) { Activate(activate); }
    void SetEyesColorPreview(engine::Color c, int id) { SetColorPreview(c, id); }
    void SetEyesColor(std::vector<std::optional<engine::Color>> c) { SetColor(std::move(c)); }
    static engine::Color GetCurrentColor();

    std::string typeName() const override { return "AvatarEyesColorController"; }

protected:
    engine::Color& currColor() override;
    void ApplyTo(AvatarFaceBuilderController& head, const engine::Color& color) override;
};

// The skin tone of the face.
class AvatarSkinRecoloringController : public HeadColourController {
public:
    void Awake() override;
    void ActivateSkinColoring(bool activate) { Activate(activate); }
    void SetSkinColorPreview(engine::Color c, int id) { SetColorPreview(c, id); }
    void SetSkinColor(std::vector<std::optional<engine::Color>> c) { SetColor(std::move(c)); }
    static engine::Color GetCurrentColor();

    std::string typeName() const override { return "AvatarSkinRecoloringController"; }

protected:
    engine::Color& currColor() override;
    void ApplyTo(AvatarFaceBuilderController& head, const engine::Color& color) override;
};

}  // namespace Velmorant::Avatars
