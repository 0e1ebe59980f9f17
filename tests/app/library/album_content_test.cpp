// An album's items: a tap uses the item on the camera screen by its kind, the item toolbar edits
// (through the info form) and deletes, and cells drop answers for items they no longer show.

#include "app/library/account_side_fixture.h"
#include "backend/sticker_loading_tool.h"
#include "engine/core/log.h"
#include "engine/gui/input_field.h"
#include "backend/records/recording_content.h"
#include "maskbuilder/ui/msak_tag.h"
#include "hub/complex_recording_controller.h"
#include "shell/modes/mode_controller.h"
#include "platform/android/android_call_log.h"
#include "platform/android/phone_services.h"
#include "platform/android/short_links.h"
#include "backend/analytics/facebook_initializer.h"
#include "shell/links/firebase_services_controll.h"

using ::testing::ElementsAre;
using devservice::Fault;
using namespace library_testing;

namespace {

// Album 5 holds one item of each kind that a tap treats differently: a model, a mask and a photo.
// Avatar part 74 is known to the service but belongs to no album.
class AlbumContentTest : public AccountSideTest {
protected:
    void SetUp() override {
        AccountSideTest::SetUp();
        routes.PutFile("p.png", backend_testing::PngBytes(8, 4), "image/png");
        // Three tags in a known order, so that the form's reversed order can be seen.
        routes.AddMedia({.id = 71, .title = "Fox", .type = "media_3d", .tags = {"a", "b", "c"}, .preview = "p.png"});
        routes.AddMedia({.id = 72, .title = "Cat mask", .type = "mask", .preview = "p.png"});
        routes.AddMedia({.id = 73, .title = "Beach", .type = "image", .preview = "p.png"});
        routes.AddAvatar({.id = 74, .title = "Hair", .componentType = "hair"});
        routes.AddAlbum({.id = 5, .title = "Trips", .items = {71, 72, 73}});
    }

