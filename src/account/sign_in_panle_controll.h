/*
 * Declares the sign-in form, which keeps its caller's callbacks from ShowSignInPanel on and shares
 * them with the sign-up panel when the user changes over.
 */
#pragma once
// E-mail and password sign-in.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class GameObject;
class InputField;
}  // namespace engine
namespace Backend {
class AccountControll;
}
class ErrorMessageController;
class SignUpPanleControll;

class SignInPanleControll : public engine::Component {
public:
    using Action = std::function<void()>;

    engine::Ref<engine::Button> signInButton;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::InputField> email;
    engine::Ref<engine::InputField> pass;
    engine::Ref<Backend::AccountControll> aControll;
    // Shows failed requests without auto-hide; it is cleared at the next attempt.
    engine::Ref<ErrorMessageController> emc;
    // Holds the reason for the sign-in request and is hidden together with the form.
    engine::Ref<ErrorMessageController> notification;
    engine::Ref<ErrorMessageController> loginSuccessNotification;
    engine::Ref<SignUpPanleControll> signUpPanel;
    engine::Ref<engine::Button> signupBtn;
    engine::Ref<engine::Button> bigSignUp;
    engine::Ref<engine::Button> showHidePass;
    engine::Ref<engine::Button> resetPass;
    // Must match the content type of the password input; ShowSignInPanel resets both to hidden.
    bool isPasswordShowing = false;
    // Runs after the profile has arrived, not when the password is accepted. It may be empty.
    Action onSuccessAction;
    // Runs on a failed request and also when the user closes the form, so a caller cannot take it
    // as proof of a server error.
    Action OnErrorAction;
    engine::RoutineHandle loadingWaiter;
    engine::Ref<engine::GameObject> AppleLogin;
    engine::Ref<engine::GameObject> GoogleLogin;
    // The web site whose "restore-password" page the reset button opens.
    std::string siteBaseUrl;

    void ShowSignInPanel(Action onSuccess, Action onError, const std::string& message, const std::string& mail);
    void HidePanel();

    void Start() override;
    void OnDisable() override;

private:
    void SignIn();
    void OnSignedIn();
    void OnFailure(const std::string& error, const std::string& body);
    void OpenSignUp();
    void Close();
    void ResetPassword();
    void ToggleShowPassword();
};

