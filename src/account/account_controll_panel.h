#pragma once
// The signed-in user's page on the camera screen: "@" and the user name, the full name, the
// profile picture (or the default one), the close and logout buttons, and below them the album list
// for an active account or the activation panel otherwise. The camera screen's AR session is paused
// while the panel is open.

#include <cstdint>
#include <string>

#include "account/album_list.h"
#include "backend/records/account_records.h"
#include "engine/core/component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RawImage;
class Text;
class Texture2D;
}  // namespace engine
namespace Backend {
class AccountControll;
class SearchRequestController;
}  // namespace Backend
class AccountActivationPanel;
class SignInSwitch;

class AccountControllPanel : public engine::Component {
public:
    static constexpr int kMaxPictureSide = 1024;

    engine::Ref<engine::Text> userName;
    engine::Ref<engine::Text> fullName;
    engine::Ref<engine::Image> defaultImage;
    engine::Ref<engine::RawImage> userImage;
    engine::Ref<engine::Button> showLogoutBtn;
    engine::Ref<engine::GameObject> logoutPanel;
    engine::Ref<engine::Button> logoutB;
    engine::Ref<engine::Button> closePanelB;
    engine::Ref<Backend::AccountControll> aControll;
    engine::Ref<Backend::SearchRequestController> searchController;
    engine::Ref<SignInSwitch> signInSwitch;
    engine::Ref<AlbumList> albumParser;
    engine::Ref<AccountActivationPanel> activationPanel;
    // The user last shown; -1 before the first.
    int64_t lastUserID = -1;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Initialize(const Backend::UserProfile& profile, bool showPanel);
    // Before a profile exists: the text before the first "@" as user name; the panel opens.
    void Initialize(const std::string& email);
    void HidePanel();
    void ClosePanel();
    void ShowLogoutPanel();
    void SigninBtnC();
    void ActivationConfirmed();
    // Takes the texture (none: the default picture) and sizes it to cover the parent frame.
    void GetProfileAvatar(engine::Texture2D* texture);
    void UseDefaultUserPreview();

private:
    void SetAlbumsShown(bool shown);
    engine::Ref<engine::Texture2D> picture_;
};
