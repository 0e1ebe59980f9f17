/*
 * Checks that a sign-in outlasts the app's run by running the app twice on one run folder. The
 * first run signs in by script, after which the token file, logs, preferences and analytics it
 * left are examined. The second run has no sign-in steps, so it can reach the account panel only
 * with what the first one stored. The service stays up throughout, with its request list cleared
 * in between.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "app/e2e/e2e_support.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/data/files.h"
#include "support/engine_fixture.h"

namespace {
using ::testing::HasSubstr;
using ::testing::Not;

using Json = nlohmann::json;

using e2e::Lines;
using e2e::Read;
using e2e::RunScenario;

// A user signs in with e-mail and password from the account button; the next run on the same run
// folder is signed in from the start and its account button fetches the profile with the token.
class AccountRoadTest : public e2e::ScreenRoadTest {};

TEST_P(AccountRoadTest, EmailSignInThenSignedInOnTheNextRun) {
    auto run = testing_support::MakeTempFolder("account-run");
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    devservice::Account user;
    // The script types this same password, and the log checks below search for it.
    user.password = "horse-battery-7";
    routes.SetAccount(user);
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;
    const std::string signIn = "wait-frames 3\ntap ComplexRecordingPanel/AccountButton\n" +
                               e2e::EmailSignIn("horse-battery-7") + "wait-for AccountCanvas/SignedInNotice 120\nquit\n";
    ASSERT_EQ(RunScenario(run, routes.BaseUrl(), signIn, screen()), 0) << Read(run / "ostrel.log");

    const auto persistent = run / "persistent";
    const auto tokenFile = persistent / "session_token.json";
    struct stat st {};
    ASSERT_EQ(::stat(tokenFile.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600);
    EXPECT_THAT(Read(tokenFile), HasSubstr("dev-token-1"));
    const std::string callLog = Read(persistent / "android_calls.log");
    EXPECT_THAT(callLog, HasSubstr("isVelmorantAppInstalled"));
    // Neither the app's log nor the Android call log may contain the token or the password.
    for (const auto& log : {Read(run / "ostrel.log"), callLog}) {
        EXPECT_THAT(log, Not(HasSubstr("dev-token-1")));
        EXPECT_THAT(log, Not(HasSubstr("horse-battery-7")));
    }
    EXPECT_EQ(Json::parse(Read(persistent / "prefs.json"))["int"]["SignActionSuccededCount"], 1);
    // Other analytics calls may be in the log. Only logEvent entries named LogIn are gathered, and
    // there must be exactly one.
    std::vector<Json> logins;
    for (const auto& line : Lines(Read(persistent / "analytics_events.log"))) {
        Json event = Json::parse(line);
        if (event["call"] == "logEvent" && event["name"] == "LogIn") logins.push_back(event["properties"]);
    }
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0]["Method"], "Email");
    EXPECT_EQ(logins[0]["MainAppInstalled"], false);
    EXPECT_THAT(routes.violations(), ::testing::IsEmpty());

    // Drops the first run's requests, so that the bearers gathered below come from the second run
    // alone.
    service.ClearRequests();
    ASSERT_EQ(RunScenario(run, routes.BaseUrl(),
                          "wait-frames 3\ntap ComplexRecordingPanel/AccountButton\nwait-for AccountCanvas/AccountPanel 120\nquit\n",
                          screen()),
              0)
        << Read(run / "ostrel.log");
    std::vector<std::string> bearers;
    for (const auto& r : service.requests())
        if (r.path == "/api/profile") bearers.push_back(r.Header("Authorization"));
    // Exactly one profile request, carrying the token issued in the first run: a second fetch or
    // an empty header would fail.
    EXPECT_THAT(bearers, ::testing::ElementsAre("Bearer dev-token-1"));
    EXPECT_THAT(routes.violations(), ::testing::IsEmpty());
    service.Stop();
    std::filesystem::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Screens, AccountRoadTest, ::testing::ValuesIn(e2e::kScreens), e2e::ScreenName);

}  // namespace
