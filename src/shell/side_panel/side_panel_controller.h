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

class SIdePanelController : public engine::Component {
public:
    enum class PanelMode { None = 0, Masks = 1, Models = 2, Filters = 3, Avatars = 4, AvatarsAnimations = 5 };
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

    static inline engine::StaticEvent<> HideSideButtons;
    static inline engine::StaticEvent<> ShowSideButtons;
    static inline engine::StaticEvent<> OpenUploadE;
    static inline engine::StaticEvent<> CloseAnimationPanel;

    void OnEnable() override;
    void OnDisable() override;

    void SpawnButtons(PanelMode mode);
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

    void SearchMasks();
    void SearchModels();
    void SearchBody();
    void SearchHead();
    void SearchAnimations();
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
