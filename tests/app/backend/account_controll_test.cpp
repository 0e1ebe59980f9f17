#include <sys/stat.h>

#include "account/account_controll.h"
#include "backend/account/sign_in_messages.h"
#include "backend/endpoint/service_request.h"
#include "backend/endpoint/sticker_loading_data.h"
#include "backend_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "platform/android/android_call_log.h"
#include "platform/android/android_device.h"
#include "platform/android/velmorant_auth.h"

namespace {
using Backend::AccountControll;
using devservice::Fault;
using Sticker3D::StickerLoadingData;
using ::testing::HasSubstr;
using ::testing::Not;

// What one call reported.
struct Outcome {
    int successes = 0;
    int errors = 0;
    std::string error, body;
    std::string username;
    // The callbacks capture this, so an Outcome must stay in place until its request has been
    // answered or can no longer be.
    AccountControll::ErrorCallback onError() {
        return [this](const std::string& e, const std::string& b) {
            ++errors;
            error = e;
            body = b;
        };
    }
    AccountControll::AuthCallback onAuth() {
        return [this](const Backend::UserAuthData&) { ++successes; };
    }
    AccountControll::ProfileCallback onProfile() {
        return [this](const Backend::UserProfile& p) {
            ++successes;
            username = p.username;
        };
    }
    // True at the first report of either kind. Tests that care about double reports compare the
    // counters themselves.
    bool done() const { return successes + errors > 0; }
};

class AccountControllTest : public backend_testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        account = &engine::GameObject::Create("AccountControll").AddComponent<AccountControll>();
    }
    // Companion answers come from threads of their own, so they are joined before the base fixture
    // takes down what they might still touch.
    void TearDown() override {
        platform::android::VelmorantAuth::JoinAnswers();
        BackendTest::TearDown();
    }
    // Replaces the whole device configuration, not just the companion part. The delay makes the
    // token arrive some milliseconds after the request.
    void Companion(bool installed, std::string token, int delayMs = 5) {
        platform::android::AndroidSettings settings;
        settings.companion = {installed, std::move(token), "", delayMs};
        platform::android::AndroidDevice::Configure(settings);
    }
    // The headers come in the order the requests were made, which lets a test compare the list as
    // a whole.
    std::vector<std::string> AuthorizationsTo(const std::string& path) {
        std::vector<std::string> sent;
        for (auto& r : RequestsTo(path)) sent.push_back(r.Header("Authorization"));
        return sent;
    }
    AccountControll* account = nullptr;
};

TEST_F(AccountControllTest, SignInStoresTheTokenInItsOwnFileAndNowhereElse) {
    // Capturing starts before the first call, so the search for the token below covers the whole
    // exchange.
    engine::LogCapture log;
    Outcome out;
    account->SignIn("dev@example.org", "secret", out.onError(), out.onAuth());
    ASSERT_TRUE(StepUntil([&] { return out.done(); }));
    EXPECT_EQ(out.successes, 1);
    EXPECT_FALSE(account->IsLoggedIn()) << "stored only once the profile has come";
    EXPECT_TRUE(StickerLoadingData::AuthToken().empty());
    Outcome first;
    // The profile request carries the token that signing in left in the account, and its success
    // is what writes the token to the store.
    ASSERT_TRUE(account->GetProfile(first.onError(), first.onProfile(), false));
    ASSERT_TRUE(StepUntil([&] { return first.done(); }));
    EXPECT_EQ(account->currentToken(), "dev-token-1");
    EXPECT_EQ(StickerLoadingData::AuthToken(), "dev-token-1");
    struct stat st {};
    ASSERT_EQ(::stat(StickerLoadingData::TokenFilePath().c_str(), &st), 0);
    // The mask drops the file type bits. What remains must be read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600);
    for (const auto& e : log.entries()) EXPECT_THAT(e.message, Not(HasSubstr("dev-token-1")));
    // A later run reads the stored token: signed in from the start, and the profile carries it.
    auto& next = engine::GameObject::Create("Next").AddComponent<AccountControll>();
    EXPECT_TRUE(next.IsLoggedIn());
    Outcome profile;
    ASSERT_TRUE(next.GetProfile(profile.onError(), profile.onProfile(), false));
    ASSERT_TRUE(StepUntil([&] { return profile.done(); }));
    EXPECT_EQ(profile.username, "dev");
    // One request came from the first account and one from the second, which had only the stored
    // token to use.
    EXPECT_THAT(AuthorizationsTo("/api/profile"), ::testing::ElementsAre("Bearer dev-token-1", "Bearer dev-token-1"));
}

