/*
 * Checks the simulated activity and the services around it: the companion application's token,
 * Google and Apple sign-in, and opening web addresses. AndroidDevice::Configure decides what is
 * installed or available and what each service answers. The companion answers from another thread,
 * so its results are gathered under a lock, while the sign-ins answer when a later frame runs.
 * Calls are recorded in AndroidCallLog, which the tests read both as a list in memory and as a
 * text file, the latter also to show that tokens and user ids stay out of it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/data/files.h"
#include "platform/android/activity.h"
#include "platform/android/android_call_log.h"
#include "platform/android/apple_auth_manager.h"
#include "platform/android/browser.h"
#include "platform/android/google_sign_in.h"
#include "platform/android/velmorant_auth.h"
#include "support/engine_fixture.h"
#include "support/step_until.h"

namespace {
using namespace platform::android;
using ::testing::HasSubstr;
using ::testing::Not;

// What a StringCallback received and on which thread.
struct Received : StringCallback {
    // Guards the lists and the thread id, which the answering thread writes and the test reads.
    std::mutex mutex;
    std::vector<std::string> successes, errors;
    std::thread::id thread;
    // Atomic because the wait loop polls it without taking the mutex.
    std::atomic<int> answers{0};
    void onSuccess(const std::string& m) override { Take(successes, m); }
    void onError(const std::string& m) override { Take(errors, m); }
    // The counter goes up last, after the message and the thread id are stored, so a waiter that
    // sees a count above 0 and then takes the lock finds a complete answer.
    void Take(std::vector<std::string>& into, const std::string& m) {
        std::lock_guard lock(mutex);
        into.push_back(m);
        thread = std::this_thread::get_id();
        ++answers;
    }
};

class AndroidTest : public testing_support::EngineTest {
protected:
    // A log that cannot be read comes back as an empty string, which then fails the HasSubstr
    // checks instead of throwing.
    std::string LogFile() { return engine::files::ReadTextFile(AndroidCallLog::path()).value_or(""); }
};

TEST_F(AndroidTest, ActivityCarriesTheProfilesIntentAndRecordsItsCalls) {
    auto file = root() / "shared" / "shared.png";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(engine::files::WriteFileAtomic(file, std::string_view("png")));
    AndroidSettings settings;
    settings.launchIntent.extras = {{"fileUri", "file://" + file.string()}};
    settings.launchIntent.sender = "com.example.sender";
    AndroidDevice::Configure(settings);
    Activity& activity = Activity::Current();
    EXPECT_EQ(activity.packageName(), "com.velmorant.camera");
    EXPECT_EQ(activity.intent().senderPackage, "com.example.sender");
    auto copy = activity.GetFileByURIfromExtras();
    ASSERT_TRUE(copy);
    EXPECT_EQ(std::filesystem::path(*copy).parent_path(), root() / "cache" / "received");
    EXPECT_EQ(engine::files::ReadTextFile(*copy), "png");
    // Both a content URI and a path with no file behind it give nullopt rather than an error, and
    // both lookups are logged all the same.
    EXPECT_EQ(FileUtils::getPath(activity, "content://media/1"), std::nullopt);
    EXPECT_EQ(FileUtils::getPath(activity, (root() / "missing.png").string()), std::nullopt);
    EXPECT_FALSE(activity.shareToVelmorant(file.string())) << "no companion application";
    activity.returnResult(file.string());
    activity.returnResultOld(file.string());
    activity.openMainApp();
    activity.pickMedia();
    activity.pickFBX();
    std::vector<std::string> calls;
    for (auto& c : AndroidCallLog::calls()) calls.push_back(c.target + "." + c.call);
    // The list is in call order and includes calls that failed, such as shareToVelmorant. Reading
    // packageName or intent leaves no entry.
    EXPECT_THAT(calls, ::testing::ElementsAre("activity.GetFileByURIfromExtras", "FileUtils.getPath", "FileUtils.getPath",
                                              "activity.shareToVelmorant", "activity.returnResult",
                                              "activity.returnResultOld", "activity.openMainApp",
                                              "activity.pickMedia", "activity.pickFBX"));
    const std::string log = LogFile();
    EXPECT_THAT(log, HasSubstr("{\"target\":\"activity\",\"call\":\"pickFBX\"}\n"));
    // The file holds one JSON object per line, so the 9 calls above make 9 line ends. A call
    // without arguments has just its target and call name.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 9);
}

// The companion answers once per call from its own thread, with the token, an empty token or the
// error; the log says "token delivered" and never holds the token.
TEST_F(AndroidTest, CompanionAnswersOnItsOwnThreadWithoutLoggingTheToken) {
    struct Case {
        bool installed;
        std::string token, error;
        std::vector<std::string> successes, errors;
        std::string logged;
    };
    // An empty token still counts as success and is passed on as "". An error text wins over a
    // token that is also set, and a companion that is not installed gives an error whatever the
    // token.
    const std::vector<Case> cases = {
        {true, "companion-secret", "", {"companion-secret"}, {}, "token delivered"},
        {true, "", "", {""}, {}, "empty token"},
        {true, "companion-secret", "Account locked", {}, {"Account locked"}, "\"error\":\"Account locked\""},
        {false, "companion-secret", "", {}, {"The application is not installed"}, "\"result\":\"error\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        AndroidSettings settings;
        settings.companion = {c.installed, c.token, c.error, 5};
        AndroidDevice::Configure(settings);
        EXPECT_EQ(VelmorantAuth::isVelmorantAppInstalled(Activity::Current()), c.installed);
        auto received = std::make_shared<Received>();
        VelmorantAuth::getAuthToken(received, Activity::Current());
        ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return received->answers > 0; }));
        // StepUntil returns at the first answer. Joining before the checks lets the answering
        // thread finish, so a second answer would show in the count, and the next pass can
        // configure the device anew.
        VelmorantAuth::JoinAnswers();
        std::lock_guard lock(received->mutex);
        EXPECT_EQ(received->successes, c.successes);
        EXPECT_EQ(received->errors, c.errors);
        EXPECT_EQ(received->answers, 1);
        EXPECT_NE(received->thread, std::this_thread::get_id());
        EXPECT_THAT(LogFile(), HasSubstr(c.logged));
        // Searching for the token text is meaningful in the passes that configure it, including
        // those that end in an error.
        EXPECT_THAT(LogFile(), Not(HasSubstr("companion-secret")));
    }
    // The last case left the companion uninstalled, and the store call is logged in that state.
    VelmorantAuth::openVelmorantInStore(Activity::Current());
    EXPECT_EQ(AndroidCallLog::callsTo("VelmorantAuth", "openVelmorantInStore").size(), 1u);
}

TEST_F(AndroidTest, ProviderSignInsAnswerInALaterFrame) {
    AndroidSettings settings;
    settings.google = {true, "google-id-secret", ""};
    settings.apple = {true, true, "apple-user-secret", "a@example.org", "A B", ""};
    AndroidDevice::Configure(settings);
    GoogleSignIn google;
    std::vector<std::string> answers;
    google.SignIn("123-abc", [&](bool ok, const std::string& id, const std::string& e) {
        answers.push_back((ok ? "ok " : "fail ") + id + e);
    });
    // An empty client id is not refused on the spot: the failure comes through the callback in the
    // next frame, like a success.
    google.SignIn("", [&](bool ok, const std::string& id, const std::string& e) {
        answers.push_back((ok ? "ok " : "fail ") + id + e);
    });
    AppleAuthManager apple;
    apple.LoginWithAppleId(LoginOptions::IncludeBoth, [&](const std::optional<AppleIdCredential>& c) {
        answers.push_back("apple " + (c ? c->user : std::string("none")));
    }, [&](const AppleError& e) { answers.push_back("apple error " + e.localizedDescription); });
    EXPECT_TRUE(answers.empty());
    Frames(1);
    // One frame delivers all three answers in the order of the calls. The id and the error are
    // joined into one string, as just one of them is filled in each answer.
    EXPECT_THAT(answers, ::testing::ElementsAre("ok google-id-secret", std::string("fail ") + GoogleSignIn::kNoClientId,
                                                "apple apple-user-secret"));
    // Without a credential Apple's sign-in still takes the success callback, with an empty
    // optional. That is why the second login can pass a null error callback.
    settings.apple.credential = false;
    // Default Google settings mean the service is not available, so even a valid client id fails.
    settings.google = GoogleSettings{};
    AndroidDevice::Configure(settings);
    answers.clear();
    apple.LoginWithAppleId(LoginOptions::IncludeBoth, [&](const std::optional<AppleIdCredential>& c) {
        answers.push_back("apple " + (c ? c->user : std::string("none")));
    }, nullptr);
    google.SignIn("123-abc", [&](bool ok, const std::string&, const std::string& e) {
        answers.push_back((ok ? "ok " : "fail ") + e);
    });
    Frames(1);
    EXPECT_THAT(answers, ::testing::ElementsAre("apple none", "fail Google sign-in is not available"));
    EXPECT_THAT(LogFile(), Not(HasSubstr("secret")));
}

TEST_F(AndroidTest, BrowserOpensOnlyWebAddresses) {
    // The scheme is compared without regard to case, so "HTTP" passes.
    for (std::string url : {"https://example.org/terms", "HTTP://example.org/privacy-policy"})
        EXPECT_TRUE(Browser::OpenURL(url)) << url;
    for (std::string url : {"file:///etc/passwd", "javascript:alert(1)", "https://", "https://a b", "intent://x"})
        EXPECT_FALSE(Browser::OpenURL(url)) << url;
    auto opened = AndroidCallLog::callsTo("Browser", "OpenURL");
    // Refused addresses are logged too: 2 opened and 5 refused make 7, so index 2 is the first
    // refusal. The outcome is the last field.
    ASSERT_EQ(opened.size(), 7u);
    EXPECT_EQ(opened[0].fields.back().second, "opened");
    EXPECT_EQ(opened[2].fields.back().second, "refused");
}

}  // namespace