    // Goes the way a user does, from the album list to a tap on the album, and returns when all
    // three items have cells. Tests that delete or count items start from this state.
    void OpenAlbum() {
        OpenAccountPanel();
        ASSERT_TRUE(StepUntil([&] { return CellOf(5) != nullptr; }));
        CellOf(5)->mainButton->onClick.Raise();
        ASSERT_TRUE(content->gameObject().activeSelf());
        ASSERT_TRUE(StepUntil([&] { return ItemCells().size() == 3; }));
        Frames(2);  // the cells' Start binds their toolbar buttons
    }
    Object3DUIExtended* ItemCell(int64_t id) const {
        for (auto* cell : ItemCells())
            if (cell->id() == id) return cell;
        return nullptr;
    }
    // Carries just an id and a type, for handing an item to the panel without a cell.
    Backend::BaseContent Item(int64_t id, const std::string& type) const {
        Backend::BaseContent item;
        item.id = id;
        item.type = type;
        return item;
    }
};

TEST_F(AlbumContentTest, ATappedItemGoesToItsConsumerAndThePanelsClose) {
    std::vector<std::string> events;
    ModeController::ExternalOpenRecordingPanel.Create().Add(
        [&](bool front, bool ar, bool clear, bool force) {
            // Only flags that are set add a word, so the expected text also proves that the others
            // were off: "open front ar forced" means clear was false.
            events.push_back(std::string("open ") + (front ? "front" : "rear") + (ar ? " ar" : "") +
                             (clear ? " clear" : "") + (force ? " forced" : ""));
        });
    // The returned listener refers to the local event list but copies the pointer to the word,
    // which is a literal and outlives the call.
    auto record = [&](const char* what) {
        return [&events, what](const RecordingContent& c) {
            events.push_back(std::string(what) + " " + c.id + (c.previewImage ? " with preview" : ""));
        };
    };
    ComplexRecordingController::MaskSelectedForSpawn->Add(record("mask"));
    ComplexRecordingController::ModelSelectedForSpawn->Add(record("model"));
    ComplexRecordingController::AvatarHairSelected->Add(record("hair"));
    ComplexRecordingController::AvatarHeadSelected->Add(record("head"));

    OpenAlbum();
    EXPECT_EQ(content->AlbumTitle->text(), "Trips");
    // A photo has no use on the camera screen: the user gets a notice, no event is raised and the
    // album stays open.
    ItemCell(73)->button->onClick.Raise();
    EXPECT_EQ(Shown(content->notification.get()), AlbumContentPanel::kNotUsableHere);
    EXPECT_TRUE(content->gameObject().activeSelf()) << "photos stay";

    ItemCell(72)->button->onClick.Raise();
    // The recording panel must be opened before the mask is handed over, and the list keeps that
    // order.
    EXPECT_THAT(events, ElementsAre("open front ar forced", "mask 72"));
    EXPECT_FALSE(content->gameObject().activeSelf());
    EXPECT_FALSE(panel->gameObject().activeSelf());

    events.clear();
    account->TryShowAccountPaneloRSignin();
    ASSERT_TRUE(StepUntil([&] { return CellOf(5) != nullptr; }));
    CellOf(5)->mainButton->onClick.Raise();
    ASSERT_TRUE(StepUntil([&] { return ItemCell(71) != nullptr; }));
    ItemCell(71)->button->onClick.Raise();
    // Just one event: a model does not ask for the recording panel to be opened, as a mask does.
    EXPECT_THAT(events, ElementsAre("model 71")) << "a model never downloaded has no preview";

    // An avatar part is fetched first; hair raises nothing, and the panels close.
    events.clear();
    account->TryShowAccountPaneloRSignin();
    content->gameObject().SetActive(true);
    // Called directly because item 74 has no cell in the album. The panel is still open right
    // after the call and closes once the fetch has been answered.
    content->StickerSelected(Item(74, "Avatar"));
    EXPECT_TRUE(panel->gameObject().activeSelf());
    ASSERT_TRUE(StepUntil([&] { return !panel->gameObject().activeSelf(); }));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(RequestsTo("/api/avatar/74").size(), 1u);
}

TEST_F(AlbumContentTest, EditingShowsTheTagsNewestFirstSendsThemAndRestoresARefusedEdit) {
    OpenAlbum();
    ItemCell(71)->toolbarB->onClick.Raise();
    ASSERT_TRUE(items->toolbarPanel->activeSelf());
    items->EditButton->onClick.Raise();
    EXPECT_FALSE(items->toolbarPanel->activeSelf());
    ASSERT_TRUE(form->gameObject().activeSelf());
    EXPECT_EQ(form->tileIF->text(), "Fox");
    // The service lists a, b, c; the form turns them round, and the request further down sends
    // them in the form's order.
    EXPECT_THAT(form->TagTexts(), ElementsAre("c", "b", "a"));
    EXPECT_TRUE(form->moreButton->gameObject().activeSelf());
    form->tileIF->SetText("Red fox");
    form->saveBtn->onClick.Raise();
    ASSERT_TRUE(StepUntil([&] { return !Shown(items->sucessNotfication.get()).empty(); }));
    EXPECT_EQ(Shown(items->sucessNotfication.get()), ContentItemToolbar::kChangesSaved);
    auto put = RequestsTo("/api/images/71");
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(put[0].method, "PUT");
    // The title is the first field of the form; the tags are picked out by name below because the
    // field name repeats once for each tag.
    EXPECT_EQ(put[0].form[0].value, "Red fox");
    std::vector<std::string> tags;
    for (const auto& f : put[0].form)
        if (f.name == "image[tags][]") tags.push_back(f.value);
    EXPECT_THAT(tags, ElementsAre("c", "b", "a")) << "in the shown order";
    EXPECT_EQ(items->currentContent.title, "Red fox");

    // The service refuses: the record goes back and the service's text shows.
    items->sucessNotfication->HidePanel();
    routes.SetFault("PUT", "api/images/*", Fault::StatusCode(422, R"({"title":"Title is too long"})", "application/json"));
    // No second tap on the cell is needed: the toolbar still holds the item from the first edit.
    items->EditButton->onClick.Raise();
    form->tileIF->SetText("Very red fox");
    form->saveBtn->onClick.Raise();
    ASSERT_TRUE(StepUntil([&] { return !Shown(items->sucessNotfication.get()).empty(); }));
    EXPECT_EQ(Shown(items->sucessNotfication.get()), "Title is too long");
    // Goes back to the last accepted title, not to the "Fox" the test began with.
    EXPECT_EQ(items->currentContent.title, "Red fox");
}

// A refused edit shows the service's error titles, or the platform's text when the body has none;
// the body itself is never shown or logged.
TEST_F(AlbumContentTest, ARefusedEditShowsTheErrorTitlesOrThePlatformTextNeverTheBody) {
    OpenAlbum();
    struct Case {
        std::string body;
        std::string shown;
    };
    // In the first body the titles are joined with a line break. In the second, errors is a plain
    // string with no titles in it, so the status line is shown. Both bodies carry an address that
    // must turn up neither on the screen nor in the log.
    for (const Case& c : std::vector<Case>{
             {R"({"errors":[{"title":"Title is taken"},{"title":"Too many tags"}],"email":"dev@example.org"})",
              "Title is taken\r\nToo many tags"},
             {R"({"errors":"dev@example.org"})", "HTTP/1.1 422 Unprocessable Entity"}}) {
        SCOPED_TRACE(c.shown);
        // A new capture for each case, so the count covers this refusal alone.
        engine::LogCapture log;
        routes.SetFault("PUT", "api/images/*", Fault::StatusCode(422, c.body, "application/json"));
        // The text of the previous case must be gone, or the wait below would end before the new
        // answer has come.
        items->sucessNotfication->HidePanel();
        ItemCell(71)->toolbarB->onClick.Raise();
        items->EditButton->onClick.Raise();
        form->tileIF->SetText("Very red fox");
        form->saveBtn->onClick.Raise();
        ASSERT_TRUE(StepUntil([&] { return !Shown(items->sucessNotfication.get()).empty(); }));
        EXPECT_EQ(Shown(items->sucessNotfication.get()), c.shown);
        // Both edits are refused, so the title is still the first one in each round.
        EXPECT_EQ(items->currentContent.title, "Fox");
        EXPECT_EQ(log.Count("dev@example.org"), 0);
    }
}

// The toolbar's share entry and the info form's copy entry hand the item to the link service, which
// counts the share once and asks for the item's short link.
TEST_F(AlbumContentTest, SharingAnItemAsksTheLinkServiceForItsShortLink) {
    auto& links = GameObject::Create("Links").AddComponent<FireBaseServicesControll>();
    int shared = 0;
    // Adds one for item 71 and nothing for any other id, so a share of the wrong item would leave
    // the count short.
    FacebookInitializer::LinkShared.Create().Add([&](const std::string& id) { shared += id == "71"; });
    OpenAlbum();
    // Collects the long links in the order they were requested, one for each call to the short
    // link service.
    auto asked = [] {
        std::vector<std::string> links;
        for (const auto& call : platform::android::AndroidCallLog::callsTo("ShortLinks", "GetShortLinkAsync"))
            for (const auto& [key, value] : call.fields)
                if (key == "longLink") links.push_back(value);
        return links;
    };
    ItemCell(71)->toolbarB->onClick.Raise();
    items->ShareLinkButton->onClick.Raise();
    EXPECT_FALSE(items->toolbarPanel->activeSelf());
    ItemCell(71)->toolbarB->onClick.Raise();
    items->EditButton->onClick.Raise();
    ASSERT_TRUE(form->gameObject().activeSelf());
    // The form's copy entry takes the same path as the toolbar's share entry: one more request and
    // one more counted share, which makes two of each.
    form->copyLinkB->onClick.Raise();
    EXPECT_FALSE(form->morePanel->activeSelf());
    const auto requests = asked();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& link : requests) EXPECT_THAT(link, ::testing::EndsWith("?image_id=71"));
    EXPECT_EQ(shared, 2);
    // First the answers have to be complete, then the frames let the application take them up and
    // fill the clipboard.
    platform::android::ShortLinks::JoinAnswers();
    Frames(2);
    // Searching backwards from position 0 can match at the start alone, so this tests the
    // beginning of the text.
    EXPECT_EQ(platform::android::Clipboard::text().rfind(links.cameraLinkDomain + "/", 0), 0u)
        << "models use the camera application's profile";
}

