// Saving a captured file into an album from the sharing page: the picker (first page, no "recent"
// album, the tip once), the item info form (title, hashtags, the album's public mark) and the upload
// into the chosen album with its progress in the header; and the file checks before anything is read.

#include "app/library/account_side_fixture.h"
#include "app/scenes/album_objects.h"
#include "account/account_activation_panel.h"
#include "account/sign_in_switch.h"
#include "engine/anim/animator.h"
#include "engine/data/paths.h"
#include "engine/gui/input_field.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/selectable.h"
#include "engine/gui/toggle.h"
#include "library/album_picker_parser.h"
#include "library/album_save_tips.h"
#include "library/picking_panel_header_controller.h"
#include "library/upload_file_check.h"
#include "maskbuilder/ui/msak_tag.h"
#include "shell/sharing/sharing_page_controller.h"

using ::testing::ElementsAre;
using devservice::Fault;
using Kind = FacebookInitializer::CreatedFileTypes;
using namespace library_testing;
namespace fs = std::filesystem;

namespace {

// Puts the sharing page and the album picker on top of the account side of the base fixture, which
// supplies the form, the account, its panel and the served routes. The pieces are wired by hand as
// one chain: the page opens the picker, a click on a cell opens the form, and a finished save ends
// in the page's notification.
class SaveToAlbumTest : public AccountSideTest {
protected:
    void SetUp() override {
        AccountSideTest::SetUp();
        auto& canvas = engine::CreateUIObject("UploadCanvas");
        canvas.AddComponent<engine::Canvas>();
        pickerPanel = &engine::CreateUIObject("AlbumPicker", &canvas.transform());
        // The panel and the album list stay inactive while the picker is added and its references
        // are set, so nothing of it shows before the wiring is complete.
        pickerPanel->SetActive(false);
        auto& albums = engine::CreateUIObject("Albums", &pickerPanel->transform());
        albums.SetActive(false);
        picker = &albums.AddComponent<AlbumPickerParser>();
        picker->AlbumPickingPanel = pickerPanel;
        picker->poolableGrid = &app::scenes::BuildAlbumGrid(albums, false);
        picker->aControll = account;
        picker->accountActivationpanel = panel->activationPanel;
        picker->accountPanel = &panel->gameObject();
        picker->contentEditor = form;

        page = &GameObject::Create("SharingPage").AddComponent<SharingPageController>();
        page->panel = &GameObject::Create("SharingPanel");
        page->panel->SetActive(false);
        page->albumPicker = picker;
        page->siSwitch = account->siSwitch;
        page->aControll = account;
        page->notification = &Notice();
        // Passing true also finds inactive objects. The header belongs to the account panel, which
        // the upload test switches on only just before saving.
        header = GameObject::FindObjectOfType<PickingPanelHeaderController>(true);

        // Each title has a part in the picker test: "Recent" must be left out, "Recently" must
        // stay, so the match is on the whole title and not its beginning, and "Later page" lies
        // past the first page. Only album 5 is published, which decides between "Publish" and
        // "Save".
        routes.AddAlbum({.id = 4, .title = "Recent"});
        routes.AddAlbum({.id = 5, .title = "Trips", .published = true});
        routes.AddAlbum({.id = 6, .title = "Recently"});
        routes.AddAlbum({.id = 7, .title = "Later page"});
        // The unequal sides show whether the upload takes its size from the file and keeps width
        // and height apart: the attachment request must carry 12 and 20.
        backend_testing::WriteText(photo, backend_testing::PngBytes(12, 20));
    }

    // Starts hidden, so the tests can take its becoming active as the sign that an upload has
    // succeeded.
    ErrorMessageController& Notice() {
        auto& go = GameObject::Create("Uploaded");
        auto& popup = go.AddComponent<ErrorMessageController>();
        popup.message = &GameObject::Create("Message", &go.transform()).AddComponent<engine::Text>();
        popup.message->SetText("Added to your album");
        go.SetActive(false);
        return popup;
    }

