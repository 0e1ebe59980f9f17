// The camera screen reports uploads that finish while it is up: the first running upload is
// listened to once whatever the mode switches, its success shows the message, records the item
// as recently used and reports it to analytics once; a failed upload hides no later one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/backend/backend_fixture.h"
#include "app/backend/sample_packages.h"
#include "backend/endpoint/sticker_loading_data.h"
#include "backend/uploads/object_uploading_handler.h"
#include "engine/data/prefs.h"
#include "engine/gui/text.h"
#include "library/object_controller.h"
#include "backend/analytics/facebook_initializer.h"
#include "shell/modes/mode_controller.h"
#include "ui/popups/error_message_controller.h"

using namespace Backend;
using engine::GameObject;
namespace fs = std::filesystem;

namespace {

// Holds a ModeController with its two message popups, plus a list of what the analytics event
// reported. SetUp steps no frame after creating the hub, so each test body decides what happens
// before the hub's first frame.
class ModeHubUploadsTest : public backend_testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        routes.SetToken("tok-1");
        // The routes and the loading data are given the same token, so the client's requests carry
        // the one the routes were told to expect.
        Sticker3D::StickerLoadingData::SetAuthToken("tok-1");
        backend_testing::Packages packages(root() / "packages");
        backend_testing::WriteText(zip, packages.Mask());
        backend_testing::WriteText(preview, backend_testing::PngBytes(8, 8));
        hub = &GameObject::Create("ModeController").AddComponent<ModeController>();
        GameObject::Create("ObjectController").AddComponent<ObjectController>();
        // Both popups are wired before the first frame runs, so the hub has somewhere to show a
        // result however early an upload ends.
        hub->sucessUploadPanel = &Popup("Success");
        hub->errorUploading = &Popup("Failure");
        // Keeps just the kind and the id of each report; the access type and the float are
        // dropped. The size of the list is what proves that an upload was reported once.
        FacebookInitializer::FB_MediaUploaded.Create().Add(
            [this](FacebookInitializer::UploadMediaType type, FacebookInitializer::UploadMediaAccessType,
                   const std::string& id, float) { reported.emplace_back(type, id); });
    }

    // Builds a popup with its text as a child object and leaves it inactive, so a popup found
    // active later was opened by the hub.
    ErrorMessageController& Popup(const char* name) {
        auto& go = GameObject::Create(name);
        auto& popup = go.AddComponent<ErrorMessageController>();
        popup.message = &GameObject::Create(std::string(name) + "Text", &go.transform()).AddComponent<engine::Text>();
        go.SetActive(false);
        return popup;
    }
    // The marker "<hidden>" takes the place of the text while the popup is closed, so a failed
    // comparison tells a popup that never opened from one with the wrong words.
    std::string Shown(const ErrorMessageController* popup) {
        return popup->gameObject().activeSelf() ? popup->message->text() : std::string("<hidden>");
    }
    // Starts a mask upload from the two files written in SetUp and returns its handler. Tests poll
    // that handler for the end of the upload, while the hub has to find the upload by itself.
    ObjectUploadingHandler* StartMask(const std::string& title) {
        return ObjectUploadingHandler::CreateInstance(Media3dUploadData(
            zip.string(), preview.string(), title, false, 0, AlbumsConroller::contentType::mask, {}, false, true,
            false, false, false));
    }
    // Alternates the first argument, starting with true: four switches pass true, false, true,
    // false. Each one gives the hub another chance to listen to a running upload.
    void SwitchModes(int times) {
        for (int i = 0; i < times; ++i) hub->OpenRecordingPanel(i % 2 == 0, false, false, true);
    }

    // These initialisers call root() while the fixture is being constructed, so the base class
    // must provide the folder before its own SetUp runs.
    fs::path zip = root() / "up" / "mask.zip";
    fs::path preview = root() / "up" / "preview.png";
    ModeController* hub = nullptr;
    std::vector<std::pair<FacebookInitializer::UploadMediaType, std::string>> reported;
};

