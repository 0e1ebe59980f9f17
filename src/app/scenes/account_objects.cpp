#include "app/scenes/account_objects.h"

#include "app/scenes/album_objects.h"

#include "app/scenes/scene_settings.h"
#include "app/scenes/ui_build.h"
#include "backend/account/account_activation_panel.h"
#include "backend/account/account_controll.h"
#include "backend/account/sign_in_panle_controll.h"
#include "backend/account/sign_in_switch.h"
#include "backend/account/sign_up_panel_stage_two.h"
#include "backend/account/sign_up_panle_controll.h"
#include "engine/anim/animator.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/gui/canvas.h"
#include "engine/gui/image.h"
#include "engine/gui/input_field.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "engine/gui/toggle.h"
#include "library/account_controll_panel.h"
#include "ui/popups/error_message_controller.h"

using engine::GameObject;

namespace app::scenes {
namespace {
using ui::Label;
using ui::MakeButton;
using ui::Panel;
using ui::Place;
using ui::Popup;
using ui::Ui;

engine::InputField& MakeInput(const char* name, GameObject& parent, float y, engine::InputField::ContentType type) {
    auto& go = Place(Ui(name, parent), 0.5f, y, 800, 120);
    go.AddComponent<engine::Image>();
    auto& field = go.AddComponent<engine::InputField>();
    field.contentType = type;
    field.textComponent = &Label("Text", go, 0.5f, 0.5f);
    return field;
}

// The e-mail and password inputs, the show/hide button and the close button that the sign-in and
// sign-up panels share.
template <class PanelT>
void Credentials(PanelT& panel, GameObject& go) {
    panel.email = &MakeInput("Email", go, 0.7f, engine::InputField::ContentType::EmailAddress);
    panel.pass = &MakeInput("Password", go, 0.6f, engine::InputField::ContentType::Password);
    panel.showHidePass = &MakeButton("ShowHidePassword", go, 0.9f, 0.6f);
    panel.closeBtn = &MakeButton("Close", go, 0.1f, 0.95f);
}

}  // namespace

Backend::AccountControll& BuildAccountObjects(GameObject& cameraScreenPanel) {
    const std::string site = SceneSettings::Current().siteBaseUrl;
    auto& canvasGo = engine::CreateUIObject("AccountCanvas");
    canvasGo.AddComponent<engine::Canvas>().sortingOrder = 20;
    auto& account = GameObject::Create("AccountControll").AddComponent<Backend::AccountControll>();
    account.WEB_CLIENT_ID = SceneSettings::Current().googleWebClientId;
    account.accountButton = &MakeButton("AccountButton", cameraScreenPanel, 0.85f, 0.95f);

    // The pop-ups first in the hierarchy so the panels draw over them only where they overlap.
    auto& error = Popup("ErrorPopup", canvasGo);
    auto& notice = Popup("NoticePopup", canvasGo);
    auto& signedIn = Popup("SignedInNotice", canvasGo, "You are signed in");
    auto& activateNotice = Popup("ActivateNotice", canvasGo);
    auto& resendNotice = Popup("ResendNotice", canvasGo, "The code has been sent again");

    auto& panelGo = Panel("AccountPanel", canvasGo);
    auto& panel = panelGo.AddComponent<AccountControllPanel>();
    panel.userName = &Label("UserName", panelGo, 0.5f, 0.8f);
    panel.fullName = &Label("FullName", panelGo, 0.5f, 0.75f);
    account.AccountPanel = &panel;

    auto& activationGo = Panel("AccountActivationPanel", canvasGo);
    auto& activation = activationGo.AddComponent<AccountActivationPanel>();
    activation.aControll = &account;
    activation.emc = &resendNotice;
    activation.ac = &activationGo.AddComponent<engine::Animator>();
    activation.resendCodeB = &MakeButton("Resend", activationGo, 0.5f, 0.4f);
    activation.RecheckAccountB = &MakeButton("Recheck", activationGo, 0.5f, 0.3f);
    panel.activationPanel = &activation;

    // Over the whole canvas, so its buttons sit apart at any screen size.
    auto& switchGo = ui::Fill(Ui("SignInSwitch", canvasGo));
    auto& entry = switchGo.AddComponent<SignInSwitch>();
    entry.aControll = &account;
    account.siSwitch = &entry;
    auto& switchPanel = Panel("SwitchPanel", switchGo);
    entry.switchPanel = &switchPanel;
    entry.withToken = &MakeButton("WithToken", switchPanel, 0.5f, 0.75f);
    entry.loginText = &Label("Label", entry.withToken->gameObject(), 0.5f, 0.5f);
    entry.newLogin = &MakeButton("NewLogin", switchPanel, 0.5f, 0.5f);
    entry.signUp = &MakeButton("SignUp", switchPanel, 0.5f, 0.25f);

    auto& signInGo = Panel("SignInPanel", canvasGo);
    auto& signIn = signInGo.AddComponent<SignInPanleControll>();
    signIn.aControll = &account;
    signIn.emc = &error;
    signIn.notification = &notice;
    signIn.loginSuccessNotification = &signedIn;
    signIn.siteBaseUrl = site;
    Credentials(signIn, signInGo);
    signIn.signInButton = &MakeButton("SignIn", signInGo, 0.5f, 0.5f);
    signIn.resetPass = &MakeButton("ResetPassword", signInGo, 0.5f, 0.42f);
    signIn.signupBtn = &MakeButton("SignUp", signInGo, 0.5f, 0.34f);
    signIn.bigSignUp = &MakeButton("BigSignUp", signInGo, 0.5f, 0.26f);
    signIn.GoogleLogin = &MakeButton("GoogleLogin", signInGo, 0.3f, 0.15f).gameObject();
    signIn.AppleLogin = &MakeButton("AppleLogin", signInGo, 0.7f, 0.15f).gameObject();
    account.dText = &Label("GoogleStatus", signInGo, 0.5f, 0.08f);
    {
        engine::Ref<Backend::AccountControll> owner = &account;
        signIn.GoogleLogin->GetComponent<engine::Button>()->onClick.Add([owner] {
            if (owner) owner->GoogleLogin();
        });
        signIn.AppleLogin->GetComponent<engine::Button>()->onClick.Add([owner] {
            if (owner) owner->SignInWithApple();
        });
    }
    entry.SignInPanel = &signIn;

    auto& signUpGo = Panel("SignUpPanel", canvasGo);
    auto& signUp = signUpGo.AddComponent<SignUpPanleControll>();
    signUp.aControll = &account;
    signUp.emc = &error;
    signUp.notification = &notice;
    signUp.siteBaseUrl = site;
    Credentials(signUp, signUpGo);
    auto& agree = Place(Ui("Agreement", signUpGo), 0.2f, 0.5f, 120, 120);
    agree.AddComponent<engine::Image>();
    signUp.userA = &agree.AddComponent<engine::Toggle>();
    signUp.UserAgreenmentBtn = &MakeButton("Terms", signUpGo, 0.5f, 0.5f);
    signUp.PrivacyPolicyBtn = &MakeButton("Privacy", signUpGo, 0.8f, 0.5f);
    signUp.signUpButton = &MakeButton("SignUp", signUpGo, 0.5f, 0.4f);
    signUp.signinButton = &MakeButton("SignIn", signUpGo, 0.5f, 0.32f);
    signUp.bigSignInButton = &MakeButton("BigSignIn", signUpGo, 0.5f, 0.24f);
    signUp.signinPanel = &signIn;
    signIn.signUpPanel = &signUp;
    entry.SignUpPanel = &signUp;

    auto& stageGo = Panel("SignUpStageTwo", canvasGo);
    auto& stage = stageGo.AddComponent<SignUpPanelStageTwo>();
    stage.aControll = &account;
    stage.emc = &error;
    stage.activateNotification = &activateNotice;
    stage.username = &MakeInput("Username", stageGo, 0.7f, engine::InputField::ContentType::Standard);
    stage.fullname = &MakeInput("FullName", stageGo, 0.6f, engine::InputField::ContentType::Standard);
    stage.signupBtn = &MakeButton("SignUp", stageGo, 0.5f, 0.5f);
    stage.AccountCreatingPanel = &Panel("AccountCreating", stageGo);
    signUp.signupST = &stage;

    entry.SLoadingPanel = &Panel("LoadingOverlay", canvasGo);
    BuildAlbumObjects(panel, account, canvasGo);
    return account;
}

}  // namespace app::scenes