    // Reads what the cells hold now. Cells without an index or album are skipped, and so are cells
    // of grids outside the picker. The search promises no order, so the pairs are sorted by data
    // index to give the titles in list order.
    std::vector<std::string> PickerTitles() const {
        std::vector<std::pair<int, std::string>> found;
        for (auto* cell : GameObject::FindObjectsOfType<AlbumPUI>())
            if (cell->dataIndex >= 0 && cell->currentAlbum() && cell->transform().IsChildOf(picker->transform()))
                found.emplace_back(cell->dataIndex, cell->currentAlbum()->title);
        std::sort(found.begin(), found.end());
        std::vector<std::string> titles;
        for (auto& [i, t] : found) titles.push_back(t);
        return titles;
    }
    // Returns null until a cell has been filled with the album, so callers wait for it first. Look
    // the cell up again after scrolling or refilling instead of keeping the pointer, since the
    // grid reuses its cells.
    AlbumPUI* PickerCell(const std::string& title) const {
        for (auto* cell : GameObject::FindObjectsOfType<AlbumPUI>())
            if (cell->dataIndex >= 0 && cell->currentAlbum() && cell->currentAlbum()->title == title &&
                cell->transform().IsChildOf(picker->transform()))
                return cell;
        return nullptr;
    }

    // From the sharing page to the open form for the album.
    void OpenForm(const std::string& album) {
        page->ShowPanel(photo.string(), false, "", Kind::photo);
        page->TryOpenAlbumPicker();
        ASSERT_TRUE(StepUntil([&] { return PickerCell(album) != nullptr; }));
        PickerCell(album)->mainButton->onClick.Raise();
        ASSERT_TRUE(form->gameObject().activeSelf());
    }
    // Goes through the field and its button, so trimming, duplicates and the limit are handled by
    // the form itself.
    void AddTag(const std::string& text) {
        form->newHashTagIF->SetText(text);
        form->addHashTag->onClick.Raise();
    }

    GameObject* pickerPanel = nullptr;
    AlbumPickerParser* picker = nullptr;
    SharingPageController* page = nullptr;
    PickingPanelHeaderController* header = nullptr;
    // Lies in one of the app's own folders, as the upload check demands. The name without its
    // extension becomes the default title in the form.
    fs::path photo = root() / "persistent" / "VelmorantOstrel_2024_05_01.png";
};

// Keeps the order and the repeats of the form fields, so a list of tags appears as one name per
// tag.
std::vector<std::string> Names(const devservice::Request& r) {
    std::vector<std::string> names;
    for (const auto& f : r.form) names.push_back(f.name);
    return names;
}

TEST_F(SaveToAlbumTest, ThePickerListsTheFirstPageWithoutRecentAndShowsTheTipOnce) {
    SignIn();
    page->ShowPanel(photo.string(), false, "", Kind::photo);
    page->TryOpenAlbumPicker();
    ASSERT_TRUE(StepUntil([&] { return PickerTitles().size() == 2; }));
    EXPECT_THAT(PickerTitles(), ElementsAre("Trips", "Recently"));
    auto* tips = AlbumSaveTips::Instance.get().get();
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->emc->gameObject().activeSelf()) << "the tip shows the first time";
    EXPECT_GT(tips->timeLeft, 0);
    EXPECT_TRUE(PickerCell("Trips")->blinkAnimator->lastBool.second) << "cells filled while the tip runs blink";
    // Half a second more gives an unwanted request for the next page time to reach the service
    // before the log is read.
    Frames(30);
    for (const auto& r : service.requests())
        if (!r.Query("page").empty()) EXPECT_EQ(r.Query("page"), "1") << r.path << ": the picker never asks for page 2";

    // Turns seconds into frames at 60 a second; the five extra frames carry timeLeft below zero
    // instead of leaving it at the edge.
    Frames(static_cast<int>(AlbumSaveTips::kBlinkSeconds * 60) + 5);
    EXPECT_LT(tips->timeLeft, 0);
    EXPECT_FALSE(PickerCell("Trips")->blinkAnimator->lastBool.second) << "the blinking stopped";
    // Both are closed by hand, so what follows is a true second opening and a tip still visible
    // from the first cannot be mistaken for a new one.
    tips->emc->HidePanel();
    picker->HidePanel();
    page->TryOpenAlbumPicker();
    Frames(3);
    EXPECT_FALSE(tips->emc->gameObject().activeSelf()) << "once per installation";
}