TEST_F(ModeHubUploadsTest, AnUploadIsReportedOnceWhateverTheModeSwitches) {
    auto* upload = StartMask("Title");
    SwitchModes(4);
    // Waits for either outcome, so a failed upload ends the wait at once and the next assertion
    // prints its message instead of a timeout.
    ASSERT_TRUE(StepUntil([&] { return upload->IsFinished() || upload->IsError(); }));
    ASSERT_TRUE(upload->IsFinished()) << upload->ErrorMessage();
    // Two switches after the end, with frames to act on them, would bring out a second report of
    // the finished upload.
    SwitchModes(2);
    Frames(3);
    EXPECT_EQ(Shown(hub->sucessUploadPanel.get()), "Mask \"Title\" Uploaded to \"Masks - Private\" Album");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].first, FacebookInitializer::UploadMediaType::Mask);
    ASSERT_TRUE(ObjectController::instance);
    const auto& masks = ObjectController::instance->LastUsedMasks;
    ASSERT_EQ(masks.size(), 1u);
    // The service chooses the id, so the test compares the recently used item with the reported id
    // rather than with a fixed value.
    EXPECT_EQ(masks[0]->id, reported[0].second);
    EXPECT_EQ(masks[0]->contentType, RecordingContentType::Mask);
    // Looks for the id inside the stored string, so the test doesn't depend on how the list is
    // written to the preferences.
    EXPECT_THAT(engine::Prefs::GetString("LastUsedMasks"), ::testing::HasSubstr(reported[0].second));
}

// As when a scene starts an upload and then loads the camera screen: no mode switch follows.
TEST_F(ModeHubUploadsTest, AnUploadBegunBeforeTheHubStartsIsReported) {
    // The upload starts before any frame has run. The hub's start then happens while StepUntil is
    // stepping, and it must pick up the running upload there.
    auto* upload = StartMask("Title");
    ASSERT_TRUE(StepUntil([&] { return upload->IsFinished() || upload->IsError(); }));
    ASSERT_TRUE(upload->IsFinished()) << upload->ErrorMessage();
    Frames(2);
    EXPECT_EQ(Shown(hub->sucessUploadPanel.get()), "Mask \"Title\" Uploaded to \"Masks - Private\" Album");
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(ModeHubUploadsTest, AFailedUploadHidesNoLaterOne) {
    // The fault makes the service answer the media request with status 500, so the first upload
    // ends in IsError and opens the other popup.
    routes.SetFault("POST", "api/media", devservice::Fault::StatusCode(500, "down"));
    auto* failed = StartMask("First");
    SwitchModes(1);
    ASSERT_TRUE(StepUntil([&] { return failed->IsError(); }));
    EXPECT_EQ(Shown(hub->errorUploading.get()), "Error\nUpload failed");
    // An empty fault restores normal answers. The violations noted during the failed request are
    // cleared with it, so they don't count against the second upload.
    routes.SetFault("POST", "api/media", {});
    routes.ClearViolations();

    auto* later = StartMask("Second");
    SwitchModes(1);
    ASSERT_TRUE(StepUntil([&] { return later->IsFinished() || later->IsError(); }));
    ASSERT_TRUE(later->IsFinished()) << later->ErrorMessage();
    Frames(2);
    EXPECT_EQ(Shown(hub->sucessUploadPanel.get()), "Mask \"Second\" Uploaded to \"Masks - Private\" Album");
    // One report after two uploads: the failed one must not reach analytics.
    EXPECT_EQ(reported.size(), 1u);
}

// UploadMessage is static and works from the response alone, so no fixture is needed. The table
// shows that the type is matched whatever its case ("MASK" gives "Mask"), that "avatar" gets a
// message without a kind word, and that "image" gives an empty message.
TEST(UploadMessage, NamesTheKindTitleAndAlbum) {
    Object3d::UploadObjectSuccessResponse response;
    response.Title = "Fox";
    response.Album = Object3d::Album{};
    response.Album->Title = "3D Models";
    for (auto [type, message] : std::vector<std::pair<std::string, std::string>>{
             {"media_3d", "Model \"Fox\" Uploaded to \"3D Models\" Album"},
             {"MASK", "Mask \"Fox\" Uploaded to \"3D Models\" Album"},
             {"avatar", "\"Fox\" Uploaded to \"3D Models\" Album"},
             {"image", ""}}) {
        response.Type = type;
        EXPECT_EQ(ModeController::UploadMessage(response), message) << type;
    }
    response.Type = "mask";
    // Without an album the message is still built, with empty quotes where the title would be.
    response.Album.reset();
    EXPECT_EQ(ModeController::UploadMessage(response), "Mask \"Fox\" Uploaded to \"\" Album") << "no album: empty title";
}

}  // namespace
