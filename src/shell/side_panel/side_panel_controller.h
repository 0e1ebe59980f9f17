#pragma once
// The camera screen's side column: per carousel category a column of buttons built from a template
// (explore the library, create a mask, upload, create a head, animate, edit the AR environment),
// and the upload flow that signs the user in, asks for activation, and opens the 3D-sticker scene.
// The explore buttons open the library search with the tabs of their section.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "hub/side_panel_hub.h"
#include "shell/side_panel/side_panel_button.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine
namespace Velmorant::Avatars {
class AvatarUIControllPanel;
}
class bottomSLiderController;
namespace Backend {
class AccountControll;
struct UserProfile;
enum class SearchTypes;
}  // namespace Backend
namespace FaceTracker {
class FaceMaskInstantiateController;
}
class AccountActivationPanel;
class ModeController;
class SearchPanelController;
class SignInSwitch;

namespace NewUI {

class SIdePanelController : public SidePanelHub {
public:
    using ButtonType = SidePanelButton::SideButtonType;

    // Scene settings.
    engine::Ref<engine::GameObject> sidePanelHolder;
    engine::Ref<SidePanelButton> buttonTemplate;
    engine::Ref<ModeController> modeC;
    engine::Ref<engine::GameObject> UploadQPanel;
    engine::Ref<engine::GameObject> MaskBuilderQPanel;
    engine::Ref<engine::Button> openUploadButton;
    engine::Ref<engine::Button> openMaskBuilderButton;
    engine::Ref<Backend::AccountControll> aControll;
    engine::Ref<SignInSwitch> sSwitch;
    engine::Ref<AccountActivationPanel> accountActivationPanel;
    engine::Ref<FaceTracker::FaceMaskInstantiateController> faceMaskInstantiateController;
    engine::Ref<SearchPanelController> searchPanelC;  // the library search; its absence is logged
    engine::Ref<Velmorant::Avatars::AvatarUIControllPanel> avatarUIPanel;  // agrees to the animate mode
    engine::Ref<::bottomSLiderController> sliderController;                 // shows the animations panel

    std::vector<engine::Ref<SidePanelButton>> spawnedButtons;
    PanelMode currentMode = PanelMode::None;
    bool currentEditMode = false;
    bool EnviromentEditEnabled = false;

    void OnEnable() override;
    void OnDisable() override;

    void SpawnButtons(PanelMode mode) override;
    void HideButtonsPanel();
    void ShowButtonsPanel();
    void ChangeAppearanceByOwnedStatus(bool isObjectOwnedOrEditable) { currentEditMode = isObjectOwnedOrEditable; }
    void EditEnviroment();
    void CreateMaskC();

    void UploadModel();
    void UploadModelExternal();
    void UploadMaskModel() { OpenUploadingScene(); }
    void OpenUploadingScene();
    void Activated();
    void DelayedUpload(const Backend::UserProfile& uProfile);
    void Error(const std::string& enMessage, const std::string& eMessage);

    void SearchMasks() override;
    void SearchModels() override;
    void SearchBody() override;
    void SearchHead() override;
    void SearchAnimations() override;
    void OpenHeadEditor();
    void OpenAvatarAnimationPiker();
    void CloseAnimationPicker();

private:
    struct Entry {
        ButtonType type;
        std::function<void()> action;
    };
    std::vector<Entry> ColumnFor(PanelMode mode);
    std::function<void()> Bind(void (SIdePanelController::*method)());
    void CreateMaskGuard();
    void UploadGuard();
    void Search(const std::vector<Backend::SearchTypes>& tabs, bool albumsTab, Backend::SearchTypes selected);
    void LoadUploadScene();
    void RemoveButtons();
};

}  // namespace NewUI
