/*
 * Checks the scenario steps that act on the phone's side: intents, deep links, gallery picks and
 * permissions. The first test feeds single lines to the parser and looks just at whether they are
 * accepted. The second parses a script, runs its steps through RunAndroidStep and reads the
 * effects back from the platform classes, some at once and some a frame later.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/scenario/scenario.h"
#include "app/scenario/scenario_android.h"
#include "engine/core/application.h"
#include "engine/data/files.h"
#include "platform/android/activity.h"
#include "platform/android/phone_services.h"
#include "platform/gallery/media_picker.h"
#include "platform/permissions/runtime_permissions.h"
#include "support/engine_fixture.h"

namespace {
using platform::permissions::PermissionState;
using platform::permissions::RuntimePermissions;

TEST(ScenarioAndroidParseTest, StepsAreCheckedWhenParsed) {
    // An intent needs at least one key=value pair with a known key, and an extra needs a name
    // after the dot. A permission step takes one name followed by a known state, so "granted"
    // alone and two names are both refused.
    struct Case {
        const char* line;
        bool ok;
    } cases[] = {
        {"intent data=content://media/a.jpg sender=com.x extra.fileUri=file:///a.png", true},
        {"intent action=android.intent.action.SEND category=c", true},
        {"intent", false},
        {"intent data", false},
        {"intent colour=red", false},
        {"intent extra.=1", false},
        {"deep-link https://example.org/item?image_id=7", true},
        {"deep-link", false},
        {"deep-link a b", false},
        {"pick photo.jpg", true},
        {"pick", false},
        {"permission READ_EXTERNAL_STORAGE granted", true},
        {"permission android.permission.CAMERA denied", true},
        {"permission CAMERA maybe", false},
        {"permission granted", false},
        {"permission A B granted", false},
    };
    for (const auto& c : cases) {
        app::Scenario s;
        std::string error;
        EXPECT_EQ(app::ParseScenario(c.line, s, &error), c.ok) << c.line << ": " << error;
    }
}

class ScenarioAndroidTest : public testing_support::EngineTest {
protected:
    // The whole text is parsed before anything runs, and then the steps run back to back with no
    // frame between them. The caller decides when frames pass.
    void Run(const std::string& text) {
        app::Scenario s;
        std::string error;
        ASSERT_TRUE(app::ParseScenario(text, s, &error)) << error;
        for (const auto& step : s.steps) app::RunAndroidStep(step);
    }
};

TEST_F(ScenarioAndroidTest, StepsDriveTheStandIns) {
    Frames(1);
    std::vector<std::string> links;
    platform::android::LinkReceiver::LinkReceived->Add([&](const std::string& url) { links.push_back(url); });
    const auto photo = root() / "photo.jpg";
    ASSERT_TRUE(engine::files::WriteFileAtomic(photo, std::string_view("jpg")));
    Run("intent data=content://media/a.jpg sender=com.example extra.openedFromVelmorant=1\n"
        "deep-link https://example.org/item?image_id=7\n"
        "pick " + photo.string() + "\n"
        "permission READ_EXTERNAL_STORAGE denied\n");
    const auto& intent = platform::android::Activity::Current().getIntent();
    EXPECT_EQ(intent.data, "content://media/a.jpg");
    EXPECT_EQ(intent.senderPackage, "com.example");
    EXPECT_TRUE(intent.hasExtra("openedFromVelmorant"));
    // Focus is gone right after the steps and is back after one frame; the received links are
    // compared after that frame too.
    EXPECT_FALSE(engine::Application::isFocused());
    EXPECT_EQ(platform::MediaPicker::queued(), 1u);
    // The step gave the short name, and the state is found under the full one with its
    // "android.permission." prefix.
    EXPECT_EQ(RuntimePermissions::Check("android.permission.READ_EXTERNAL_STORAGE"), PermissionState::Denied);
    Frames(1);
    EXPECT_TRUE(engine::Application::isFocused());
    EXPECT_EQ(links, std::vector<std::string>{"https://example.org/item?image_id=7"});
}

}  // namespace
