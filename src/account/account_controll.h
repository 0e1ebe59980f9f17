#pragma once
// The owner of the signed-in state: the sign-in token, the last fetched profile, and every account
// call to the web service (e-mail sign-in, the two sign-up stages, confirmation resend, profile,
// Google and Apple token exchange, sign-in with the companion application's token).
//
// The token lives in the one token file that StickerLoadingData keeps ("LastToken"); it is never
// logged or shown. Error callbacks receive the platform's error text and the answer body. A sign-in
// answer that carries no token is a failure and leaves the old token in place. An e-mail sign-in's
// token is stored only once its profile has come; a failed profile fetch leaves nothing. Companion-token
// requests are tagged: the answers of a request that a later one replaced are dropped.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backend/records/account_records.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/net/web_request.h"
#include "platform/android/apple_auth_manager.h"
#include "platform/android/google_sign_in.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class AccountControllPanel;
class SignInSwitch;

namespace Backend {

class AccountControll : public engine::Component {
public:
    using ErrorCallback = std::function<void(const std::string& error, const std::string& body)>;
    using AuthCallback = std::function<void(const UserAuthData&)>;
    using ProfileCallback = std::function<void(const UserProfile&)>;
    using Action = std::function<void()>;

    static constexpr const char* kNoToken = "no token";
    static constexpr const char* kNoTokenInAnswer = "The service's answer holds no sign-in token";
    // A token with a control character (CR, LF, NUL...) could never be sent as a header.
    static constexpr const char* kUnusableToken = "The sign-in token cannot be used";
    static constexpr double kAutoConfirmSeconds = 2;

    engine::Ref<AccountControllPanel> AccountPanel;
    engine::Ref<SignInSwitch> siSwitch;
    engine::Ref<engine::Button> accountButton;
    engine::Ref<engine::Text> dText;
    // The OAuth web client id of Google sign-in: configuration, none built in.
    std::string WEB_CLIENT_ID;
    // The profile last fetched for the signed-in user; none when unknown.
    std::optional<UserProfile> currentProfile;

    std::string currentToken();
    // Keeps the token; a non-empty one is stored.
    void SetCurrentToken(const std::string& token);
    std::string GetToken() { return currentToken(); }
    bool IsLoggedIn() { return !currentToken().empty(); }

    void SignIn(const std::string& login, const std::string& pass, ErrorCallback onError, AuthCallback onSuccess);
    void SignUp(const std::string& email, const std::string& pass, ErrorCallback onError, AuthCallback onSuccess);
    void SignUpStageTwo(const std::string& email, const std::string& username, const std::string& fullname,
                        ErrorCallback onError, Action onSuccess);
    // onSent runs when the request ends, whatever its outcome.
    void ResendCode(Action onSent);
    // Sends nothing; calls onFinished after kAutoConfirmSeconds.
    void AutoConfirmAccount(Action onFinished);
    // False without a token; otherwise starts the profile request.
    bool GetProfile(ErrorCallback onError, ProfileCallback onSuccess, bool showPanel);
    void GetProfileByToken(ErrorCallback onError, ProfileCallback onSuccess, bool login, bool openPanel);
    void GoogleLogin();
    void SignInWithApple();

    void TryShowAccountPaneloRSignin();
    void ShowAccountPanel();
    void CloseAccountPanel();
    const UserProfile* GetCurrentUserProfile() const { return currentProfile ? &*currentProfile : nullptr; }
    void Logout();

    void Start() override;
    void Update() override;

private:
    // What the companion application answered, recorded on its thread.
    struct CompanionAnswer {
        enum class Kind { Token, Failure } kind = Kind::Failure;
        std::string text;
        uint64_t ticket = 0;
    };
    struct CompanionMailbox {
        std::mutex mutex;
        std::vector<CompanionAnswer> answers;
    };

    // Sign-in, sign-up and the provider exchanges; sign-up fills the account panel from the e-mail.
    // Without storeAtOnce the token waits in pendingToken_ for the profile request.
    engine::Routine Authenticate(engine::WebRequest::Ptr request, bool strict, std::optional<std::string> panelName,
                                 ErrorCallback onError, AuthCallback onSuccess, bool storeAtOnce = true);
    engine::Routine SendStageTwo(engine::WebRequest::Ptr request, std::string fullname, ErrorCallback onError,
                                 Action onSuccess);
    engine::Routine SendResend(engine::WebRequest::Ptr request, Action onSent);
    engine::Routine WaitThen(double seconds, Action then);
    // The profile routine; `ticket` set for a companion-token request.
    void RequestProfile(ErrorCallback onError, ProfileCallback onSuccess, bool usernameOnly,
                        const std::string& explicitToken, bool showPanel, std::optional<uint64_t> ticket);
    engine::Routine SendProfile(engine::WebRequest::Ptr request, ErrorCallback onError, ProfileCallback onSuccess,
                                bool usernameOnly, std::string explicitToken, bool showPanel,
                                std::optional<uint64_t> ticket);
    void Exchange(const char* relative, const std::string& code);
    void ConsumeCompanionAnswer(const CompanionAnswer& answer);

    std::string _currToken;
    // The token of an e-mail sign-in whose profile has not been fetched yet; never stored.
    std::string pendingToken_;
    std::unique_ptr<platform::android::GoogleSignIn> _pluginScript;
    std::unique_ptr<platform::android::AppleAuthManager> _appleAuthManager;

    // The parked companion-token request.
    bool _openPanel = false;
    ErrorCallback tmpOnError;
    ProfileCallback tmpOnSuccess;
    bool loginByToken = false;
    uint64_t companionTicket_ = 0;
    std::shared_ptr<CompanionMailbox> mailbox_ = std::make_shared<CompanionMailbox>();
};

}  // namespace Backend
