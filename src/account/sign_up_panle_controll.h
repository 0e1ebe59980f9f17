/*
 * Declares the form that creates the account and then hands over to SignUpPanelStageTwo; it and
 * the sign-in panel refer to each other so that the user can change between them.
 */
#pragma once
// The first sign-up stage: e-mail, password and the agreement.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class InputField;
class Toggle;
}  // namespace engine
namespace Backend {
class AccountControll;
}
class ErrorMessageController;
class SignInPanleControll;
class SignUpPanelStageTwo;

class SignUpPanleControll : public engine::Component {
public:
    using Action = std::function<void()>;
    static constexpr const char* kAcceptAgreement = "Please accept the User Agreement\nand Privacy Policy to Register";

    engine::Ref<engine::Button> signUpButton;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::InputField> email;
    engine::Ref<engine::InputField> pass;
    // Must be on for SignUp to send anything; ShowSignUpPanel switches it off again.
    engine::Ref<engine::Toggle> userA;
    engine::Ref<Backend::AccountControll> aControll;
    engine::Ref<ErrorMessageController> emc;
    // Shows the reason for the login and the reminder about the agreement, while emc shows failed
    // requests.
    engine::Ref<ErrorMessageController> notification;
    engine::Ref<engine::Button> signinButton;
    engine::Ref<engine::Button> bigSignInButton;
    engine::Ref<SignInPanleControll> signinPanel;
    engine::Ref<engine::Button> UserAgreenmentBtn;
    engine::Ref<engine::Button> PrivacyPolicyBtn;
    engine::Ref<engine::Button> showHidePass;
    // Receives the callbacks after the account is created. It is a separate panel, so it stays
    // usable when this one is hidden.
    engine::Ref<SignUpPanelStageTwo> signupST;
    // Not called by this panel, only passed on to the second stage or to the sign-in panel.
    Action onSuccessAction;
    Action OnErrorAction;
    bool isPasswordShowing = false;
    // The timer that limits the loading overlay; it is stopped when the panel is disabled.
    engine::RoutineHandle loaderWaiter;
    // The web site of the "terms" and "privacy-policy" pages.
    std::string siteBaseUrl;

    // The message may speak of "Sign In"; it is shown with "Sign Up" instead. An empty one shows
    // no notice.
    void ShowSignUpPanel(Action onSuccess, Action onError, const std::string& message, const std::string& mail);
    void HidePanel();

    void Start() override;
    void OnDisable() override;

private:
    void SignUp();
    void OnFailure(const std::string& error, const std::string& body);
    void OpenSignIn();
    void Close();
};
