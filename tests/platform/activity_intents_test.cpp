/*
 * Exercises the simulated Android activity through what a device would send it: a launch intent, a
 * new intent, a visit to the settings screen and permission questions. The tests load device
 * settings with AndroidDevice::Configure, call the activity or RuntimePermissions, and then
 * advance frames, since focus and permission answers come back in a later frame. Effects are read
 * from the intent in force, the application's focus and quit flags, and the fields kept by
 * AndroidCallLog. Settings, activity and permissions are reached through static calls, so each
 * step acts on the state left by the one before it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "platform/android/activity.h"
#include "platform/android/android_call_log.h"
#include "platform/permissions/runtime_permissions.h"
#include "support/engine_fixture.h"

namespace {
using namespace platform::android;
using platform::permissions::PermissionPolicy;
using platform::permissions::PermissionState;
using platform::permissions::RuntimePermissions;

class ActivityIntentsTest : public testing_support::EngineTest {
protected:
    // The package name is read from the current activity at the time of the call, so the data
    // becomes "package:com.velmorant.camera", which the startActivity log is compared with.
    Intent SettingsIntent() {
        Intent intent(Activity::kSettingsAction, UriFromParts("package", Activity::Current().packageName(), std::nullopt));
        intent.addCategory("android.intent.category.DEFAULT");
        intent.setFlags(Intent::FLAG_ACTIVITY_NEW_TASK);
        return intent;
    }
};

TEST_F(ActivityIntentsTest, IntentKeepsExtrasInOrderAndTheLaunchIntentIsChangeable) {
    Intent intent("android.intent.action.SEND");
    // Putting "b" a second time replaces its value but keeps its first position: b=1, a=2, b=3
    // ends as b=3, a=2.
    intent.putExtra("b", "1").putExtra("a", "2").putExtra("b", "3");
    EXPECT_THAT(intent.extras, ::testing::ElementsAre(std::pair<std::string, std::string>{"b", "3"},
                                                      std::pair<std::string, std::string>{"a", "2"}));
    intent.removeExtra("b");
    EXPECT_FALSE(intent.hasExtra("b"));
    // Without a fragment no "#" is written. In the scheme-specific part a space is escaped, so "a
    // b" with fragment "x" gives "a%20b#x".
    EXPECT_EQ(UriFromParts("package", "com.velmorant.camera", std::nullopt), "package:com.velmorant.camera");
    EXPECT_EQ(UriFromParts("package", "a b", std::string("x")), "package:a%20b#x");

    AndroidSettings settings;
    settings.launchIntent = {"android.intent.action.VIEW", {{"ostrelAction", "actionMakeMask"}}, "content://m/a.jpg", "com.x"};
    AndroidDevice::Configure(settings);
    // The reference matters: clearing the data of a copy would leave the activity's intent as it
    // was, and the last check would fail.
    Intent& launch = Activity::Current().getIntent();
    EXPECT_EQ(launch.getStringExtra("ostrelAction"), "actionMakeMask");
    EXPECT_EQ(launch.senderPackage, "com.x");
    launch.data.clear();
    EXPECT_EQ(Activity::Current().getIntent().data, "") << "a change to the intent in force stays";
}

TEST_F(ActivityIntentsTest, NewIntentReplacesTheIntentWithAFocusCycle) {
    // One frame gives the application its focus, without which the loss checked below would prove
    // nothing.
    Frames(1);
    ASSERT_TRUE(engine::Application::isFocused());
    Intent sent(Intent::ACTION_VIEW, "content://media/b.jpg");
    sent.senderPackage = "com.example.gallery";
    Activity::Current().DeliverNewIntent(sent);
    // Focus drops inside DeliverNewIntent and the new intent is already in force there, so code
    // that runs on the regained focus finds the new data.
    EXPECT_FALSE(engine::Application::isFocused());
    EXPECT_EQ(Activity::Current().getIntent().data, "content://media/b.jpg");
    Frames(1);
    EXPECT_TRUE(engine::Application::isFocused());

    Intent result;
    result.putExtra("file_url", "/cache/out.jpg").putExtra("json_uri", "{}");
    Activity::Current().SetResult(Activity::RESULT_OK, result);
    ASSERT_TRUE(Activity::Current().result());
    EXPECT_EQ(Activity::Current().result()->resultCode, -1);
    auto logged = AndroidCallLog::callsTo("activity", "setResult");
    ASSERT_EQ(logged.size(), 1u);
    // Extras are logged in insertion order under an "extra." prefix. One other field precedes
    // them, which puts file_url at index 1.
    EXPECT_EQ(logged[0].fields[1], (std::pair<std::string, std::string>{"extra.file_url", "/cache/out.jpg"}));
}

// The settings visit of the device settings: the user grants there and comes back after N frames,
// or leaves the application and the run ends.
TEST_F(ActivityIntentsTest, SettingsIntentTakesTheFocusAndTheVisitDecidesTheReturn) {
    AndroidSettings settings;
    // The visit grants this permission, lasts 3 frames and does not end the run. The grant shows
    // together with the focus: after 2 frames still denied and unfocused, after the third granted
    // and focused.
    settings.settingsVisit = {"android.permission.READ_EXTERNAL_STORAGE", 3, false};
    settings.permissions = {{"android.permission.READ_EXTERNAL_STORAGE", "denied"}};
    AndroidDevice::Configure(settings);
    Frames(1);
    Activity::Current().StartActivity(SettingsIntent());
    auto started = AndroidCallLog::callsTo("activity", "startActivity");
    ASSERT_EQ(started.size(), 1u);
    // ElementsAre also fixes the order of the logged fields. The flags are logged as hexadecimal
    // text.
    EXPECT_THAT(started[0].fields, ::testing::ElementsAre(
                                       std::pair<std::string, std::string>{"action", "android.settings.APPLICATION_DETAILS_SETTINGS"},
                                       std::pair<std::string, std::string>{"data", "package:com.velmorant.camera"},
                                       std::pair<std::string, std::string>{"categories", "android.intent.category.DEFAULT"},
                                       std::pair<std::string, std::string>{"flags", "0x10000000"}));
    EXPECT_FALSE(engine::Application::isFocused());
    Frames(2);
    EXPECT_FALSE(engine::Application::isFocused());
    EXPECT_EQ(RuntimePermissions::Check("android.permission.READ_EXTERNAL_STORAGE"), PermissionState::Denied);
    Frames(1);
    EXPECT_TRUE(engine::Application::isFocused());
    EXPECT_EQ(RuntimePermissions::Check("android.permission.READ_EXTERNAL_STORAGE"), PermissionState::Granted);

    Activity::Current().StartActivity(Intent("android.intent.action.VIEW", "https://example.org"));
    EXPECT_TRUE(engine::Application::isFocused()) << "only the settings take the focus";

    // Changing the settings in place keeps the rest of the visit as configured. With endRun set,
    // the quit request is made within StartActivity, so no frame is run before the check.
    AndroidDevice::mutableSettings().settingsVisit.endRun = true;
    Activity::Current().StartActivity(SettingsIntent());
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(ActivityIntentsTest, PermissionPoliciesAnswerInALaterFrameAndCountRequests) {
    AndroidSettings settings;
    // ACCESS_FINE_LOCATION is left out on purpose of the table below: a permission without an
    // entry counts as granted. A refusal under "ask-and-deny" leaves the state at ShouldAsk, so
    // the question can be put again, while "denied" answers false and stays Denied.
    settings.permissions = {{"android.permission.READ_EXTERNAL_STORAGE", "ask-and-grant"},
                            {"android.permission.RECORD_AUDIO", "ask-and-deny"},
                            {"android.permission.WRITE_EXTERNAL_STORAGE", "denied"}};
    AndroidDevice::Configure(settings);
    struct Case {
        std::string name;
        PermissionState before;
        bool answer;
        PermissionState after;
    } cases[] = {
        {"android.permission.READ_EXTERNAL_STORAGE", PermissionState::ShouldAsk, true, PermissionState::Granted},
        {"android.permission.RECORD_AUDIO", PermissionState::ShouldAsk, false, PermissionState::ShouldAsk},
        {"android.permission.WRITE_EXTERNAL_STORAGE", PermissionState::Denied, false, PermissionState::Denied},
        {"android.permission.ACCESS_FINE_LOCATION", PermissionState::Granted, true, PermissionState::Granted},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RuntimePermissions::Check(c.name), c.before) << c.name;
        // The optional tells "no answer yet" from "answered false". The callback holds it by
        // reference, so the frame that delivers the answer has to run before this loop pass ends.
        std::optional<bool> answer;
        RuntimePermissions::RequestUserPermission(c.name, [&](bool granted) { answer = granted; });
        EXPECT_FALSE(answer) << "never inside the call";
        Frames(1);
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_EQ(RuntimePermissions::Check(c.name), c.after) << c.name;
    }
    // A request without a callback is accepted and still counted: one from the loop and this one
    // make 2.
    RuntimePermissions::RequestUserPermission("android.permission.RECORD_AUDIO", nullptr);
    EXPECT_EQ(RuntimePermissions::requests("android.permission.RECORD_AUDIO"), 2);

    // The camera's policy is the camera system's.
    RuntimePermissions::SetPolicy("android.permission.CAMERA", PermissionPolicy::Denied);
    EXPECT_EQ(platform::camera::CameraSystem::permissionPolicy(), PermissionPolicy::Denied);
    EXPECT_EQ(RuntimePermissions::Check("android.permission.CAMERA"), PermissionState::Denied);
    // The denied policy sits in the camera system's static state, which Configure in this test did
    // not set, so it is reset separately.
    platform::camera::CameraSystem::Reset();
}

}  // namespace
