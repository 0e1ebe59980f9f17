/*
 * Follows an exported file to where it ends up: back to the app that asked for it, into the
 * gallery, or over to the companion app. The tests call the sharing page directly and read the
 * outcome from its tabs, the preferences, the gallery folder and the log of Android calls. The
 * write permission decides which tab the page shows. When the user leaves for the settings, the
 * pending save is kept under three preference keys, and StateLoader later takes it up and removes
 * them.
 */
#include <gtest/gtest.h>

#include "capture/editor/postprocess_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/prefs.h"
#include "platform/android/activity.h"
#include "platform/android/android_call_log.h"
#include "platform/android/android_device.h"
#include "platform/gallery/gallery.h"
#include "platform/permissions/runtime_permissions.h"
#include "hub/complex_recording_controller.h"
#include "shell/intents/native_bridge_controller.h"
#include "shell/sharing/sharing_page_controller.h"
#include "shell/sharing/sharing_tabs.h"
#include "shell/state/state_loader.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using engine::Prefs;
using namespace platform;
using Kind = FacebookInitializer::CreatedFileTypes;

namespace {
// Builds a closed page with its tabs and one real file to export, and collects the error texts
// that are raised. The permission is left for each test to set through Write.
class SharingFlowTest : public testing_support::EngineTest {
protected:
    SharingFlowTest() {
        // The gallery root is static, so it is pointed into the test's own folder here and reset
        // in the destructor; otherwise later tests would keep using this folder.
        Gallery::SetRoot(root() / "gallery");
        page = &GameObject::Create("SharingPage").AddComponent<SharingPageController>();
        page->panel = &GameObject::Create("panel");
        page->successTab = &GameObject::Create("success");
        auto& tab = GameObject::Create("noPermission");
        // The page holds this tab as a plain object, while the tests need the component to call
        // OpenSettings, so both are kept.
        noPermission = &tab.AddComponent<NoPermissionTab>();
        page->noPermissionTab = &tab;
        // Starting from a closed page means that an active panel later was opened by the call
        // being tested.
        page->HidePanel();
        // An error raised without a text is recorded as an empty string, so it still counts as an
        // error.
        ComplexRecordingController::ShowError->Add(
            [this](std::optional<std::string> message, bool) { errors.push_back(message.value_or("")); });
        file = root() / "export" / "VelmorantOstrel_1.jpg";
        engine::files::CreateFolders(file.parent_path());
        engine::files::WriteFileAtomic(file, std::string("jpeg"), nullptr);
    }
    ~SharingFlowTest() override { Gallery::SetRoot({}); }
    void Write(bool granted) {
        permissions::RuntimePermissions::SetPolicy(permissions::kWriteExternalStorage,
                                                   granted ? permissions::PermissionPolicy::Granted
                                                           : permissions::PermissionPolicy::Denied);
    }
    size_t Calls(const std::string& target, const std::string& call) {
        return android::AndroidCallLog::callsTo(target, call).size();
    }
    // The place where a gallery save should land: the exported file keeps its name and goes into
    // the Velmorant folder under the gallery root.
    std::filesystem::path Saved() const { return root() / "gallery" / "Velmorant" / file.filename(); }

    SharingPageController* page = nullptr;
    NoPermissionTab* noPermission = nullptr;
    std::filesystem::path file;
    std::vector<std::string> errors;
};
}  // namespace

TEST_F(SharingFlowTest, HandedOverFileGoesBackByProtocolWithoutPageOrRating) {
    for (bool newer : {true, false}) {
        // This flag picks the protocol: the first pass must answer through returnResult and the
        // second through returnResultOld. Each is expected once, so neither pass may use both.
        NativeBridgeController::newMethod = newer;
        page->ShowPanel(file.string(), true, "", Kind::photo);
        EXPECT_FALSE(page->panel->activeSelf());
    }
    auto calls = android::AndroidCallLog::callsTo("activity", "returnResult");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].fields[0].second, file.string());
    EXPECT_EQ(Calls("activity", "returnResultOld"), 1u);
    EXPECT_EQ(Calls("StoreReview", "RequestReview"), 0u);
    // The missing key shows that a handover doesn't use up the first rating request either.
    EXPECT_FALSE(Prefs::HasKey(SharingPageController::kRatingShownKey));
}

