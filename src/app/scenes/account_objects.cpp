/*
 * Builds the account interface in one pass and returns the AccountControll that its panels share.
 * Small helpers give the screens, buttons and inputs one look, and BuildAccountObjects then
 * creates each panel under a single canvas and fills in the references between them. Control runs
 * from the sign-in switch to the sign-in or sign-up panel, and from sign-up to its second stage,
 * each holding a pointer to the same account object. The order of creation matters twice: later
 * siblings draw over earlier ones, and the album part, built last, copies references that must
 * already be set.
 */
#include "app/scenes/account_objects.h"

#include "app/scenes/album_objects.h"

#include "app/scenes/scene_settings.h"
#include "app/scenes/ui_build.h"
#include "account/account_activation_panel.h"
#include "account/account_controll.h"
#include "account/sign_in_panle_controll.h"
#include "account/sign_in_switch.h"
#include "account/sign_up_panel_stage_two.h"
#include "account/sign_up_panle_controll.h"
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
#include "account/account_controll_panel.h"
#include "ui/popups/error_message_controller.h"

using engine::GameObject;

namespace app::scenes {
namespace {
using ui::Icon;
using ui::IconButton;
using ui::Label;
using ui::MakeButton;
using ui::Shows;
using ui::Tone;
namespace style = ui::style;

constexpr float kWide = 680;  // the panels' buttons and fields

// A full-screen panel of the screen colour, hidden.
GameObject& Screen(const char* name, GameObject& parent) {
    auto& go = ui::Panel(name, parent);
    // The last argument is the corner radius, so 0 lets the colour reach the corners of the
    // screen.
    style::Background(go, style::Palette::kScreen, 0);
    return go;
}

// Fixes the centre line, width and height, so callers stack these buttons by y alone, given as a
// fraction of the parent's height.
engine::Button& Wide(const char* name, GameObject& parent, const char* label, float y, Tone tone = Tone::Control) {
    return MakeButton(name, parent, label, 0.5f, y, kWide, style::Size::kButtonHeight, tone);
}
using ui::Panel;
using ui::Place;
using ui::Popup;
using ui::Ui;

// The typed text and the hint are two children of the field's own object with the same size,
// alignment and inset, so the first typed letter stands where the hint began.
engine::InputField& MakeInput(const char* name, GameObject& parent, float y, engine::InputField::ContentType type,
                              const char* hint, float x = 0.5f, float width = kWide) {
    auto& go = Place(Ui(name, parent), x, y, width, style::Size::kButtonHeight);
    style::Background(go, style::Palette::kControl);
    auto& field = go.AddComponent<engine::InputField>();
    field.contentType = type;
    field.textComponent = &style::AddText(go, "Text", "", style::Size::kBody, engine::TextAnchor::MiddleLeft,
                                          style::Palette::kText, style::Size::kSpacing);
    field.placeholder = &style::AddText(go, "Placeholder", hint, style::Size::kBody, engine::TextAnchor::MiddleLeft,
                                        style::Palette::kTextDim, style::Size::kSpacing);
    return field;
}

// The e-mail and password inputs, the show/hide button and the close button that the sign-in and
// sign-up panels share.
template <class PanelT>
void Credentials(PanelT& panel, GameObject& go) {
    // PanelT needs members named email, pass, showHidePass and closeBtn; a panel lacking one fails
    // to compile here.
    panel.email = &MakeInput("Email", go, 0.7f, engine::InputField::ContentType::EmailAddress, "E-mail");
    // The password field gives up 140 units to the eye button, and the row keeps the e-mail
    // field's edges. On a parent 1080 units wide the e-mail field spans 200 to 880, the password
    // field about 200 to 740 and the button about 768 to 880. Changing kWide or one of the x
    // fractions means working out the others again.
    panel.pass = &MakeInput("Password", go, 0.61f, engine::InputField::ContentType::Password, "Password", 0.435f, kWide - 140);
    panel.showHidePass = &IconButton("ShowHidePassword", go, Icon::Eye, 0.763f, 0.61f, 112, Tone::Control);
    panel.closeBtn = &IconButton("Close", go, Icon::Close, 0.1f, 0.95f, 112, Tone::Control);
}

}  // namespace

// SceneSettings::Current() must already hold the site address and the Google client id, since both
// are copied into the components here. The result lives on its own root object, not under the
// canvas, so hiding the canvas leaves it running.
Backend::AccountControll& BuildAccountObjects(GameObject& cameraScreenPanel) {
    const std::string site = SceneSettings::Current().siteBaseUrl;
    auto& canvasGo = engine::CreateUIObject("AccountCanvas");
    auto& accountLayer = canvasGo.AddComponent<engine::Canvas>();
    // The album info form uses a canvas of order 21 and so draws above everything here; keep this
    // number below that one.
    accountLayer.sortingOrder = 20;
    accountLayer.insideSafeArea = true;
    auto& account = GameObject::Create("AccountControll").AddComponent<Backend::AccountControll>();
    account.WEB_CLIENT_ID = SceneSettings::Current().googleWebClientId;
    account.accountButton = &IconButton("AccountButton", cameraScreenPanel, Icon::Account, 0.9f, 0.95f, 120);

    // The pop-ups first in the hierarchy so the panels draw over them only where they overlap.
    auto& error = Popup("ErrorPopup", canvasGo);
    // Both text-less pop-ups are shared: sign-in and sign-up point at the same error and notice,
    // and the second sign-up stage reuses the error one.
    auto& notice = Popup("NoticePopup", canvasGo);
    auto& signedIn = Popup("SignedInNotice", canvasGo, "You are signed in");
    auto& activateNotice = Popup("ActivateNotice", canvasGo);
    auto& resendNotice = Popup("ResendNotice", canvasGo, "The code has been sent again");

    auto& panelGo = Screen("AccountPanel", canvasGo);
    // Only the names and the activation panel are filled in here; BuildAlbumObjects supplies the
    // picture, the buttons, the albums and aControll.
    auto& panel = panelGo.AddComponent<AccountControllPanel>();
    panel.userName = &Label("UserName", panelGo, 0.5f, 0.8f, "", style::Size::kTitle);
    panel.fullName = &Label("FullName", panelGo, 0.5f, 0.75f);
    panel.userName->alignment = panel.fullName->alignment = engine::TextAnchor::MiddleCenter;
    account.AccountPanel = &panel;

    // A card over the account panel: the camera screen's account button stays reachable.
    auto& activationGo = Panel("AccountActivationPanel", canvasGo);
    // The card is created before the text and buttons, so it draws behind them.
    style::PanelLook(Place(Ui("Card", activationGo), 0.5f, 0.42f, 960, 760));
    Label("Text", activationGo, 0.5f, 0.55f, "Open the link we sent to your e-mail to activate the account").alignment =
        engine::TextAnchor::MiddleCenter;
    auto& activation = activationGo.AddComponent<AccountActivationPanel>();
    activation.aControll = &account;
    // Here emc is the "sent again" pop-up, while in the sign-in and sign-up panels the field of
    // that name holds the error pop-up.
    activation.emc = &resendNotice;
    activation.ac = &activationGo.AddComponent<engine::Animator>();
    activation.resendCodeB = &Wide("Resend", activationGo, "Send the link again", 0.4f);
    activation.RecheckAccountB = &Wide("Recheck", activationGo, "I have activated it", 0.3f, Tone::Accent);
    panel.activationPanel = &activation;

    // Over the whole canvas, so its buttons sit apart at any screen size.
    auto& switchGo = ui::Fill(Ui("SignInSwitch", canvasGo));
    auto& entry = switchGo.AddComponent<SignInSwitch>();
    entry.aControll = &account;
    // Must be set before BuildAlbumObjects runs, because the account panel and the info form copy
    // siSwitch there and would keep an empty reference.
    account.siSwitch = &entry;
    // The hidden part is this child. SignInSwitch sits on the parent, which stays active, so the
    // component can still be reached while its panel is off.
    auto& switchPanel = Screen("SwitchPanel", switchGo);
    entry.switchPanel = &switchPanel;
    Label("Title", switchPanel, 0.5f, 0.72f, "Sign in to share your work", style::Size::kTitle).alignment =
        engine::TextAnchor::MiddleCenter;
    // Its caption names the account the token is for; none without a name.
    entry.withToken = &Wide("WithToken", switchPanel, "", 0.6f, Tone::Accent);
    entry.loginText = style::ControlLabel(entry.withToken->gameObject());
    entry.newLogin = &Wide("NewLogin", switchPanel, "Sign in", 0.5f);
    entry.signUp = &Wide("SignUp", switchPanel, "Create an account", 0.4f);
    IconButton("Close", switchPanel, Icon::Close, 0.1f, 0.95f, 112, Tone::Control).onClick.Add([ref = engine::Ref<GameObject>(&switchPanel)] {
        if (ref) ref->SetActive(false);
    });

    auto& signInGo = Screen("SignInPanel", canvasGo);
    Label("Title", signInGo, 0.5f, 0.8f, "Sign in", style::Size::kTitle).alignment = engine::TextAnchor::MiddleCenter;
    auto& signIn = signInGo.AddComponent<SignInPanleControll>();
    signIn.aControll = &account;
    signIn.emc = &error;
    signIn.notification = &notice;
    signIn.loginSuccessNotification = &signedIn;
    signIn.siteBaseUrl = site;
    Credentials(signIn, signInGo);
    signIn.signInButton = &Wide("SignIn", signInGo, "Sign in", 0.52f, Tone::Accent);
    signIn.resetPass = &Wide("ResetPassword", signInGo, "Forgot the password?", 0.44f, Tone::Bare);
    signIn.signupBtn = &Wide("SignUp", signInGo, "No account yet?", 0.36f, Tone::Bare);
    signIn.bigSignUp = &Wide("BigSignUp", signInGo, "Sign up", 0.28f);
    // The field holds the GameObject, not the button, which is why the click handler below fetches
    // the Button component back from it.
    signIn.GoogleLogin = &MakeButton("GoogleLogin", signInGo, "Google", 0.3f, 0.17f, 320, 120).gameObject();
    signIn.AppleLogin = &MakeButton("AppleLogin", signInGo, "Apple", 0.7f, 0.17f, 320, 120).gameObject();
    account.dText = &Label("GoogleStatus", signInGo, 0.5f, 0.08f, "", style::Size::kCaption);
    account.dText->alignment = engine::TextAnchor::MiddleCenter;
    {
        // The handlers copy a Ref rather than a plain reference, so a click that comes after the
        // account object is destroyed does nothing.
        engine::Ref<Backend::AccountControll> owner = &account;
        signIn.GoogleLogin->GetComponent<engine::Button>()->onClick.Add([owner] {
            if (owner) owner->GoogleLogin();
        });
        signIn.AppleLogin->GetComponent<engine::Button>()->onClick.Add([owner] {
            if (owner) owner->SignInWithApple();
        });
    }
    entry.SignInPanel = &signIn;

    auto& signUpGo = Screen("SignUpPanel", canvasGo);
    Label("Title", signUpGo, 0.5f, 0.8f, "Create an account", style::Size::kTitle).alignment = engine::TextAnchor::MiddleCenter;
    auto& signUp = signUpGo.AddComponent<SignUpPanleControll>();
    signUp.aControll = &account;
    signUp.emc = &error;
    signUp.notification = &notice;
    signUp.siteBaseUrl = site;
    Credentials(signUp, signUpGo);
    // Three controls share this row. On a parent 1080 units wide they span about 160 to 272, 368
    // to 648 and 692 to 972, so a wider caption button soon touches its neighbour.
    auto& agree = Place(Ui("Agreement", signUpGo), 0.2f, 0.52f, 112, 112);
    signUp.userA = &agree.AddComponent<engine::Toggle>();
    style::MakeToggleLook(*signUp.userA, Icon::Check);
    signUp.UserAgreenmentBtn = &MakeButton("Terms", signUpGo, "Terms", 0.47f, 0.52f, 280, 112, Tone::Bare);
    signUp.PrivacyPolicyBtn = &MakeButton("Privacy", signUpGo, "Privacy", 0.77f, 0.52f, 280, 112, Tone::Bare);
    signUp.signUpButton = &Wide("SignUp", signUpGo, "Sign up", 0.42f, Tone::Accent);
    signUp.signinButton = &Wide("SignIn", signUpGo, "I have an account", 0.34f);
    signUp.bigSignInButton = &Wide("BigSignIn", signUpGo, "Sign in", 0.26f);
    // Sign-in and sign-up point at each other, so this pair of links has to wait until both
    // components exist.
    signUp.signinPanel = &signIn;
    signIn.signUpPanel = &signUp;
    entry.SignUpPanel = &signUp;

    auto& stageGo = Screen("SignUpStageTwo", canvasGo);
    Label("Title", stageGo, 0.5f, 0.8f, "About you", style::Size::kTitle).alignment = engine::TextAnchor::MiddleCenter;
    auto& stage = stageGo.AddComponent<SignUpPanelStageTwo>();
    stage.aControll = &account;
    stage.emc = &error;
    stage.activateNotification = &activateNotice;
    stage.username = &MakeInput("Username", stageGo, 0.7f, engine::InputField::ContentType::Standard, "User name");
    stage.fullname = &MakeInput("FullName", stageGo, 0.61f, engine::InputField::ContentType::Standard, "Full name");
    stage.signupBtn = &Wide("SignUp", stageGo, "Sign up", 0.5f, Tone::Accent);
    // A child of the stage, added after its fields, so it covers the form when shown and
    // disappears along with the stage.
    stage.AccountCreatingPanel = &Screen("AccountCreating", stageGo);
    Label("Text", *stage.AccountCreatingPanel, 0.5f, 0.5f, "Creating your account...").alignment = engine::TextAnchor::MiddleCenter;
    signUp.signupST = &stage;

    // Created after the account screens, so it dims them; the album panels are added to the canvas
    // later and draw over it.
    entry.SLoadingPanel = &Panel("LoadingOverlay", canvasGo);
    style::Background(*entry.SLoadingPanel, engine::Color{0, 0, 0, 0.6f}, 0);
    BuildAlbumObjects(panel, account, canvasGo);
    return account;
}

}  // namespace app::scenes