TEST_F(SaveToAlbumTest, SavingUploadsIntoTheAlbumWithTagsAndShowsProgressInTheHeader) {
    SignIn();
    OpenForm("Trips");
    EXPECT_EQ(form->tileIF->text(), "VelmorantOstrel_2024_05_01");
    EXPECT_EQ(form->saveButtonLable->text(), "Publish");
    EXPECT_TRUE(form->RedistributeToggle->gameObject().activeSelf());
    EXPECT_EQ(form->ItemStatusText->text(), "VelmorantOstrel_2024_05_01 Free");
    ASSERT_TRUE(StepUntil([&] { return form->shownPreview() != nullptr; }));
    EXPECT_FALSE(form->LoadingLogo->activeSelf());

    // Traced: "sea", then "sun" without its spaces in front of it; the second "sea" is dropped and
    // does not move the first; "sand", "surf" and "wind" fill the five places, and "sixth" is
    // refused.
    for (const char* tag : {"sea", " sun ", "sea", "sand", "surf", "wind", "sixth"}) AddTag(tag);
    EXPECT_THAT(form->TagTexts(), ElementsAre("wind", "surf", "sand", "sun", "sea")) << "newest first, trimmed, once";
    EXPECT_FALSE(form->newHashTagIF->interactable()) << "five at most";
    // The front tag is the newest, "wind". Removing it frees one place and opens the field again,
    // so "sixth" now goes in at the front.
    form->tags().front()->Delete();
    EXPECT_TRUE(form->newHashTagIF->interactable());
    AddTag("sixth");
    EXPECT_THAT(form->TagTexts(), ElementsAre("sixth", "surf", "sand", "sun", "sea"));

    panel->gameObject().SetActive(true);  // the header's panel
    form->saveBtn->onClick.Raise();
    ASSERT_TRUE(StepUntil([&] { return !form->gameObject().activeSelf(); }));
    EXPECT_FALSE(page->panel->activeSelf()) << "the page and the picker close when the upload starts";
    EXPECT_FALSE(pickerPanel->activeSelf());
    // Progress is a passing state, so it has to be caught before waiting for the notification; in
    // the other order the header would already be back to normal.
    ASSERT_TRUE(StepUntil([&] { return header->uploadingPanel->activeSelf(); }));
    ASSERT_TRUE(StepUntil([&] { return page->notification->gameObject().activeSelf(); }));
    EXPECT_FALSE(header->uploadingPanel->activeSelf()) << "back to its own content once done";

    // The body is percent-encoded: %5B and %5D are the square brackets and %2F is the slash of
    // image/png.
    auto link = RequestsTo("/api/attachments");
    ASSERT_EQ(link.size(), 1u);
    EXPECT_EQ(link[0].body,
              "attachment%5Bcontent_type%5D=image%2Fpng&attachment%5Bwidth%5D=12&attachment%5Bheight%5D=20"
              "&attachment%5Breference%5D=image")
        << "the size comes from the file";
    auto image = RequestsTo("/api/images");
    ASSERT_EQ(image.size(), 1u);
    // The order matters below, where fields are read by position: 4 is the album id, 5 the
    // redistribution mark and 6 the first of the five tags.
    EXPECT_THAT(Names(image[0]),
                ElementsAre("image[title]", "image[attachment_id]", "image[for_sale]", "image[price]", "image[album_id]",
                            "image[allow_publish]", "image[tags][]", "image[tags][]", "image[tags][]", "image[tags][]",
                            "image[tags][]"));
    EXPECT_EQ(image[0].form[4].value, "5");
    EXPECT_EQ(image[0].form[5].value, "true") << "a public album allows redistribution by default";
    EXPECT_EQ(image[0].form[6].value, "sixth");
    // Looks at the service's own album, so the item has really arrived there and was not merely
    // sent.
    EXPECT_EQ(routes.album(5)->items.size(), 1u);
}

TEST_F(SaveToAlbumTest, AnUnpublishedAlbumSavesPrivatelyAndTheSwitchFollowsItsValue) {
    SignIn();
    OpenForm("Recently");
    EXPECT_EQ(form->saveButtonLable->text(), "Save");
    EXPECT_FALSE(form->RedistributeToggle->gameObject().activeSelf());
    EXPECT_FALSE(form->RedistributeToggle->isOn());
    EXPECT_EQ(form->ItemStatusText->text(), "VelmorantOstrel_2024_05_01 Private");
    // The low end of the switch is public and the high end private; the change lies somewhere
    // between 0.2 and 0.7. Label and visible part must follow each time, and the last position is
    // what gets saved.
    form->publicPrivateSwitch->SetValue(0.2f);
    EXPECT_EQ(form->saveButtonLable->text(), "Publish");
    EXPECT_TRUE(form->publicPart->activeSelf());
    form->publicPrivateSwitch->SetValue(0.7f);
    EXPECT_EQ(form->saveButtonLable->text(), "Save");
    EXPECT_TRUE(form->privatePart->activeSelf());
    form->saveBtn->onClick.Raise();
    ASSERT_TRUE(StepUntil([&] { return page->notification->gameObject().activeSelf(); }));
    EXPECT_EQ(RequestsTo("/api/images").at(0).form[5].value, "false");
}

