// The sharing page's album button against the loopback service: signed out it asks to sign in and
// opens the album picker once that succeeds; the picker lists every page of albums, asks a pending
// account to activate first, and a tap uploads the file into the album as an image.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/backend/backend_fixture.h"
#include "backend/account/account_activation_panel.h"
#include "backend/account/account_controll.h"
#include "backend/account/sign_in_switch.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "engine/gui/ui_driver.h"
#include "library/album_picker_parser.h"
#include "shell/sharing/sharing_page_controller.h"
#include "ui/popups/error_message_controller.h"

using engine::GameObject;
using ::testing::ElementsAre;
using Kind = FacebookInitializer::CreatedFileTypes;
namespace fs = std::filesystem;

namespace {

// The popup starts inactive, so finding it active later proves that it was shown. The preset text
// lets a test tell whether showing it replaced the message.
ErrorMessageController& Popup(const char* name, const std::string& preset = "") {
    auto& go = GameObject::Create(name);
    auto& popup = go.AddComponent<ErrorMessageController>();
    popup.message = &GameObject::Create("Message", &go.transform()).AddComponent<engine::Text>();
    popup.message->SetText(preset);
    go.SetActive(false);
    return popup;
}

GameObject& Hidden(const char* name) {
    auto& go = GameObject::Create(name);
    go.SetActive(false);
    return go;
}

// Wires the page, the picker, the sign-in switch and the activation panel to one shared account.
// Opening the picker passes through up to two gates, first signing in and then activation, before
// albums are requested and turned into buttons.
class SharingAlbumsTest : public backend_testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        account = &GameObject::Create("AccountControll").AddComponent<Backend::AccountControll>();
        entry = &GameObject::Create("SignInSwitch").AddComponent<SignInSwitch>();
        entry->aControll = account;
        entry->switchPanel = &Hidden("SwitchPanel");
        activation = &Hidden("Activation").AddComponent<AccountActivationPanel>();
        activation->aControll = account;

        picker = &GameObject::Create("AlbumPicker").AddComponent<AlbumPickerParser>();
        picker->panel = &Hidden("PickerPanel");
        picker->albumGrid = &GameObject::Create("Albums", &picker->panel->transform());
        picker->aControll = account;
        picker->activationPanel = activation;
        picker->errorPopup = &Popup("UploadError");

        page = &GameObject::Create("SharingPage").AddComponent<SharingPageController>();
        page->panel = &Hidden("SharingPanel");
        page->successTab = &Hidden("Saved");
        page->noPermissionTab = &Hidden("NoPermission");
        page->albumPicker = picker;
        page->notification = &Popup("Uploaded", "Added to your album");
        page->siSwitch = entry;
        page->aControll = account;

        // With two albums to a page, the three albums below need a second page, so a picker that
        // stopped after the first would show two buttons.
        routes.SetPageSize(2);
        routes.AddAlbum({.id = 4, .title = "Masks"});
        routes.AddAlbum({.id = 5, .title = "Content"});
        // The slash in this title is there to be replaced: its button object is named
        // "Trips_2024".
        routes.AddAlbum({.id = 6, .title = "Trips/2024"});
        // The size of 12 by 20 comes back in the attachment request, which shows that the
        // dimensions were taken from the file.
        backend_testing::WriteText(photo, backend_testing::PngBytes(12, 20));
    }

    // Signing in ends in a callback, so the engine is stepped until one has arrived. A test picks
    // the signed-in or signed-out road by calling this before or after opening the album picker.
    void SignIn() {
        bool done = false;
        account->SignIn(
            "dev@example.org", "secret", [&](const std::string& e, const std::string&) { FAIL() << e; done = true; },
            [&](const Backend::UserAuthData&) { done = true; });
        ASSERT_TRUE(StepUntil([&] { return done; }));
    }

    // Reads the names from the grid's children in their order, so a comparison checks the order of
    // the albums too. Children are counted even while the panel above them is hidden.
    std::vector<std::string> Buttons() const {
        std::vector<std::string> names;
        auto& grid = picker->albumGrid->transform();
        for (int i = 0; i < grid.childCount(); ++i) names.push_back(grid.GetChild(i)->gameObject().name());
        return names;
    }
    // Looks the button up by object name, which can differ from the album title, and raises its
    // click directly. The return ends the search at the first match, so the failure below is
    // reached only when no name fits.
    void Tap(const std::string& album) {
        auto& grid = picker->albumGrid->transform();
        for (int i = 0; i < grid.childCount(); ++i)
            if (grid.GetChild(i)->gameObject().name() == album)
                return grid.GetChild(i)->gameObject().GetComponent<engine::Button>()->onClick.Raise();
        FAIL() << "no button " << album;
    }

    Backend::AccountControll* account = nullptr;
    SignInSwitch* entry = nullptr;
    AccountActivationPanel* activation = nullptr;
    AlbumPickerParser* picker = nullptr;
    SharingPageController* page = nullptr;
    // The base class is constructed before this member, so root() can be used here. The file
    // itself is written in SetUp.
    fs::path photo = root() / "persistent" / "VelmorantOstrel_2024_05_01_10_00_00.png";
};