// Failures give the platform's text and the body; the screens show the joined titles of an error
// list and the platform's text for anything else. A success without a token fails and keeps the old one.
TEST_F(AccountControllTest, FailuresReportTextAndBodyAndKeepTheOldToken) {
    // An earlier token is stored first, so that a failure which clears or overwrites it is
    // noticed.
    StickerLoadingData::SetAuthToken("old-token");
    struct Case {
        const char* name;
        // No fault means that the service's own answer is used, as for the wrong password.
        std::optional<Fault> fault;
        std::string password;
        std::string shown;
    };
    // The expected text is what the screen shows, not the raw error. Titles A and B are joined by
    // a line break into "A\r\nB", and an empty list gives an empty text rather than the
    // platform's. A 201 fails too, although it is a success code, and a token with a line break or
    // NUL is refused because it would have to travel in a header.
    const std::vector<Case> cases = {
        {"wrong password", std::nullopt, "wrong", "Invalid email or password"},
        {"two errors", Fault::StatusCode(422, R"({"errors":[{"title":"A"},{"title":"B"}]})", "application/json"),
         "secret", "A\r\nB"},
        {"an empty list", Fault::StatusCode(422, R"({"errors":[]})", "application/json"), "secret", ""},
        {"non-JSON error", Fault::StatusCode(500, "<html>oops</html>"), "secret", "HTTP/1.1 500 Internal Server Error"},
        {"garbage success", Fault::Garbage(), "secret", Backend::kUnreadableAnswerMessage},
        {"empty success", Fault::EmptyBody(), "secret", Backend::kUnreadableAnswerMessage},
        {"no token in a 200", Fault::StatusCode(200, R"({"token":"","user":{}})", "application/json"), "secret",
         AccountControll::kNoTokenInAnswer},
        {"201", Fault::SuccessCode(201), "secret", "The service answered with status 201"},
        // A token no request could carry as its header: refused rather than stored.
        {"CR in the token", Fault::StatusCode(200, R"({"token":"abc\rdef","user":{}})", "application/json"),
         "secret", AccountControll::kUnusableToken},
        {"LF in the token", Fault::StatusCode(200, R"({"token":"abc\n","user":{}})", "application/json"),
         "secret", AccountControll::kUnusableToken},
        {"a header smuggled in the token",
         Fault::StatusCode(200, R"({"token":"abc\r\nX-Admin: 1","user":{}})", "application/json"), "secret",
         AccountControll::kUnusableToken},
        {"NUL in the token", Fault::StatusCode(200, R"({"token":"abc\u0000","user":{}})", "application/json"),
         "secret", AccountControll::kUnusableToken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fault) ASSERT_TRUE(routes.SetFault("POST", "api/auth/session", *c.fault));
        Outcome out;
        account->SignIn("dev@example.org", c.password, out.onError(), out.onAuth());
        ASSERT_TRUE(StepUntil([&] { return out.done(); }));
        EXPECT_EQ(out.errors, 1);
        EXPECT_EQ(Backend::SignInErrorMessage(out.error, out.body), c.shown);
        // Both holders are compared, since a token kept in the account alone would be used by its
        // next profile request.
        EXPECT_EQ(account->currentToken(), "old-token");
        EXPECT_EQ(StickerLoadingData::AuthToken(), "old-token");
        // The fault would otherwise stay set for the next case.
        if (c.fault) service.ClearFault("POST", routes.Pattern("api/auth/session"));
    }
}

TEST_F(AccountControllTest, ProviderExchangeThatIsNotARecordWithATokenChangesNothing) {
    StickerLoadingData::SetAuthToken("old-token");
    platform::android::AndroidSettings settings;
    settings.google = {true, "google-id", ""};
    platform::android::AndroidDevice::Configure(settings);
    account->WEB_CLIENT_ID = "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com";
    // A 204 is a success without a body, so there is no token to take from it.
    ASSERT_TRUE(routes.SetFault("POST", "api/google_auth", Fault::SuccessCode(204)));
    account->GoogleLogin();
    ASSERT_TRUE(StepUntil([&] { return RequestsTo("/api/google_auth").size() == 1; }));
    // The request has arrived, but its answer may not have been handled yet. The extra frames give
    // a wrong write time to show up.
    Frames(5);
    EXPECT_EQ(StickerLoadingData::AuthToken(), "old-token");
    service.ClearFault("POST", routes.Pattern("api/google_auth"));
    account->GoogleLogin();
    // No profile is requested by the test here: the provider login stores its token without
    // further calls from outside.
    ASSERT_TRUE(StepUntil([&] { return StickerLoadingData::AuthToken() == "dev-token-1"; }));
    EXPECT_EQ(RequestsTo("/api/google_auth").back().form.at(0).value, "google-id");
}

