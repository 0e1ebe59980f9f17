#pragma once
// The entry of every login: continue with the companion application's account, sign in or sign up.
// The result of the companion probe is kept for the rest of the run.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
namespace Backend {
class AccountControll;
struct UserProfile;
}  // namespace Backend
class SignInPanleControll;
class SignUpPanleControll;

class SignInSwitch : public engine::Component {
public:
    using Action = std::function<void()>;

    engine::Ref<engine::Button> withToken;
    engine::Ref<engine::Button> newLogin;
    engine::Ref<engine::Button> signUp;
    engine::Ref<engine::Text> loginText;
    std::string loginTextString = "Continue as";
    engine::Ref<SignInPanleControll> SignInPanel;
    engine::Ref<SignUpPanleControll> SignUpPanel;
    engine::Ref<engine::GameObject> switchPanel;
    engine::Ref<Backend::AccountControll> aControll;
    engine::Ref<engine::GameObject> SLoadingPanel;
    bool HasUserprofileByToken = false;
    Action onLoginA;
    Action onErrorA;
    std::string tmpMessage;
    bool showPanelOnSuccess = false;

    // true shows the loading overlay, false hides it.
    static inline engine::StaticEvent<bool> ShowLoadingPanel;

    void TryLogin(Action onLogin, Action onError, const std::string& message, bool showPanel);
    // Continues with the companion account at once; no earlier error callback is kept.
    void TryLoginByToken(Action onLogin);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ContinueWithToken();
    void OpenSignIn();
    void OpenSignUp();
    void OnProbeProfile(const Backend::UserProfile& profile);
    void OnProbeFailed();
    void NoProfile();
    void OnLoadingPanel(bool show);
};