TEST_F(AlbumContentTest, DeletingAsksThenReloadsBothLists) {
    OpenAlbum();
    // Both counts are taken after the album has opened, so that the loads done on the way are left
    // out.
    const size_t albumLists = Count("GET", "/api/albums");
    const size_t itemPages = Count("GET", "/api/albums/5/images");
    ItemCell(73)->toolbarB->onClick.Raise();
    // The button merely brings up the question; nothing is deleted until Accept is called.
    items->DeleteButton->onClick.Raise();
    ASSERT_TRUE(items->delQPanel->gameObject().activeSelf());
    items->delQPanel->Accept();
    // The notification hides itself on the engine clock, so it is read as it shows.
    EXPECT_TRUE(StepUntil([&] { return Shown(items->sucessNotfication.get()) == "Beach successfuly deleted"; }));
    ASSERT_TRUE(StepUntil([&] {
        return ItemCells().size() == 2 && Count("GET", "/api/albums") > albumLists &&
               Count("GET", "/api/albums/5/images") > itemPages;
    }));
    // The wait above accepts any rise, so these exact counts are what rules out a second reload.
    EXPECT_EQ(Count("GET", "/api/albums"), albumLists + 1);
    EXPECT_EQ(Count("GET", "/api/albums/5/images"), itemPages + 1);
    // The reload starts again from the first page.
    EXPECT_EQ(RequestsTo("/api/albums/5/images").back().Query("page"), "1");
}