TEST_F(AccountControllTest, SignUpSetsBothHoldersAndResendAlwaysReports) {
    StickerLoadingData::SetAuthToken("previous-account");
    Outcome out;
    account->SignUp("new@example.org", "pw", out.onError(), out.onAuth());
    ASSERT_TRUE(StepUntil([&] { return out.done(); }));
    ASSERT_EQ(out.successes, 1);
    // Both holders have the new token as soon as the success is reported, unlike after a sign-in,
    // and the previous account's token is gone.
    EXPECT_EQ(StickerLoadingData::AuthToken(), account->currentToken());
    EXPECT_EQ(account->currentToken(), "dev-token-1");
    Outcome two;
    account->SignUpStageTwo("new@example.org", "newbie", "New Bie", two.onError(), [&] { ++two.successes; });
    ASSERT_TRUE(StepUntil([&] { return two.done(); }));
    EXPECT_EQ(two.successes, 1);
    int sent = 0;
    // The resend callback is raised even though the service answers 500, and a null callback is
    // allowed. Two requests therefore give a count of 1.
    ASSERT_TRUE(routes.SetFault("POST", "api/auth/confirmations", Fault::StatusCode(500)));
    account->ResendCode([&] { ++sent; });
    account->ResendCode(nullptr);
    ASSERT_TRUE(StepUntil([&] { return sent == 1 && RequestsTo("/api/auth/confirmations").size() == 2; }));
    bool confirmed = false;
    account->AutoConfirmAccount([&] { confirmed = true; });
    // The confirmation comes about two seconds after the call: not yet at 1.9, but by 2.1.
    Seconds(1.9);
    EXPECT_FALSE(confirmed);
    Seconds(0.2);
    EXPECT_TRUE(confirmed);
}

// The companion's token arrives on its thread; a probe learns the user and stores nothing, a login
// stores the token; a request replaced by a later one is never answered.
TEST_F(AccountControllTest, CompanionTokenProbeLoginAndSupersededRequests) {
    routes.SetCompanionToken("companion-token");
    Companion(true, "companion-token");
    Outcome probe;
    // The third argument tells a probe from a login. With false the user's name is reported, but
    // neither the token nor the profile is kept.
    account->GetProfileByToken(probe.onError(), probe.onProfile(), false, false);
    ASSERT_TRUE(StepUntil([&] { return probe.done(); }));
    EXPECT_EQ(probe.username, "dev");
    EXPECT_FALSE(account->IsLoggedIn());
    EXPECT_FALSE(account->currentProfile);

    Outcome first, second;
    account->GetProfileByToken(first.onError(), first.onProfile(), true, false);
    account->GetProfileByToken(second.onError(), second.onProfile(), true, false);
    ASSERT_TRUE(StepUntil([&] { return second.done(); }));
    // The second answer is in, but the first may still be on its way. The frames and the join let
    // it arrive, so the zero below means that it was dropped and not merely late.
    Frames(10);
    platform::android::VelmorantAuth::JoinAnswers();
    Frames(2);
    EXPECT_EQ(first.successes + first.errors, 0);
    EXPECT_EQ(second.successes, 1);
    EXPECT_EQ(account->currentToken(), "companion-token");
    EXPECT_TRUE(account->currentProfile);
    // A log that cannot be read counts as empty here, so this line checks only that the token was
    // not written to it.
    EXPECT_THAT(engine::files::ReadTextFile(platform::android::AndroidCallLog::path()).value_or(""),
                Not(HasSubstr("companion-token")));

    struct Case {
        bool installed;
        std::string token;
        std::string error;
    };
    // In turn: a companion without a token, no companion at all, a token that carries a second
    // header line, and one with a bare line feed. A missing companion reports an empty error text,
    // which is still an error and not a success.
    for (const Case& c : {Case{true, "", AccountControll::kNoToken}, Case{false, "x", ""},
                          Case{true, "companion-token\r\nX-Admin: 1", AccountControll::kUnusableToken},
                          Case{true, "companion\ntoken", AccountControll::kUnusableToken}}) {
        SCOPED_TRACE(c.token);
        Companion(c.installed, c.token);
        Outcome out;
        account->GetProfileByToken(out.onError(), out.onProfile(), true, false);
        ASSERT_TRUE(StepUntil([&] { return out.done(); }));
        EXPECT_EQ(out.errors, 1);
        EXPECT_EQ(out.error, c.error);
        // These attempts are logins, so an accepted token would have replaced the one from the
        // earlier login in both holders.
        EXPECT_EQ(account->currentToken(), "companion-token") << "the signed-in token stays";
        EXPECT_EQ(StickerLoadingData::AuthToken(), "companion-token");
    }
}

TEST_F(AccountControllTest, LogoutTwiceLeavesNoTokenOnTheRequests) {
    StickerLoadingData::SetAuthToken("dev-token-1");
    routes.SetToken("dev-token-1");
    // The account was created before the token was stored, so the answer must come from the store
    // at the time of the call.
    EXPECT_TRUE(account->IsLoggedIn());
    account->Logout();
    // The second call finds nothing left to clear and must change nothing.
    account->Logout();
    EXPECT_FALSE(account->IsLoggedIn());
    EXPECT_EQ(StickerLoadingData::AuthToken(), "");
    Outcome out;
    // Without a token no profile request is started, and the caller learns this from the return
    // value.
    EXPECT_FALSE(account->GetProfile(out.onError(), out.onProfile(), false));
}

}  // namespace
