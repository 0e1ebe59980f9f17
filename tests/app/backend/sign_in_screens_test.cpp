// The sign-in screens as the camera scene builds them, driven by their buttons against the loopback
// service: failure pop-ups, the two sign-up stages and the activation wait, the throttled resend,
// and the entry with and without the companion application.

#include <optional>
#include <string>
#include <vector>

#include "app/scenes/account_objects.h"
#include "account/account_activation_panel.h"
#include "account/account_controll.h"
#include "account/sign_in_panle_controll.h"
#include "account/sign_in_switch.h"
#include "account/sign_up_panel_stage_two.h"
#include "account/sign_up_panle_controll.h"
#include "backend/endpoint/sticker_loading_data.h"
#include "backend_fixture.h"
#include "engine/anim/animator.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/prefs.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_system.h"
#include "engine/gui/input_field.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "engine/gui/toggle.h"
#include "engine/gui/ui_driver.h"
#include "engine/net/web_activity.h"
#include "platform/android/android_call_log.h"
#include "platform/android/android_device.h"
#include "platform/android/velmorant_auth.h"
#include "ui/popups/error_message_controller.h"

namespace {
using devservice::Fault;
using engine::UiDriver;
using Sticker3D::StickerLoadingData;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kAccountButton = "Camera/Screen/AccountButton";
constexpr const char* kSwitch = "AccountCanvas/SignInSwitch/SwitchPanel";
constexpr const char* kContinue = "AccountCanvas/SignInSwitch/SwitchPanel/WithToken";
constexpr const char* kSignIn = "AccountCanvas/SignInPanel";
constexpr const char* kSignUp = "AccountCanvas/SignUpPanel";
constexpr const char* kStageTwo = "AccountCanvas/SignUpStageTwo";
constexpr const char* kActivation = "AccountCanvas/AccountActivationPanel";
constexpr const char* kAccountPanel = "AccountCanvas/AccountPanel";
constexpr const char* kAlbums = "AccountCanvas/AccountPanel/Albums";
constexpr const char* kErrorPopup = "AccountCanvas/ErrorPopup";
constexpr const char* kLoading = "AccountCanvas/LoadingOverlay";
constexpr const char* kCountKey = "SignActionSuccededCount";

class SignInScreensTest : public backend_testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        engine::Screen::Configure(1080, 1920, 420);
        auto& canvas = engine::CreateUIObject("Camera");
        canvas.AddComponent<engine::Canvas>();
        auto& screen = engine::CreateUIObject("Screen", &canvas.transform());
        auto& rect = *engine::AsRectTransform(screen.transform());
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        account = &app::scenes::BuildAccountObjects(screen);
        engine::GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();
        Frames(1);
    }
    void TearDown() override {
        platform::android::VelmorantAuth::JoinAnswers();
        BackendTest::TearDown();
    }

    static engine::GameObject& At(const std::string& path) {
        engine::GameObject* found = UiDriver::Find(path);
        if (!found) throw std::runtime_error("no object at " + path);
        return *found;
    }
    template <class T>
    static T& Get(const std::string& path) {
        return *At(path).GetComponent<T>();
    }
    static bool Shown(const std::string& path) { return At(path).activeInHierarchy(); }
    static std::string PopupText(const std::string& path) {
        return Get<ErrorMessageController>(path).message->text();
    }
    // Through hit testing, as a finger: a covered button is not the one pressed.
    void Tap(const std::string& path) { ASSERT_TRUE(UiDriver::Tap(eng(), path)) << path; }
    // Straight to the button, with no frame stepped: for presses timed to the bit.
    static void Click(const std::string& path) { ASSERT_TRUE(UiDriver::Click(path)) << path; }
    static void Type(const std::string& path, const std::string& text) { Get<engine::InputField>(path).SetText(text); }

    static void Companion(bool installed, std::string token) {
        platform::android::AndroidSettings settings;
        settings.companion = {installed, std::move(token), "", 5};
        platform::android::AndroidDevice::Configure(settings);
    }
    // The account the service knows; sign-up leaves it "pending".
    static devservice::Account Account(std::string status, std::string username = "dev",
                                       std::string email = "dev@example.org") {
        devservice::Account a;
        a.username = std::move(username);
        a.email = std::move(email);
        a.status = std::move(status);
        return a;
    }
    void SignedIn(const std::string& status) {
        routes.SetAccount(Account(status));
        routes.SetToken("dev-token-1");
        StickerLoadingData::SetAuthToken("dev-token-1");
    }
    // The activation panel's animator triggers.
    std::vector<std::string> Triggers() { return Get<engine::Animator>(kActivation).triggers; }

    Backend::AccountControll* account = nullptr;
    int logins = 0, errors = 0;
    SignInSwitch::Action onLogin = [this] { ++logins; };
    SignInSwitch::Action onError = [this] { ++errors; };
};

