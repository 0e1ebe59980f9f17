/*
 * Checks the bridge between the Android activity and the app by putting data and extras on the
 * current intent and looking at what the bridge opens and what it returns. The bridge reads the
 * intent shortly after start and again when focus returns, and removes what it has read, so
 * nothing opens twice. Files and the mask builder are requested through the mode hub's static
 * events, which the fixture records without creating a hub. The bridge also keeps the source path
 * and the return protocol in static fields, which tests read or set directly.
 */
#include <gtest/gtest.h>

#include "capture/content/resuming_json.h"
#include "capture/editor/postprocess_controller.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "platform/android/activity.h"
#include "platform/android/android_call_log.h"
#include "platform/android/received_files.h"
#include "shell/intents/native_bridge_controller.h"
#include "shell/modes/mode_controller.h"
#include "shell/onboarding/onbording_videos.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using namespace platform::android;
using Source = FacebookInitializer::CreatedFileSource;

namespace {
class NativeBridgeTest : public testing_support::EngineTest {
protected:
    // The shared file and the event handlers are ready before the bridge exists, so its first read
    // can already use both.
    NativeBridgeTest() {
        ReceivedFiles::SetSharedRoot(root() / "shared");
        engine::files::CreateFolders(root() / "shared");
        engine::files::WriteFileAtomic(root() / "shared" / "photo.jpg", std::string("jpeg"), nullptr);
        ModeController::OpenPostprocessE.Create().Add([this](const std::string& path) { opened.push_back(path); });
        ModeController::OpenMaskBuilderE.Create().Add([this] { ++maskBuilders; });
        engine::Prefs::SetInt(OnbordingVideos::kSkipKey, 1);  // a later start: nothing is parked
        onboarding = &GameObject::Create("Onboarding").AddComponent<OnbordingVideos>();
        bridge = &GameObject::Create("Bridge").AddComponent<NativeBridgeController>();
        bridge->onboardingPanel = onboarding;
        editor = PostprocessController::Instance();
    }
    // The shared root is static, so it is reset here to keep one test's folder from reaching the
    // next.
    ~NativeBridgeTest() override { ReceivedFiles::SetSharedRoot({}); }
    // Returns a reference, so tests change the very intent that the bridge reads.
    Intent& intent() { return Activity::Current().getIntent(); }
    int Calls(const std::string& target, const std::string& call) {
        return static_cast<int>(AndroidCallLog::callsTo(target, call).size());
    }

    std::vector<std::string> opened;
    int maskBuilders = 0;
    OnbordingVideos* onboarding = nullptr;
    NativeBridgeController* bridge = nullptr;
    PostprocessController* editor = nullptr;
};
}  // namespace

TEST_F(NativeBridgeTest, SharedFileOpensOnceAfterTheFirstReadAndIsReturnedTheOldWay) {
    intent().data = "content://media/photo.jpg";
    Seconds(0.2);
    EXPECT_TRUE(opened.empty()) << "the first read is 0.3 s after start";
    Seconds(0.2);
    ASSERT_EQ(opened.size(), 1u);
    // The path given to the editor lies in the received folder; the content address itself is not
    // passed on.
    EXPECT_TRUE(opened[0].find("/received/") != std::string::npos) << opened[0];
    EXPECT_EQ(NativeBridgeController::pathToSource, opened[0]);
    EXPECT_FALSE(NativeBridgeController::newMethod);
    EXPECT_EQ(editor->source, Source::UploadFromGallery);
    EXPECT_FALSE(editor->startedFromVelmorant) << "no marker extra";
    EXPECT_TRUE(intent().data.empty()) << "read once";

    // Twenty seconds is past the ten-second wait for focus reads, so only the emptied intent keeps
    // the file from opening again.
    Seconds(20);
    eng().SetFocus(false);
    eng().SetFocus(true);
    EXPECT_EQ(opened.size(), 1u) << "a regained focus does not open it again";
}