// Keeps the order in which the fields were sent, so the check covers order as well as names.
std::vector<std::string> Names(const devservice::Request& r) {
    std::vector<std::string> names;
    for (const auto& f : r.form) names.push_back(f.name);
    return names;
}

}  // namespace

TEST_F(SharingAlbumsTest, SignedOutAsksToSignInThenUploadsIntoTheTappedAlbum) {
    page->ShowPanel(photo.string(), false, "", Kind::photo);
    page->TryOpenAlbumPicker();
    EXPECT_TRUE(entry->switchPanel->activeSelf());
    EXPECT_EQ(entry->tmpMessage, "Please Sign In to access Albums");
    EXPECT_FALSE(picker->panel->activeSelf());

    SignIn();
    // The test signed in on the account itself and not through the switch's panels, so it calls
    // the callback waiting on the switch. That call is what continues to the album picker.
    entry->onLoginA();
    ASSERT_TRUE(StepUntil([&] { return Buttons().size() == 3; }));
    EXPECT_TRUE(picker->panel->activeSelf());
    EXPECT_THAT(Buttons(), ElementsAre("Masks", "Content", "Trips_2024")) << "every page, in list order";
    EXPECT_FALSE(activation->gameObject().activeSelf()) << "the account is active";

    Tap("Content");
    // Checked without stepping a frame: both panels close within the tap, while the notification
    // comes only once the upload has finished.
    EXPECT_FALSE(page->panel->activeSelf()) << "the page closes when the upload starts";
    EXPECT_FALSE(picker->panel->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return page->notification->gameObject().activeSelf(); }));
    EXPECT_EQ(page->notification->message->text(), "Added to your album");
    EXPECT_FALSE(picker->errorPopup->gameObject().activeSelf());

    auto link = RequestsTo("/api/attachments");
    ASSERT_EQ(link.size(), 1u);
    // The brackets and the slash are percent-encoded, so "attachment%5Bwidth%5D=12" stands for
    // attachment[width]=12.
    EXPECT_EQ(link[0].body,
              "attachment%5Bcontent_type%5D=image%2Fpng&attachment%5Bwidth%5D=12&attachment%5Bheight%5D=20"
              "&attachment%5Breference%5D=image");
    auto image = RequestsTo("/api/images");
    ASSERT_EQ(image.size(), 1u);
    EXPECT_THAT(Names(image[0]), ElementsAre("image[title]", "image[attachment_id]", "image[for_sale]",
                                             "image[price]", "image[album_id]", "image[allow_publish]"))
        << "no tags";
    // The indices follow the field order checked above: 0 is the title, 2 for_sale, 3 price and 4
    // album_id.
    EXPECT_EQ(image[0].form[0].value, photo.filename().string());
    EXPECT_EQ(image[0].form[2].value, "false");
    EXPECT_EQ(image[0].form[3].value, "0");
    // The id 5 belongs to "Content", the album that was tapped, and not to the first one in the
    // list.
    EXPECT_EQ(image[0].form[4].value, "5");
    EXPECT_EQ(routes.album(5)->items.size(), 1u);
    EXPECT_TRUE(routes.album(4)->items.empty());
}

TEST_F(SharingAlbumsTest, APendingAccountActivatesBeforeTheAlbumsAreListed) {
    devservice::Account pending;
    pending.status = "pending";
    // Set before signing in, so the service reports the account as pending from the first answer
    // on.
    routes.SetAccount(pending);
    SignIn();
    page->ShowPanel(photo.string(), false, "", Kind::photo);
    page->TryOpenAlbumPicker();
    EXPECT_FALSE(entry->switchPanel->activeSelf()) << "signed in already";
    ASSERT_TRUE(StepUntil([&] { return activation->gameObject().activeSelf(); }));
    // These frames give a wrongly sent request time to reach the service. The request log is
    // checked as well as the buttons, because an empty grid alone would not show that nothing was
    // asked.
    Frames(5);
    EXPECT_THAT(Buttons(), ::testing::IsEmpty());
    EXPECT_TRUE(RequestsTo("/api/albums").empty());

    pending.status = "Active";
    routes.SetAccount(pending);
    // The recheck finds the account active and the waiting album list goes on by itself, without
    // opening the picker a second time.
    activation->Recheck();
    ASSERT_TRUE(StepUntil([&] { return Buttons().size() == 3; }));
}

TEST_F(SharingAlbumsTest, AFileOfNoKnownKindIsNotUploadedAndThePageStays) {
    SignIn();
    const fs::path notes = root() / "persistent" / "notes.txt";
    // The file exists and the page is told it is a photo, so the refusal can only come from the
    // file's own type.
    backend_testing::WriteText(notes, "text");
    page->ShowPanel(notes.string(), false, "", Kind::photo);
    page->TryOpenAlbumPicker();
    ASSERT_TRUE(StepUntil([&] { return Buttons().size() == 3; }));
    Tap("Content");
    // The refusal is decided within the tap, before a frame passes. The page closes only when an
    // upload starts, so here it stays open for another try.
    EXPECT_TRUE(picker->errorPopup->gameObject().activeSelf());
    EXPECT_EQ(picker->errorPopup->message->text(), AlbumPickerParser::kUploadFailed);
    EXPECT_TRUE(page->panel->activeSelf());
    Frames(5);
    EXPECT_TRUE(RequestsTo("/api/attachments").empty());
}