// The pop-up shows the service's error titles joined with "\r\n", or the platform's text for a body
// that is not an error list; the panel stays open and the caller hears of the failure.
TEST_F(SignInScreensTest, FailedSignInShowsTheServicesTitlesOrThePlatformText) {
    struct Case {
        const char* name;
        std::optional<Fault> fault;
        std::string password, shown;
    };
    const std::vector<Case> cases = {
        {"wrong password", std::nullopt, "wrong", "Invalid email or password"},
        {"two titles",
         Fault::StatusCode(422, R"({"errors":[{"title":"Email is invalid"},{"title":"Password is too short"}]})",
                           "application/json"),
         "secret", "Email is invalid\r\nPassword is too short"},
        {"a body that is not JSON", Fault::StatusCode(500, "<html>oops</html>"), "secret",
         "HTTP/1.1 500 Internal Server Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fault) ASSERT_TRUE(routes.SetFault("POST", "api/auth/session", *c.fault));
        errors = 0;
        account->siSwitch->TryLogin(onLogin, onError, "", true);
        Tap(std::string(kSwitch) + "/NewLogin");
        ASSERT_TRUE(Shown(kSignIn));
        Frames(1);  // a panel binds its buttons when it first starts
        Type(std::string(kSignIn) + "/Email", "dev@example.org");
        Type(std::string(kSignIn) + "/Password", c.password);
        Tap(std::string(kSignIn) + "/SignIn");
        EXPECT_TRUE(Shown(kLoading));
        ASSERT_TRUE(StepUntil([&] { return errors == 1; }));
        EXPECT_TRUE(Shown(kErrorPopup));
        EXPECT_EQ(PopupText(kErrorPopup), c.shown);
        EXPECT_FALSE(Shown(kLoading));
        EXPECT_TRUE(Shown(kSignIn));
        EXPECT_EQ(logins, 0);
        EXPECT_FALSE(account->IsLoggedIn());
        EXPECT_FALSE(engine::Prefs::HasKey(kCountKey));
        if (c.fault) service.ClearFault("POST", routes.Pattern("api/auth/session"));
        // Closed, so the next try starts from the entry rather than under the open panel.
        Tap(std::string(kSignIn) + "/Close");
        ASSERT_FALSE(Shown(kSignIn));
    }
}

// A good sign-in whose profile cannot be fetched is a sign-in failure: nothing is stored, so the
// user stays signed out; once the profile comes, the token is stored.
TEST_F(SignInScreensTest, ASignInWhoseProfileFailsStoresNothing) {
    routes.SetAccount(Account("active"));
    for (const bool profileFails : {true, false}) {
        SCOPED_TRACE(profileFails ? "profile fails" : "profile comes");
        if (profileFails) ASSERT_TRUE(routes.SetFault("GET", "api/profile", Fault::StatusCode(500, "down")));
        errors = logins = 0;
        account->siSwitch->TryLogin(onLogin, onError, "", true);
        Click(std::string(kSwitch) + "/NewLogin");
        Frames(1);
        Type(std::string(kSignIn) + "/Email", "dev@example.org");
        Type(std::string(kSignIn) + "/Password", "secret");
        Click(std::string(kSignIn) + "/SignIn");
        ASSERT_TRUE(StepUntil([&] { return errors + logins == 1; }));
        Frames(3);
        EXPECT_EQ(logins, profileFails ? 0 : 1);
        EXPECT_EQ(account->IsLoggedIn(), !profileFails);
        EXPECT_EQ(account->currentToken().empty(), profileFails);
        EXPECT_EQ(StickerLoadingData::AuthToken().empty(), profileFails);
        EXPECT_EQ(StickerLoadingData::ReadStoredToken().empty(), profileFails);
        if (profileFails) {
            EXPECT_TRUE(Shown(kErrorPopup));
            EXPECT_EQ(PopupText(kErrorPopup), "HTTP/1.1 500 Internal Server Error");
            EXPECT_TRUE(Shown(kSignIn));
            service.ClearFault("GET", routes.Pattern("api/profile"));
        }
    }
}

// A failed platform sign-in shows the platform's text on the sign-in panel.
TEST_F(SignInScreensTest, AFailedGoogleSignInShowsItsTextOnThePanel) {
    platform::android::AndroidSettings settings;
    settings.google = {false, "", "Sign-in was cancelled"};
    platform::android::AndroidDevice::Configure(settings);
    account->WEB_CLIENT_ID = "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com";
    account->siSwitch->TryLogin(onLogin, onError, "", true);
    Click(std::string(kSwitch) + "/NewLogin");
    Frames(1);
    Click(std::string(kSignIn) + "/GoogleLogin");
    ASSERT_TRUE(account->dText);
    ASSERT_TRUE(StepUntil([&] { return account->dText->text() == "Sign-in was cancelled"; }));
    EXPECT_EQ(&At(std::string(kSignIn) + "/GoogleStatus"), &account->dText->gameObject());
    EXPECT_TRUE(account->dText->gameObject().activeInHierarchy());
    EXPECT_TRUE(RequestsTo("/api/google_auth").empty());
}

// Sign-up's two stages leave a "pending" account; the account panel asks for activation, a recheck
// on regained focus blinks while the service says "pending" and moves on once it says "active".
TEST_F(SignInScreensTest, SignUpInTwoStagesThenActivationOnRegainedFocus) {
    Tap(kAccountButton);
    ASSERT_TRUE(Shown(kSwitch));
    Tap(std::string(kSwitch) + "/SignUp");
    ASSERT_TRUE(Shown(kSignUp));
    Frames(1);
    Type(std::string(kSignUp) + "/Email", "new@example.org");
    Type(std::string(kSignUp) + "/Password", "new-secret");
    Tap(std::string(kSignUp) + "/SignUp");
    EXPECT_EQ(PopupText("AccountCanvas/NoticePopup"), "Please accept the User Agreement\nand Privacy Policy to Register");
    EXPECT_FALSE(Shown(kLoading)) << "nothing sent without the agreement";
    Get<engine::Toggle>(std::string(kSignUp) + "/Agreement").SetIsOn(true);
    Tap(std::string(kSignUp) + "/SignUp");
    ASSERT_TRUE(StepUntil([&] { return Shown(kStageTwo); }));
    EXPECT_FALSE(Shown(kSignUp));
    EXPECT_EQ(RequestsTo("/api/auth/registrations").size(), 1u);
    Frames(1);

    struct Names {
        std::string username, fullname, refusal;
    };
    for (const Names& n : {Names{"n", "New Bie", "Username is too short"}, Names{"ne", "N", "Full name is too short"}}) {
        Type(std::string(kStageTwo) + "/Username", n.username);
        Type(std::string(kStageTwo) + "/FullName", n.fullname);
        Tap(std::string(kStageTwo) + "/SignUp");
        EXPECT_EQ(PopupText(kErrorPopup), n.refusal);
        EXPECT_FALSE(Shown(std::string(kStageTwo) + "/AccountCreating"));
    }
    Type(std::string(kStageTwo) + "/FullName", "New Bie");
    Tap(std::string(kStageTwo) + "/SignUp");
    EXPECT_TRUE(Shown(std::string(kStageTwo) + "/AccountCreating"));
    ASSERT_TRUE(StepUntil([&] { return !Shown(kStageTwo); }));
    EXPECT_TRUE(Shown("AccountCanvas/ActivateNotice"));
    EXPECT_EQ(engine::Prefs::GetInt(kCountKey), 1);
    const auto stageTwo = RequestsTo("/api/auth/registrations");
    ASSERT_EQ(stageTwo.size(), 2u);
    EXPECT_EQ(stageTwo[1].method, "PUT");
    EXPECT_EQ(stageTwo[1].Header("Authorization"), "Bearer dev-token-1");
    ASSERT_EQ(stageTwo[1].form.size(), 3u);
    EXPECT_EQ(stageTwo[1].form[1].value, "ne");

    const size_t beforePanel = RequestsTo("/api/profile").size();
    Tap(kAccountButton);
    ASSERT_TRUE(StepUntil([&] { return Shown(kAccountPanel) && Shown(kActivation); }));
    EXPECT_FALSE(Shown(kAlbums));
    EXPECT_EQ(Get<engine::Text>(std::string(kAccountPanel) + "/UserName").text(), "@ne");
    // The refresh of the panel's upload header when it opens.
    ASSERT_TRUE(StepUntil([&] { return RequestsTo("/api/profile").size() == beforePanel + 1; }));

    const size_t asked = RequestsTo("/api/profile").size();
    eng().SetFocus(false);
    eng().SetFocus(true);
    ASSERT_TRUE(StepUntil([&] { return Triggers().size() == 1; }));
    EXPECT_THAT(Triggers(), ElementsAre("Blink"));
    EXPECT_TRUE(Shown(kActivation));
    EXPECT_EQ(RequestsTo("/api/profile").size(), asked + 1);

    routes.SetAccount(Account("active", "ne", "new@example.org"));
    eng().SetFocus(false);
    eng().SetFocus(true);
    ASSERT_TRUE(StepUntil([&] { return !Shown(kActivation); }));
    EXPECT_TRUE(Shown(kAlbums));
    ASSERT_TRUE(account->currentProfile);
    EXPECT_EQ(account->currentProfile->status, "active");
    EXPECT_EQ(Triggers().size(), 1u);

    // With the activation panel hidden a regained focus asks nothing.
    engine::LogCapture log;
    eng().SetFocus(false);
    eng().SetFocus(true);
    Frames(2);
    EXPECT_FALSE(log.Contains("api/profile"));
}

// A recheck's "active" answer fills the account panel first, which hides the activation panel; the
// callback the panel was shown with from elsewhere still hears of the activation.
TEST_F(SignInScreensTest, ActivationReachesTheCallbackItWasShownWith) {
    SignedIn("pending");
    Tap(kAccountButton);
    ASSERT_TRUE(StepUntil([&] { return Shown(kActivation); }));
    // The screens' own profile fetches are answered before the account turns active, so only the
    // recheck can hear of it.
    ASSERT_TRUE(StepUntil([] { return engine::RunningWebRequests() == 0; }));
    Frames(1);
    int received = 0;
    Get<AccountActivationPanel>(kActivation).ShowPanel([&] { ++received; });
    routes.SetAccount(Account("active"));
    Tap(std::string(kActivation) + "/Recheck");
    ASSERT_TRUE(StepUntil([&] { return received == 1; }));
    EXPECT_FALSE(Shown(kActivation));
    EXPECT_TRUE(Shown(kAlbums));
}

// Resend is allowed at once and then only when strictly more than 30 s of real time have passed
// since the last allowed press; scaled time does not count.
TEST_F(SignInScreensTest, ResendIsThrottledByRealTime) {
    SignedIn("pending");
    Get<AccountActivationPanel>(kActivation).ShowPanel(nullptr);
    Frames(1);
    engine::LogCapture log;
    // Requests are logged as they are sent.
    const std::string sending = "web: POST " + routes.BaseUrl() + "api/auth/confirmations [Authorization: <redacted>]";
    auto sent = [&] {
        int n = 0;
        for (const auto& e : log.entries()) n += e.message == sending;
        return n;
    };
    engine::Time::SetTimeScale(0);
    // A clock value that the steps below add to exactly, so that "30 s" is 30 s to the bit.
    engine::Time::state().realtimeSinceStartup = 100;
    const std::string resend = std::string(kActivation) + "/Resend";
    Click(resend);
    EXPECT_EQ(sent(), 1);
    eng().Step(10);
    Click(resend);
    eng().Step(20);
    Click(resend);
    EXPECT_EQ(sent(), 1) << "30 s after the first press is not more than 30 s";
    eng().Step(0.001);
    Click(resend);
    EXPECT_EQ(sent(), 2);
    eng().Step(29.5);
    Click(resend);
    EXPECT_EQ(sent(), 2) << "the delay counts from the last allowed press";
    engine::Time::SetTimeScale(1);
    ASSERT_TRUE(StepUntil([&] { return RequestsTo("/api/auth/confirmations").size() == 2 && Shown("AccountCanvas/ResendNotice"); }));
    Frames(2);
    EXPECT_FALSE(log.Contains("failed")) << "the service takes the empty form";
    for (const auto& r : RequestsTo("/api/auth/confirmations")) EXPECT_EQ(r.Header("Authorization"), "Bearer dev-token-1");
}

// The companion application's token is answered on its own thread: the entry offers "continue as"
// the companion user, and continuing signs in with the token and opens the account panel.
TEST_F(SignInScreensTest, CompanionTokenGivesContinueAsThenTheProfileByToken) {
    routes.SetCompanionToken("companion-token");
    Companion(true, "companion-token");
    engine::LogCapture log;
    Tap(kAccountButton);
    ASSERT_TRUE(StepUntil([&] { return Shown(kSwitch); }));
    ASSERT_TRUE(Shown(kContinue));
    EXPECT_EQ(Get<engine::Text>(std::string(kContinue) + "/Label").text(), "Continue as @dev");
    EXPECT_FALSE(account->IsLoggedIn()) << "the probe only learns who the user is";
    EXPECT_FALSE(Shown(kSignIn));
    EXPECT_FALSE(Shown(kSignUp));

    Tap(kContinue);
    EXPECT_FALSE(Shown(kSwitch));
    ASSERT_TRUE(StepUntil([&] { return Shown(kAccountPanel); }));
    EXPECT_EQ(Get<engine::Text>(std::string(kAccountPanel) + "/UserName").text(), "@dev");
    EXPECT_EQ(account->currentToken(), "companion-token");
    EXPECT_EQ(StickerLoadingData::AuthToken(), "companion-token");
    std::vector<std::string> bearers;
    for (const auto& r : RequestsTo("/api/profile")) bearers.push_back(r.Header("Authorization"));
    EXPECT_THAT(bearers, ElementsAre("Bearer companion-token", "Bearer companion-token"));

    platform::android::VelmorantAuth::JoinAnswers();
    EXPECT_EQ(platform::android::AndroidCallLog::callsTo("VelmorantAuth", "getAuthToken.answer").size(), 2u);
    EXPECT_THAT(engine::files::ReadTextFile(platform::android::AndroidCallLog::path()).value_or(""),
                Not(HasSubstr("companion-token")));
    for (const auto& e : log.entries()) EXPECT_THAT(e.message, Not(HasSubstr("companion-token")));

    // Later logins offer "continue as" without asking the companion again.
    account->siSwitch->TryLogin(nullptr, nullptr, "", true);
    EXPECT_TRUE(Shown(kContinue));
    EXPECT_EQ(platform::android::AndroidCallLog::callsTo("VelmorantAuth", "getAuthToken").size(), 2u);
}

// TryLoginByToken keeps no earlier caller's error callback: its failure is reported to nobody, where
// the continue button after TryLogin reports to TryLogin's caller.
TEST_F(SignInScreensTest, TryLoginByTokenNeverReportsToAnEarlierTryLogin) {
    for (const bool byToken : {false, true}) {
        SCOPED_TRACE(byToken ? "TryLoginByToken" : "continue button");
        routes.SetCompanionToken("companion-token");
        Companion(true, "companion-token");
        errors = 0;
        account->siSwitch->TryLogin(onLogin, onError, "", true);
        ASSERT_TRUE(StepUntil([&] { return Shown(kContinue); }));
        routes.SetCompanionToken("");  // the service now refuses the companion's token
        engine::LogCapture log;
        int byTokenLogins = 0;
        if (byToken)
            account->siSwitch->TryLoginByToken([&] { ++byTokenLogins; });
        else
            Tap(kContinue);
        auto refused = [&] {
            for (const auto& e : log.entries())
                if (e.message.find("api/profile") != std::string::npos && e.message.find("failed") != std::string::npos)
                    return true;
            return false;
        };
        ASSERT_TRUE(StepUntil(refused));
        Frames(3);
        EXPECT_EQ(errors, byToken ? 0 : 1);
        EXPECT_EQ(logins + byTokenLogins, 0);
        EXPECT_EQ(StickerLoadingData::AuthToken(), "companion-token") << "kept as specified before the profile answers";
        account->Logout();
    }
}

// The entry without a usable companion profile: with no companion application (or no token) it
// offers sign-in and sign-up; a companion profile without user name and e-mail opens the sign-in
// panel on a device that signed in before and the sign-up panel otherwise, besides the entry.
struct EntryCase {
    const char* name;
    bool installed;
    std::string token;
    std::string username, email;
    bool signedInBefore;
    const char* label;  // the continue button's caption when it is offered
    const char* panel;  // the panel opened besides the entry, or none
};

class SignInEntryTest : public SignInScreensTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(SignInEntryTest, OffersWhatTheCompanionAndTheCounterAllow) {
    const EntryCase& c = GetParam();
    routes.SetAccount(Account("active", c.username, c.email));
    routes.SetCompanionToken("companion-token");
    Companion(c.installed, c.token);
    if (c.signedInBefore) engine::Prefs::SetInt(kCountKey, 1);
    Tap(kAccountButton);
    ASSERT_TRUE(StepUntil([&] { return Shown(kSwitch); }));
    EXPECT_EQ(Shown(kContinue), c.label != nullptr);
    if (c.label) EXPECT_EQ(Get<engine::Text>(std::string(kContinue) + "/Label").text(), c.label);
    EXPECT_EQ(Shown(kSignIn), c.panel == std::string(kSignIn));
    EXPECT_EQ(Shown(kSignUp), c.panel == std::string(kSignUp));
    EXPECT_FALSE(account->IsLoggedIn());
    EXPECT_FALSE(account->currentProfile);
}

INSTANTIATE_TEST_SUITE_P(
    Companion, SignInEntryTest,
    ::testing::Values(
        EntryCase{"NotInstalled", false, "", "dev", "dev@example.org", false, nullptr, ""},
        EntryCase{"NotInstalledSignedInBefore", false, "", "dev", "dev@example.org", true, nullptr, ""},
        EntryCase{"NoToken", true, "", "dev", "dev@example.org", false, nullptr, ""},
        EntryCase{"NamedByEmail", true, "companion-token", "", "mail@example.org", false, "Continue as @mail", ""},
        // The button shows, uncaptioned, beside the panel the counter picks.
        EntryCase{"Nameless", true, "companion-token", "", "", false, "", kSignUp},
        EntryCase{"NamelessSignedInBefore", true, "companion-token", "", "", true, "", kSignIn}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
