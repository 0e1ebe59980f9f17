/*
 * Declares the form that completes an account begun by the first stage; it is opened through
 * ShowPanel, which supplies the address it cannot ask for itself.
 */
#pragma once
// The second sign-up stage: user name and full name.

#include <functional>
#include <string>

#include "engine/core/component.h"

namespace engine {
class Button;
class GameObject;
class InputField;
}  // namespace engine
namespace Backend {
class AccountControll;
}
class ErrorMessageController;

class SignUpPanelStageTwo : public engine::Component {
public:
    using Action = std::function<void()>;
    static constexpr const char* kUsernameTooShort = "Username is too short";
    static constexpr const char* kFullNameTooShort = "Full name is too short";
    // Applies to both names and is counted in characters: "J" is refused, "Jo" is accepted.
    static constexpr size_t kLeastNameLength = 2;

    engine::Ref<Backend::AccountControll> aControll;
    engine::Ref<engine::InputField> username;
    engine::Ref<engine::InputField> fullname;
    engine::Ref<ErrorMessageController> emc;
    engine::Ref<ErrorMessageController> activateNotification;
    engine::Ref<engine::Button> signupBtn;
    std::string ActivateNotificationText = "Check your e-mail to activate your account";
    // Set by ShowPanel from the first stage's answer and sent with the names; the form has no
    // input for it.
    std::string email;
    // Runs once the account's confirmation call has reported back, after the form is closed.
    Action success;
    Action error;
    // Shown from the moment valid names are sent until a failure or the end of the confirmation.
    engine::Ref<engine::GameObject> AccountCreatingPanel;

    void ShowPanel(const std::string& mail, Action onSuccess, Action onError);

    void Start() override;

private:
    void SignUp();
};
