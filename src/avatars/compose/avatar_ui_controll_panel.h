#pragma once
// The camera screen's avatar panel: follows whether the user composes, picks an animation or
// edits a placed avatar, shows the matching panels, blocks or frees the carousel, and offers place
// and delete, refusing (with a short message) what the composition is not ready for.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

class ErrorMessageController;
class bottomSLiderController;
namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace Velmorant::Avatars {

class AvatarComposer;

class AvatarUIControllPanel : public engine::Component {
public:
    enum class AvatarUIMode : int32_t { none = 0, avatarCompose = 1, avatarAnimate = 2, avatarEdit = 3 };
    static constexpr const char* kAttachHead = "Attach head to continue.";

    // Scene settings.
    engine::Ref<engine::GameObject> defaultPanel;          // the camera screen's usual controls
    engine::Ref<engine::GameObject> avatarControllPanel;   // with the place and delete buttons
    engine::Ref<engine::Button> placeButton, deleteButton;
    engine::Ref<engine::GameObject> headsPanel;
    engine::Ref<bottomSLiderController> sliderController;
    engine::Ref<ErrorMessageController> emc;
    std::array<std::string, 2> messages = {"Select Head to Continue.", "Select Avatar to Continue."};

    engine::Ref<AvatarComposer> composer;  // on the same object, taken when enabled
    AvatarUIMode currentMode = AvatarUIMode::avatarCompose;

    // False, with a message and nothing changed, for animate before the avatar is complete.
    bool SetMode(AvatarUIMode mode, bool showHead);
    void Place();
    void Delete();
    void ShowMessage(int index);
    void ShowCustomMessage(const std::string& text);
    void HideMessage();

    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<AvatarUIControllPanel>(); }
    std::string typeName() const override { return "AvatarUIControllPanel"; }
};

}  // namespace Velmorant::Avatars
