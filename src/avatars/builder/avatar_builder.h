#pragma once
// The head builder's host: opens and closes the screen (every way out is CloseAvatarBuilder, which
// returns the camera screen to its previous mode) and owns its loading panel and messages.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class GameObject;
class Texture2D;
}  // namespace engine
class ErrorMessageController;
class maskSavePanel;
namespace Velmorant::UI {
class ColorPickerController;
}

namespace Velmorant::Avatars {

class AvatarFaceBuilderCameraController;
class FaceBuilderController;
class FaceBuilderFaceOptionsController;
class FaceBuilderHistory;
class FaceBuilderMorphController;
class FaceBuilderPartsController;
class PresetLoader;
class TextureLoader;

class AvatarBuilder : public engine::Component {
public:
    static constexpr int version = 1;
    static constexpr int headVersion = 54;

    engine::Ref<AvatarFaceBuilderCameraController> cameraController;
    engine::Ref<FaceBuilderController> faceBuilderController;
    engine::Ref<FaceBuilderMorphController> faceBuilderMorphController;
    engine::Ref<FaceBuilderFaceOptionsController> faceOptionsController;
    engine::Ref<FaceBuilderPartsController> faceBuilderPartsController;
    engine::Ref<FaceBuilderHistory> history;
    engine::Ref<PresetLoader> presetLoader;
    engine::Ref<Velmorant::UI::ColorPickerController> colorPickerController;
    engine::Ref<ErrorMessageController> emcConnectionError, emcUploadStarted;
    engine::Ref<TextureLoader> tLoader;
    engine::Ref<engine::GameObject> avatarBuilderCameraSetup;
    engine::Ref<engine::GameObject> canvas;  // the builder's screens
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::Button> saveButton;
    engine::Ref<maskSavePanel> savePanel;

    // The save button: the preview captured, then the save form, whose save action is the delayed save.
    void ShowSavePanel();
    void SaveFaceWithDelay();
    // Bakes the face into "CurrentFace", zips it and starts the upload; false (the reason shown, the
    // builder left open) when a file step fails or there is no head.
    bool SaveFace(std::string* error = nullptr);

    void OpenAvatarBuilder();
    void CloseAvatarBuilder();
    void ShowLoadingPanel(bool show);
    void ShowConnectionError();
    bool isOpen() const { return open_; }

    std::string typeName() const override { return "AvatarBuilder"; }

    engine::Texture2D* preview() const { return preview_.get(); }

private:
    engine::Routine DelayedSave();
    void DropPreview();
    bool open_ = false;
    bool saving_ = false;
    engine::Ref<engine::Texture2D> preview_;
    bool saveBound_ = false;
};

}  // namespace Velmorant::Avatars