TEST_F(NativeBridgeTest, ActionsAreMatchedExactlyTrustedFromTheCompanionAndParkedBehindOnboarding) {
    struct Case {
        std::string action, sender;
        bool onboardingShowing;
        // atOnce is the count right after the read, and afterClose the count once onboarding has
        // closed. A parked action therefore reads 0, then 1.
        int atOnce, afterClose;
    };
    // An empty sender and the companion are accepted. Another package, a different first letter
    // case or another action name opens nothing, even later.
    for (const auto& c : {Case{"actionMakeMask", "", false, 1, 1}, Case{"actionMakeMask", "", true, 0, 1},
                          Case{"actionMakeMask", AndroidDevice::kCompanionPackage, false, 1, 1},
                          Case{"actionMakeMask", "com.other.app", false, 0, 0},
                          Case{"ActionMakeMask", "", false, 0, 0}, Case{"actionOpenCamera", "", false, 0, 0}}) {
        SCOPED_TRACE(c.action + " from '" + c.sender + "'");
        maskBuilders = 0;
        onboarding->isShowingOnboarding = c.onboardingShowing;
        intent().putExtra("ostrelAction", c.action);
        intent().senderPackage = c.sender;
        bridge->GetActionsAndroid();
        // The extra is removed in each case, including those where the action is refused or
        // parked.
        EXPECT_FALSE(intent().hasExtra("ostrelAction"));
        EXPECT_EQ(maskBuilders, c.atOnce);
        if (c.onboardingShowing) onboarding->CloseOnbording();
        EXPECT_EQ(maskBuilders, c.afterClose);
    }
}

TEST_F(NativeBridgeTest, FileUriFromTheCompanionOpensAndSetsTheNewProtocolAndFocusReadsWaitTenSeconds) {
    intent().putExtra("fileUri", "content://media/photo.jpg");
    intent().putExtra("openedFromVelmorant", "1");
    eng().SetFocus(false);
    eng().SetFocus(true);
    EXPECT_TRUE(intent().hasExtra("fileUri")) << "before 10 s a regained focus reads nothing";
    // This passes both the first read at 0.3 s and the ten-second wait, and the file must still
    // open only once.
    Seconds(10.5);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(NativeBridgeController::newMethod);
    EXPECT_TRUE(editor->startedFromVelmorant);
    EXPECT_FALSE(intent().hasExtra("fileUri"));

    // From an unknown package that is not the companion: removed, not opened.
    intent().putExtra("fileUri", "content://media/photo.jpg");
    intent().senderPackage = "com.other.app";
    eng().SetFocus(false);
    eng().SetFocus(true);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(intent().hasExtra("fileUri"));
    // The count stays at 1 from the first file: the foreign address was removed without being
    // resolved.
    EXPECT_EQ(Calls("activity", "GetFileByURIfromExtras"), 1);
}

TEST_F(NativeBridgeTest, UnresolvableDataOpensNothingAndCancelReturnsByProtocol) {
    intent().data = "file:///etc/passwd";
    // Called directly, so the test does not depend on the start delay.
    bridge->GetResourceFromAndroid();
    EXPECT_TRUE(opened.empty());

    // The new protocol is tried first because it must leave the app running; once the old one has
    // requested a quit, that could no longer be checked.
    NativeBridgeController::newMethod = true;
    NativeBridgeController::ReturnToCaller();
    EXPECT_EQ(Calls("activity", "openMainApp"), 1);
    EXPECT_FALSE(engine::Application::quitRequested());
    NativeBridgeController::newMethod = false;
    NativeBridgeController::ReturnToCaller();
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(NativeBridgeTest, ResultIntentCarriesTheFileAndTheEditRecord) {
    ResumingJSON record;
    record.mainImagePath = "/cache/main.png";
    NativeBridgeController::SendJSONToNative(record, "/cache/result.jpg");
    const auto& result = Activity::Current().result();
    // Stops the test if no result was set, since the lines below dereference it.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultCode, Activity::RESULT_OK);
    EXPECT_EQ(result->data.getStringExtra("file_url"), "/cache/result.jpg");
    // The record travels as text, and searching for the image path leaves its other fields free to
    // change.
    EXPECT_NE(result->data.getStringExtra("json_uri")->find("/cache/main.png"), std::string::npos);
}
