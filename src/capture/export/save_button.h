#pragma once
// The editor's save button: saves at once when the result is a still picture, otherwise opens a
// menu that chooses between a video and a GIF first.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {
class Button;
}

class SaveButton : public engine::Component {
public:
    engine::Ref<engine::GameObject> saveButtonPanel;  // the choice menu
    engine::Ref<engine::Button> saveButton;
    engine::Ref<engine::Button> cancelButton;
    engine::Ref<engine::Button> gifButton;
    engine::Ref<engine::Button> videoButton;
    engine::Ref<engine::GameObject> gifSeletor;
    engine::Ref<engine::GameObject> videoSeletor;

    bool isVideoMode = true;
    bool isGifMode = false;
    bool saveButtonOpened = false;

    void Start() override;
    void OnEnable() override;

    void OnClickSaveButton();
    void OpenSaveButtonMenu();
    void CloseSaveButtonMenu();
    void SelectGif();
    void SelectVideo();
    void UpdateSelection();
    void SetSavingMode(bool isGif, bool isVideo);
    void SetInteractable(bool interactable);
};