// A still preview is asked for at most four times; a cell reused for another item drops the first
// item's late answers, the video preview's included.
TEST_F(AlbumContentTest, PreviewsAreRetriedThreeTimesAndLateAnswersForAnotherItemAreDropped) {
    routes.PutFile("clip.mp4", TestClip(root(), "clip.mp4"), "video/mp4");
    routes.AddMedia({.id = 80, .title = "Broken", .type = "image", .preview = "missing.png"});
    routes.AddMedia({.id = 81, .title = "Clip", .type = "image", .preview = "clip.mp4", .animated = true,
                     .status = "active"});
    // Item 81 stays out of the album, so its video is first requested when the test gives it to a
    // cell by hand.
    routes.AddAlbum({.id = 6, .title = "Odd", .items = {80}});
    OpenAccountPanel();
    content->gameObject().SetActive(true);
    Backend::Album odd;
    odd.id = 6;
    content->ShowAlbumContent(odd);
    ASSERT_TRUE(StepUntil([&] { return ItemCell(80) != nullptr; }));
    // The cell has asked for its last try once its retries are spent and the service has seen it.
    ASSERT_TRUE(StepUntil([&] { return ItemCell(80)->retriesLeft == 0 && Count("GET", "/files/missing.png") >= 4; }));
    // One first try and three retries make four; the wait above would also let a fifth through,
    // hence the exact check.
    EXPECT_EQ(Count("GET", "/files/missing.png"), 4u);
    // With no picture to show, the cell goes on showing its loading sign.
    EXPECT_TRUE(ItemCell(80)->LoadingLogo->activeSelf());

    // The test keeps this one cell and gives it new items, as a grid does when it reuses cells.
    Object3DUIExtended* cell = ItemCell(80);
    Backend::BaseContent clip;
    clip.id = 81;
    clip.type = "image";
    // The clip is marked animated and active and has an mp4 version, so its preview is a video and
    // not a still.
    clip.image.animated = true;
    clip.image.status = "active";
    clip.image.versions.fixed_large.mp4 = routes.FileUrl("clip.mp4");
    Backend::BaseContent still;
    still.id = 73;
    still.type = "image";
    still.image.versions.fixed_height_small.url = routes.FileUrl("p.png");
    // The still's preview is cached, so it shows before the clip's video has downloaded.
    auto* tool = StickerLoadingTool::Instance();
    Backend::Sticker asSticker;
    // Copies the shared part of the item into the sticker, which is the type the loading tool
    // needs to work out a directory.
    static_cast<Backend::BaseContent&>(asSticker) = still;
    backend_testing::WriteText(tool->GetStickerDirectoryBySticker(asSticker) / StickerLoadingTool::kPreviewPng,
                               backend_testing::PngBytes(8, 4));
    static_cast<Backend::BaseContent&>(asSticker) = clip;
    const auto clipVideo = tool->GetStickerDirectoryBySticker(asSticker) / StickerLoadingTool::kPreviewMp4;
    // The two calls follow each other with no frame between them, so the video is requested for
    // the clip and can only arrive when the cell already shows the still.
    cell->InitSticker(clip, odd, nullptr);
    cell->InitSticker(still, odd, nullptr);
    ASSERT_TRUE(StepUntil([&] { return cell->shownTexture() != nullptr; }));
    // Waits for the video file itself, so the late answer has really come; without this the check
    // below could pass just because nothing had arrived yet.
    ASSERT_TRUE(StepUntil([&] { return std::filesystem::exists(clipVideo); }));
    // Time for the finished download to reach the cell, if it were going to.
    Frames(10);
    EXPECT_EQ(cell->players().video(), nullptr) << "the first item's video never reaches the reused cell";
    EXPECT_EQ(cell->id(), 73);
}

}  // namespace
