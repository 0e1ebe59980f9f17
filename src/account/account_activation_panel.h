#pragma once
// Waits until the account's profile status is "active": a recheck on the button and whenever the
// application regains focus while the panel is shown, and a throttled resend of the code.

#include <functional>

#include "engine/core/component.h"

namespace engine {
class Animator;
class Button;
}  // namespace engine
namespace Backend {
class AccountControll;
}
class ErrorMessageController;

class AccountActivationPanel : public engine::Component {
public:
    using Action = std::function<void()>;

    engine::Ref<engine::Button> resendCodeB;
    engine::Ref<engine::Button> RecheckAccountB;
    engine::Ref<Backend::AccountControll> aControll;
    engine::Ref<ErrorMessageController> emc;
    engine::Ref<engine::Animator> ac;
    Action _ActivationReceived;
    // Real time of the last allowed resend.
    double lastResendCodeTime = 0;
    double allowdResedDleay = 30;

    void ShowPanel(Action onActivationReceived);
    void Recheck();
    void Resend();

    void Start() override;
    void OnDisable() override;
    void OnApplicationFocus(bool focused) override;

private:
    bool resent_ = false;
};
