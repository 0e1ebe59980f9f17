#pragma once
// The editor's cancel button and the back key: closes a crop that is open, or leaves the editor
// (returning media handed over by another application) and reopens the camera screen as it was.
// The back key while the keyboard is open only closes the keyboard.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {
class Button;
}
class SaveButton;

class CancelButtonScript : public engine::Component {
public:
    engine::Ref<SaveButton> saveButton;

    void Start() override;
    // The back key is read once per frame, so one press cancels once.
    void Update() override;
    void Cancel();
};