TEST_F(SharingFlowTest, TabFollowsTheWritePermissionAndRatingIsAskedFirstThenByChance) {
    Write(false);
    page->ShowPanel(file.string(), false, "", Kind::photo);
    EXPECT_TRUE(page->panel->activeSelf());
    EXPECT_FALSE(page->successTab->activeSelf());
    EXPECT_TRUE(page->noPermissionTab->activeSelf());
    // The first page shown asks for a rating without drawing a chance, and even a denied
    // permission doesn't hold it back.
    EXPECT_EQ(Prefs::GetInt(SharingPageController::kRatingShownKey), 1);
    EXPECT_EQ(Prefs::GetInt(SharingPageController::kRatingAttemptsKey), 1);
    EXPECT_EQ(Calls("StoreReview", "RequestReview"), 1u);

    Write(true);
    engine::Random::InitState(7);
    // Starts at one because the page shown above has already counted an attempt.
    int expectedAttempts = 1, asked = 0;
    for (int i = 0; i < 20; ++i) {
        // Seeding, drawing and seeding again with the same number lets the test see the value the
        // page is about to draw. For i = 0 both use seed 100. This holds as long as ShowPanel
        // takes its rating draw before any other random value.
        engine::Random::InitState(100 + i);
        const bool ask = engine::Random::value() > SharingPageController::kRatingChance;
        engine::Random::InitState(100 + i);
        page->ShowPanel(file.string(), false, "", Kind::photo);
        EXPECT_TRUE(page->successTab->activeSelf());
        expectedAttempts += ask;
        asked += ask;
    }
    EXPECT_EQ(Prefs::GetInt(SharingPageController::kRatingAttemptsKey), expectedAttempts);
    // Both bounds are needed: if all twenty seeds gave the same answer, the loop would say nothing
    // about the chance.
    EXPECT_GT(asked, 0);
    EXPECT_LT(asked, 20);
}

TEST_F(SharingFlowTest, SettingsTripSavesStateAndGrantOnReturnRetriesTheSave) {
    Write(false);
    page->ShowPanel(file.string(), false, "", Kind::gif);
    android::AndroidSettings settings;
    // The simulated visit to the settings lasts two frames and grants the permission on the way
    // back. It is configured before OpenSettings starts the visit.
    settings.settingsVisit.returnAfterFrames = 2;
    settings.settingsVisit.grant = permissions::kWriteExternalStorage;
    android::AndroidDevice::Configure(settings);
    noPermission->OpenSettings();
    // The keys are checked before any frame runs, since the state must be stored before the app
    // goes to the background and might be ended there.
    EXPECT_EQ(Prefs::GetString("PPSavedState"), "SaveToGallery");
    EXPECT_EQ(Prefs::GetString("PPSavedStateParam"), file.string());
    EXPECT_EQ(Prefs::GetString("PPSavedStateParam2"), "gif");
    // Five frames cover the two of the visit and leave some for the page to notice the grant and
    // retry the save.
    Frames(5);
    EXPECT_FALSE(Prefs::HasKey("PPSavedState"));
    EXPECT_TRUE(std::filesystem::is_regular_file(Saved()));
    EXPECT_TRUE(page->successTab->activeSelf());
    EXPECT_FALSE(page->noPermissionTab->activeSelf());
}

TEST_F(SharingFlowTest, FailedSaveAndRefusedHandOverShowErrorsAndKeepThePage) {
    page->ShowPanel((root() / "gone.jpg").string(), false, "", Kind::photo);
    // Hidden by hand, so that the later check can tell whether the failed retry showed the success
    // tab again.
    page->successTab->SetActive(false);
    page->RetrySavingToGalery();
    EXPECT_EQ(errors, (std::vector<std::string>{SharingPageController::kSaveFailed}));
    EXPECT_FALSE(page->successTab->activeSelf());

    android::AndroidSettings settings;
    // With the companion installed, the missing file is what gets the handover refused; the same
    // call with a real file succeeds below and closes the page.
    settings.companion.installed = true;
    android::AndroidDevice::Configure(settings);
    page->ShareToVelmorant((root() / "gone.jpg").string(), "");
    EXPECT_EQ(errors.back(), SharingPageController::kHandOverFailed);
    EXPECT_TRUE(page->panel->activeSelf());
    page->ShareToVelmorant(file.string(), "");
    EXPECT_FALSE(page->panel->activeSelf());
}

TEST_F(SharingFlowTest, ResumeSavesToTheGalleryOnceAndRefusesAMissingFile) {
    struct Case {
        std::string state, path, kind;
        bool saved, error;
    };
    // One case saves. An unsuitable kind ("mp4"), an empty path and an unknown state are passed
    // over silently, while a missing file and a folder in place of a file raise an error.
    for (const auto& c : {Case{"SaveToGallery", file.string(), "photo", true, false},
                          Case{"SaveToGallery", file.string(), "mp4", false, false},
                          Case{"SaveToGallery", "", "photo", false, false},
                          Case{"SaveToGallery", (root() / "gone.jpg").string(), "photo", false, true},
                          Case{"SaveToGallery", (root() / "export").string(), "photo", false, true},
                          Case{"Unknown", file.string(), "photo", false, false}}) {
        SCOPED_TRACE(c.state + " " + c.path + " " + c.kind);
        // The saved copy, the errors and the open page of the previous case would otherwise be
        // taken for results of this one.
        std::filesystem::remove(Saved());
        errors.clear();
        page->HidePanel();
        StateLoader::SaveState(c.state, c.path, c.kind);
        StateLoader::CheckSavedStates();
        EXPECT_EQ(std::filesystem::exists(Saved()), c.saved);
        EXPECT_EQ(page->panel->activeSelf(), c.saved);
        EXPECT_EQ(!errors.empty(), c.error);
        // The keys go in every case, refused ones included, so a state that can't be resumed isn't
        // tried again at the next check.
        for (const char* key : {"PPSavedState", "PPSavedStateParam", "PPSavedStateParam2"}) EXPECT_FALSE(Prefs::HasKey(key));
    }
}