TEST_F(SaveToAlbumTest, SaveChecksTitleSignInAndActivationAndReportsAFailedUpload) {
    SignIn();
    OpenForm("Trips");
    // A title of nothing but spaces counts as missing. The notice is up right after the click,
    // with no frame stepped.
    form->tileIF->SetText("  ");
    form->saveBtn->onClick.Raise();
    EXPECT_TRUE(form->titleMissingN->gameObject().activeSelf());
    form->tileIF->SetText("Beach");

    // "Active" in any case counts.
    devservice::Account capital;
    capital.status = "Active";
    routes.SetAccount(capital);
    // Only the image request fails. The attachment before it still succeeds, so the error comes
    // from the last step of the upload.
    routes.SetFault("POST", "api/images", Fault::StatusCode(500, "storage down"));
    form->saveBtn->onClick.Raise();
    ASSERT_TRUE(StepUntil([&] { return !Shown(form->errorMessage.get()).empty(); }));
    EXPECT_FALSE(form->activateAccount->activeSelf());
    EXPECT_FALSE(page->notification->gameObject().activeSelf());

    devservice::Account pending;
    pending.status = "pending";
    // The status changes on the service while the user stays signed in, so the activation prompt
    // shows that the app has fetched it anew.
    routes.SetAccount(pending);
    OpenForm("Trips");
    form->saveBtn->onClick.Raise();
    ASSERT_TRUE(StepUntil([&] { return form->activateAccount->activeSelf(); }));
    // The one request is the failed upload from above; the refused save adds none.
    EXPECT_EQ(RequestsTo("/api/images").size(), 1u) << "nothing saved for an inactive account";

    account->Logout();
    // The form is shown directly because only the save button's own sign-in check is wanted here,
    // without the page and the picker.
    form->gameObject().SetActive(true);
    form->saveBtn->onClick.Raise();
    EXPECT_TRUE(account->siSwitch->switchPanel->activeSelf());
    EXPECT_EQ(account->siSwitch->tmpMessage, EditContentInfoPanel::kSignInMessage);
}

TEST_F(SaveToAlbumTest, OnlyRegularFilesOfTheAppsFoldersWithAKnownExtensionMayBeUploaded) {
    const fs::path outside = testing_support::MakeTempFolder("outside") / "photo.png";
    backend_testing::WriteText(outside, backend_testing::PngBytes(4, 4));
    const fs::path link = persistent() / "link.png";
    // The link has an allowed name in an allowed folder, but its target lies outside, so judging
    // by the link's own path would let it through.
    fs::create_symlink(outside, link);
    // The extension is in capitals and the content is no picture: the path check ignores case and
    // does not look into the file.
    backend_testing::WriteText(root() / "cache" / "tempdata" / "a.JPG", "x");
    backend_testing::WriteText(persistent() / "notes.txt", "x");
    // A folder with a picture's name passes on its extension and must fail for not being a regular
    // file.
    fs::create_directories(persistent() / "folder.png");
    struct Case {
        fs::path path;
        bool allowed;
    };
    // An empty result from CheckUploadPath means the file may be uploaded; otherwise it holds
    // text.
    for (const Case& c : std::vector<Case>{{photo, true},
                                           {engine::Paths::temporaryCachePath() / "tempdata" / "a.JPG", true},
                                           {outside, false},
                                           {link, false},
                                           {persistent() / "../outside.png", false},
                                           {persistent() / "notes.txt", false},
                                           {persistent() / "folder.png", false},
                                           {persistent() / "missing.png", false}})
        EXPECT_EQ(Library::CheckUploadPath(c.path).empty(), c.allowed) << c.path;
    fs::remove_all(outside.parent_path());

    // The form refuses such a file before reading it and uploads nothing.
    SignIn();
    photo = outside;
    OpenForm("Trips");
    form->saveBtn->onClick.Raise();
    ASSERT_TRUE(StepUntil([&] { return !Shown(form->errorMessage.get()).empty(); }));
    // The image request needs an attachment id, so the attachment always comes first; none of
    // those means that the upload never began.
    EXPECT_TRUE(RequestsTo("/api/attachments").empty());
}

}  // namespace
