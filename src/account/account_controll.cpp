/*
 * Account calls to the service share a chain: a public method builds the URL and request and
 * starts a routine, which waits, tests the answer and calls back. Authenticate obtains tokens;
 * SendProfile turns a token into currentProfile and a filled AccountPanel. For an e-mail sign-in
 * pendingToken_ links the two, so GetProfile has to follow SignIn before the token is kept. The
 * companion path begins on another thread, crosses through mailbox_ and joins the profile path
 * from Update. When no URL can be built, a callback may run before the method returns.
 */
#include "account/account_controll.h"

#include <algorithm>
#include <utility>

#include "account/call_if_set.h"
#include "account/sign_in_switch.h"
#include "backend/account/velmorant_app_authentication.h"
#include "backend/endpoint/service_request.h"
#include "backend/endpoint/sticker_loading_data.h"
#include "engine/core/log.h"
#include "engine/data/json_named.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "account/account_controll_panel.h"
#include "backend/analytics/facebook_initializer.h"

namespace Backend {
namespace {

using Sticker3D::StickerLoadingData;

// The platform's error text, or a line naming the status for a finished request that failed the
// rest of its test.
std::string ErrorText(const engine::WebRequest& request) {
    if (!request.error().empty()) return request.error();
    return "The service answered with status " + std::to_string(request.responseCode());
}

// A token goes into the Authorization header: no control characters.
bool HeaderSafe(const std::string& token) {
    // Taking each byte as unsigned char matters: byte 0xC3 is 195 here, but as a signed char it
    // would be -61, fall below 0x20 and be refused. A newline (10) is refused. An empty token
    // passes, so callers test for emptiness first.
    return std::none_of(token.begin(), token.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

constexpr const char* kJson = "application/json";
constexpr const char* kUrlEncoded = "application/x-www-form-urlencoded";

}  // namespace

// ---- token ----

std::string AccountControll::currentToken() {
    // An empty _currToken stands for "not read yet" as well as "none", so while no token is known
    // each call reads the store again; once one is found it is served from memory.
    if (_currToken.empty()) _currToken = StickerLoadingData::ReadStoredToken();
    return _currToken;
}

void AccountControll::SetCurrentToken(const std::string& token) {
    _currToken = token;
    // An empty token changes only the copy in memory; the stored one is not overwritten with an
    // empty string.
    if (!token.empty()) StickerLoadingData::WriteStoredToken(token);
}

// ---- lifecycle ----

void AccountControll::Start() {
    if (accountButton) accountButton->onClick.Add(this, &AccountControll::TryShowAccountPaneloRSignin);
    _pluginScript = std::make_unique<platform::android::GoogleSignIn>();
    _appleAuthManager = std::make_unique<platform::android::AppleAuthManager>();
}

void AccountControll::Update() {
    // The swap empties the mailbox in one short step, and the answers are handled after the lock
    // is released. Handling them under the lock could deadlock: a callback may start a new
    // companion request, and recording its answer needs the same mutex, which is not recursive.
    std::vector<CompanionAnswer> answers;
    {
        std::lock_guard lock(mailbox_->mutex);
        answers.swap(mailbox_->answers);
    }
    for (const auto& answer : answers)
        if (answer.ticket == companionTicket_) ConsumeCompanionAnswer(answer);
}

// ---- requests ----

engine::Routine AccountControll::Authenticate(engine::WebRequest::Ptr request, bool strict,
                                              std::optional<std::string> panelName, ErrorCallback onError,
                                              AuthCallback onSuccess, bool storeAtOnce) {
    co_await request->SendAndWait();
    const std::string body = request->downloadHandler().text();
    // The tests run from the transport inwards: request, JSON, token present, token usable. Each
    // failure leaves the routine before any token is written, which is what keeps the old sign-in
    // intact.
    if (!ServiceRequest::Passes(*request, strict ? SuccessTest::Strict : SuccessTest::ResultOnly))
        co_return CallIfSet(onError, ErrorText(*request), body);
    std::string readError;
    auto answer = engine::json::named::FromJson<UserAuthData>(body, &readError, nullptr);
    if (!answer) co_return CallIfSet(onError, std::string(kUnreadableAnswerMessage), body);
    if (answer->token.empty()) co_return CallIfSet(onError, std::string(kNoTokenInAnswer), body);
    if (!HeaderSafe(answer->token)) co_return CallIfSet(onError, std::string(kUnusableToken), body);
    if (storeAtOnce) {
        // Both holders share the one token file, so both take the new token.
        SetCurrentToken(answer->token);
        StickerLoadingData::SetAuthToken(answer->token);
    } else {
        // Nothing else changes yet: currentToken() still returns the old token, and the next
        // GetProfile takes this one. A second sign-in before that replaces it.
        pendingToken_ = answer->token;
    }
    if (panelName && AccountPanel) {
        // Initialize also activates the panel, so HidePanel has to come second; the result is a
        // panel that has its name filled in but stays hidden.
        AccountPanel->Initialize(*panelName);
        AccountPanel->HidePanel();
    }
    // Called last, so that the callback can rely on the token: after a sign-up it can start the
    // second stage, and after an e-mail sign-in it can call GetProfile.
    CallIfSet(onSuccess, *answer);
}

void AccountControll::SignIn(const std::string& login, const std::string& pass, ErrorCallback onError,
                             AuthCallback onSuccess) {
    std::string error;
    auto url = ServiceRequest::Url("api/auth/session", &error);
    if (!url) return CallIfSet(onError, error, std::string());
    engine::WebForm form;
    form.AddField("session[email]", login);
    form.AddField("session[password]", pass);
    // The token is stored once the profile fetched with it has come (GetProfile).
    StartRoutine(Authenticate(engine::WebRequest::Post(*url, form), true, std::nullopt, std::move(onError),
                              std::move(onSuccess), false));
}

void AccountControll::SignUp(const std::string& email, const std::string& pass, ErrorCallback onError,
                             AuthCallback onSuccess) {
    std::string error;
    auto url = ServiceRequest::Url("api/auth/registrations", &error);
    if (!url) return CallIfSet(onError, error, std::string());
    engine::WebForm form;
    form.AddField("registration[email]", email);
    form.AddField("registration[password]", pass);
    form.AddField("registration[terms_of_service]", "true");
    // storeAtOnce keeps its default of true here, since the second stage authorizes itself with
    // currentToken() and no profile fetch need come between the two.
    StartRoutine(Authenticate(engine::WebRequest::Post(*url, form), true, email,
                              std::move(onError), std::move(onSuccess)));
}

engine::Routine AccountControll::SendStageTwo(engine::WebRequest::Ptr request, std::string fullname,
                                              ErrorCallback onError, Action onSuccess) {
    co_await request->SendAndWait();
    if (!ServiceRequest::Passes(*request, SuccessTest::Strict))
        co_return CallIfSet(onError, ErrorText(*request), request->downloadHandler().text());
    if (AccountPanel) {
        AccountPanel->Initialize(fullname);
        AccountPanel->HidePanel();
    }
    CallIfSet(onSuccess);
}

void AccountControll::SignUpStageTwo(const std::string& email, const std::string& username,
                                     const std::string& fullname, ErrorCallback onError, Action onSuccess) {
    std::string error;
    auto url = ServiceRequest::Url("api/auth/registrations", &error);
    if (!url) return CallIfSet(onError, error, std::string());
    engine::UrlEncodedForm form;
    form.AddField("registration[email]", email);
    form.AddField("registration[username]", username);
    form.AddField("registration[full_name]", fullname);
    auto request = engine::WebRequest::Put(*url, form);
    // This is the token that SignUp stored, so the first stage must have succeeded before this
    // call.
    ServiceRequest::SetBearer(*request, currentToken());
    request->SetRequestHeader("Content-Type", kUrlEncoded);
    request->SetRequestHeader("Accept", kJson);
    StartRoutine(SendStageTwo(request, fullname, std::move(onError), std::move(onSuccess)));
}

engine::Routine AccountControll::SendResend(engine::WebRequest::Ptr request, Action onSent) {
    co_await request->SendAndWait();
    CallIfSet(onSent);
}

void AccountControll::ResendCode(Action onSent) {
    std::string error;
    auto url = ServiceRequest::Url("api/auth/confirmations", &error);
    if (!url) return CallIfSet(onSent);
    auto request = engine::WebRequest::Post(*url, engine::WebForm{});
    ServiceRequest::SetBearer(*request, currentToken());
    StartRoutine(SendResend(request, std::move(onSent)));
}

engine::Routine AccountControll::WaitThen(double seconds, Action then) {
    co_await engine::WaitForSeconds(seconds);
    CallIfSet(then);
}

void AccountControll::AutoConfirmAccount(Action onFinished) {
    StartRoutine(WaitThen(kAutoConfirmSeconds, std::move(onFinished)));
}

// ---- profile ----

bool AccountControll::GetProfile(ErrorCallback onError, ProfileCallback onSuccess, bool showPanel) {
    // A sign-in's token goes with its own profile request and is stored only when the profile comes.
    std::string pending = std::exchange(pendingToken_, {});
    // The exchange has already emptied pendingToken_, so a pending token serves one request. If
    // that request fails, the token is gone and the next call falls back to the stored one.
    // Testing pending first lets a fresh sign-in go ahead with no stored token at all.
    if (pending.empty() && currentToken().empty()) return false;
    RequestProfile(std::move(onError), std::move(onSuccess), false, pending, showPanel, std::nullopt);
    return true;
}

void AccountControll::RequestProfile(ErrorCallback onError, ProfileCallback onSuccess, bool usernameOnly,
                                     const std::string& explicitToken, bool showPanel,
                                     std::optional<uint64_t> ticket) {
    // The first non-empty token wins: the caller's, then the current one, then the one
    // StickerLoadingData holds. If all three are empty the request is still built, so callers that
    // need a token check beforehand, as GetProfile does.
    std::string token = explicitToken;
    if (token.empty()) token = currentToken();
    if (token.empty()) token = StickerLoadingData::AuthToken();
    std::string error;
    auto url = ServiceRequest::Url("api/profile", &error);
    if (!url) return CallIfSet(onError, error, std::string());
    auto request = engine::WebRequest::Get(*url);
    ServiceRequest::SetBearer(*request, token);
    // Passes explicitToken, not the token chosen above, because SendProfile stores whatever is
    // non-empty there. With an empty explicitToken the request uses the current token and nothing
    // is written again.
    StartRoutine(SendProfile(request, std::move(onError), std::move(onSuccess), usernameOnly, explicitToken,
                             showPanel, ticket));
}

engine::Routine AccountControll::SendProfile(engine::WebRequest::Ptr request, ErrorCallback onError,
                                             ProfileCallback onSuccess, bool usernameOnly, std::string explicitToken,
                                             bool showPanel, std::optional<uint64_t> ticket) {
    co_await request->SendAndWait();
    // A companion request that a later one replaced is not answered.
    if (ticket && *ticket != companionTicket_) co_return;
    const std::string body = request->downloadHandler().text();
    if (!ServiceRequest::Passes(*request, SuccessTest::Strict)) co_return CallIfSet(onError, ErrorText(*request), body);
    std::string readError;
    auto profile = engine::json::named::FromJson<UserProfile>(body, &readError, nullptr);
    if (!profile) co_return CallIfSet(onError, std::string(kUnreadableAnswerMessage), body);
    // A username-only lookup hands the profile to the callback but leaves currentProfile, the
    // panel and the stored token alone, so looking at the companion's user does not sign that user
    // in.
    if (!usernameOnly) {
        currentProfile = *profile;
        if (AccountPanel) AccountPanel->Initialize(*profile, showPanel);
        if (!explicitToken.empty()) {
            // Reached only after the profile has been parsed, so a token the service rejects never
            // replaces the stored one. Both holders are set together, as in Authenticate.
            SetCurrentToken(explicitToken);
            StickerLoadingData::SetAuthToken(explicitToken);
        }
    }
    // Raised for username-only lookups too. The pointer refers to a local of this routine, so a
    // listener that needs the data later must copy it.
    FacebookInitializer::UserDataUpdatedE.RaiseIfExists(&*profile);
    CallIfSet(onSuccess, *profile);
}

// ---- companion application ----

void AccountControll::GetProfileByToken(ErrorCallback onError, ProfileCallback onSuccess, bool login,
                                        bool openPanel) {
    // The request is parked in members because its answer is handled later, from Update. There is
    // one slot, so a new call overwrites the previous callbacks and flags.
    tmpOnError = std::move(onError);
    tmpOnSuccess = std::move(onSuccess);
    loginByToken = login;
    _openPanel = openPanel;
    // Raised before the installed check, so even a call that fails there retires the earlier
    // request. If request 1 is waiting and a second call takes ticket 2, an answer tagged 1 no
    // longer matches and is dropped.
    const uint64_t ticket = ++companionTicket_;
    if (!Authentication::VelmorantAppAuthentication::IsVelmorantAppInstalled())
        return CallIfSet(tmpOnError, std::string(), std::string());
    // The answer arrives on the companion's thread: it is only recorded there.
    std::weak_ptr<CompanionMailbox> mailbox = mailbox_;
    auto record = [mailbox, ticket](CompanionAnswer::Kind kind, const std::string& text) {
        // The weak pointer lets an answer outlive the component: once the mailbox is gone, lock()
        // returns null and the answer is discarded. The lambda captures no `this`, so the other
        // thread never touches the component.
        if (auto box = mailbox.lock()) {
            std::lock_guard lock(box->mutex);
            box->answers.push_back({kind, text, ticket});
        }
    };
    Authentication::VelmorantAppAuthentication::GetUserAuthToken(
        [record](const std::string& token) { record(CompanionAnswer::Kind::Token, token); },
        [record](const std::string& error) { record(CompanionAnswer::Kind::Failure, error); });
}

// Called from Update for the current ticket only, so the parked callbacks and flags belong to this
// very answer.
void AccountControll::ConsumeCompanionAnswer(const CompanionAnswer& answer) {
    if (answer.kind == CompanionAnswer::Kind::Failure) return CallIfSet(tmpOnError, answer.text, std::string());
    if (answer.text.empty()) return CallIfSet(tmpOnError, std::string(kNoToken), std::string());
    if (!HeaderSafe(answer.text)) return CallIfSet(tmpOnError, std::string(kUnusableToken), std::string());
    // For a login, StickerLoadingData gets the token right away, while SetCurrentToken waits in
    // SendProfile until the profile has come.
    if (loginByToken) StickerLoadingData::SetAuthToken(answer.text);
    // The callbacks are copied, not moved, and so stay parked. A call without login becomes a
    // username-only lookup. The ticket goes along because a newer request may still replace this
    // one while the profile is being fetched.
    RequestProfile(tmpOnError, tmpOnSuccess, !loginByToken, answer.text, _openPanel, answer.ticket);
}

// ---- provider sign-ins ----

void AccountControll::Exchange(const char* relative, const std::string& code) {
    std::string error;
    auto url = ServiceRequest::Url(relative, &error);
    if (!url) {
        engine::Log::Error(std::string("account: ") + error);
        return;
    }
    engine::UrlEncodedForm form;
    form.AddField("code", code);
    // The provider sign-ins leave the exchange's error callback empty.
    StartRoutine(Authenticate(engine::WebRequest::Post(*url, form), false, std::nullopt, nullptr, nullptr));
}

void AccountControll::GoogleLogin() {
    // Start normally creates the plugin; this covers a login requested before Start has run.
    if (!_pluginScript) _pluginScript = std::make_unique<platform::android::GoogleSignIn>();
    engine::Ref<AccountControll> self = this;
    _pluginScript->SignIn(WEB_CLIENT_ID, [self](bool ok, const std::string& idToken, const std::string& error) {
        // The plugin may answer after the component has been destroyed, so the Ref is tested
        // before any member is used.
        if (!self) return;
        if (ok) return self->Exchange("api/google_auth", idToken);
        if (self->dText) self->dText->SetText(error);
        engine::Log::Error("Google sign-in: " + error);
    });
}

void AccountControll::SignInWithApple() {
    if (!_appleAuthManager) _appleAuthManager = std::make_unique<platform::android::AppleAuthManager>();
    engine::Ref<AccountControll> self = this;
    _appleAuthManager->LoginWithAppleId(
        platform::android::LoginOptions::IncludeBoth,
        [self](const std::optional<platform::android::AppleIdCredential>& credential) {
            if (!self) return;
            if (!credential) return engine::Log::Info("No credentials");
            self->Exchange("api/apple_auth", credential->user);
        },
        [](const platform::android::AppleError& error) { engine::Log::Error(error.localizedDescription); });
}

// ---- account panel ----

void AccountControll::TryShowAccountPaneloRSignin() {
    // Three cases: a known profile is shown without a request; with no token the sign-in switch
    // takes over; with a token but no profile, the profile is fetched and SendProfile opens the
    // panel when it arrives.
    if (currentProfile) {
        if (AccountPanel) AccountPanel->Initialize(*currentProfile, true);
    } else if (!IsLoggedIn()) {
        if (siSwitch) siSwitch->TryLogin(nullptr, nullptr, "", true);
    } else {
        GetProfile(nullptr, nullptr, true);
    }
}

void AccountControll::ShowAccountPanel() {
    if (currentProfile && AccountPanel) AccountPanel->Initialize(*currentProfile, true);
}

void AccountControll::CloseAccountPanel() {
    if (AccountPanel) AccountPanel->HidePanel();
}

void AccountControll::Logout() {
    _currToken.clear();
    StickerLoadingData::SetAuthToken("");
    currentProfile.reset();
    if (AccountPanel) AccountPanel->HidePanel();
}

}  // namespace Backend
