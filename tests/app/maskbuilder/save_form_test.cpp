/*
 * Drives the save form through its real input fields, toggles, buttons and popups against a
 * loopback service, then checks the packing of a mask folder on disk. The fixture builds the form,
 * an account client and a hidden activation panel, and counts how often the form runs its save
 * callback. The form tests open it with Show, which also resets most of its inputs, then type or
 * click and run frames until the result can be read. A save goes from the title check to a profile
 * request, and from there to the callback, the activation panel or an error popup. The packing
 * test works on files and leaves the form alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/backend/backend_fixture.h"
#include "app/scenes/save_form_objects.h"
#include "account/account_activation_panel.h"
#include "account/account_controll.h"
#include "backend/uploads/avatar_upload.h"
#include "engine/archive/zip_archive.h"
#include "engine/data/paths.h"
#include "engine/net/web_activity.h"
#include "engine/gui/canvas.h"
#include "engine/gui/input_field.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "engine/gui/toggle.h"
#include "maskbuilder/flow/mask_upload_package.h"
#include "maskbuilder/ui/mask_save_panel.h"
#include "ui/popups/error_message_controller.h"

namespace {
namespace fs = std::filesystem;
using engine::GameObject;
using Content = Backend::AlbumsConroller::contentType;

// The form over a canvas, with the account client signed in to the loopback service.
class SaveFormTest : public backend_testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        auto& canvas = engine::CreateUIObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        form = &app::scenes::BuildSaveForm(canvas, true);
        account = &GameObject::Create("Account").AddComponent<Backend::AccountControll>();
        auto& activationGo = GameObject::Create("Activation");
        // Made inactive before the panel is added, so a later check that it is active shows that
        // the form opened it.
        activationGo.SetActive(false);
        activation = &activationGo.AddComponent<AccountActivationPanel>();
        activation->aControll = account;
        form->aControll = account;
        form->accountActivationPanel = activation;
        // The service and the client get the same token, and two frames then run before a test
        // touches the form.
        routes.SetToken("token-1");
        account->SetCurrentToken("token-1");
        Frames(2);
    }
    void Show() {
        // Each showing gets a fresh 8 by 8 preview and a callback that adds to the counter.
        // Showing does not reset the counter, so a test that loops has to do so itself.
        form->ShowPanel([this] { ++saves; }, &engine::AssetStore::Create<engine::Texture2D>(8, 8));
        Frames(1);
    }
    void AddTag(const std::string& text) {
        // Goes through the input field and the form's own action, so the form's tag rules apply.
        // SetText writes even while the field is blocked, which lets a test try a sixth tag.
        form->newHashTagIF->SetText(text);
        form->addHashTagAction();
    }
    void TearDown() override {
        // The background profile requests answered before the service stops.
        EXPECT_TRUE(StepUntil([] { return engine::RunningWebRequests() == 0; }));
        BackendTest::TearDown();
    }
    size_t ProfileRequests() const { return RequestsTo("/api/profile").size(); }
    // A null reference counts as not shown. The check covers the parents too, so a popup under an
    // inactive object is also not shown.
    bool Shown(const engine::Ref<ErrorMessageController>& popup) const { return popup && popup->gameObject().activeInHierarchy(); }

    maskSavePanel* form = nullptr;
    Backend::AccountControll* account = nullptr;
    AccountActivationPanel* activation = nullptr;
    int saves = 0;
};

TEST_F(SaveFormTest, HashtagsAreKeptNewestFirstUpToFive) {
    struct Case {
        std::vector<std::string> typed;
        std::vector<std::string> chips;
        bool blocked;
    };
    // The literal is split because a hex escape takes in every hex digit after it, and "b" is one:
    // "\xffb" would be read as a single escape.
    const std::string bad = std::string("a\xff") + "b";
    // Tags are compared with case, so "fun" twice gives one chip while "fun" and "Fun" give two.
    // An empty text is dropped but a single space is kept. The fifth tag blocks the input and a
    // sixth is ignored. In the last row 70 characters are cut to 64, and the byte 0xff, which is
    // not valid UTF-8, becomes the three-byte replacement character.
    const Case cases[] = {
        {{"fun", "fun"}, {"fun"}, false},
        {{"fun", "Fun"}, {"Fun", "fun"}, false},
        {{"a", "b", "c", "d", "e"}, {"e", "d", "c", "b", "a"}, true},
        {{"a", "b", "c", "d", "e", "f"}, {"e", "d", "c", "b", "a"}, true},
        {{"", " "}, {" "}, false},
        {{bad, std::string(70, 'x')}, {std::string(64, 'x'), "a\xEF\xBF\xBD" "b"}, false},
    };
    for (const auto& c : cases) {
        Show();
        for (const auto& text : c.typed) AddTag(text);
        EXPECT_EQ(form->tags.Texts(), c.chips) << c.typed.size();
        EXPECT_EQ(form->newHashTagIF->interactable(), !c.blocked);
        // An added or refused text is cleared from the field. A blocked field is exempt, as the
        // sixth text may still stand in it.
        EXPECT_TRUE(form->newHashTagIF->text().empty() || c.blocked);
        EXPECT_EQ(form->GetData("a.zip", "a.png", Content::mask).tags, c.chips);
    }
    // A removal frees the input; the add button waits for text.
    ASSERT_EQ(form->tags.size(), 2u);
    // Starts from no chips, although the last case left two.
    Show();
    for (const char* text : {"a", "b", "c", "d", "e"}) AddTag(text);
    // The newest chip comes first, so with e, d, c, b, a index 2 is "c". A frame runs before the
    // list is read again.
    form->tags.chips()[2]->Delete();
    Frames(1);
    EXPECT_EQ(form->tags.Texts(), (std::vector<std::string>{"e", "d", "b", "a"}));
    EXPECT_TRUE(form->newHashTagIF->interactable());
    EXPECT_FALSE(form->addHashTag->interactable());
    form->newHashTagIF->SetText("summer");
    EXPECT_TRUE(form->addHashTag->interactable());
    form->addHashTagAction();
    // Index 0 is the chip just added, "summer".
    EXPECT_FLOAT_EQ(engine::AsRectTransform(form->tags.chips()[0]->transform())->rect().width, 105);
    // Showing again clears the chips and the title.
    form->tileIF->SetText("x");
    Show();
    EXPECT_EQ(form->tags.size(), 0u);
    EXPECT_TRUE(form->tileIF->text().empty());
    EXPECT_FALSE(form->tags.scrollView->activeSelf());
}

TEST_F(SaveFormTest, GetDataReadsTheForm) {
    struct Case {
        float publicPrivate;
        bool redistribute;
        bool maskPart;
        bool withToggle;
        const char* label;
    };
    // A scroll value of 0 means public with the label "Publish", and 1 means private with "Save".
    // The last row turns the mask part on but takes the toggle away from the form, so the data
    // must report false.
    const Case cases[] = {
        {0, false, false, true, "Publish"},
        {1, true, true, true, "Save"},
        {1, false, true, false, "Save"},
    };
    for (const auto& c : cases) {
        Show();
        form->tileIF->SetText("  ");
        AddTag("fun");
        AddTag("summer");
        form->publicPrivateScroll->SetValue(c.publicPrivate);
        form->RedistributeToggle->SetIsOn(c.redistribute);
        // Held here because the form's own reference may be set to null below. It is put back
        // right after GetData, since the next round reads it from the form again.
        engine::Ref<engine::Toggle> toggle = form->isMaskPart;
        toggle->SetIsOn(c.maskPart);
        if (!c.withToggle) form->isMaskPart = nullptr;
        const Media3dUploadData data = form->GetData("/c/a.zip", "/c/a.png", Content::mask);
        form->isMaskPart = toggle;
        EXPECT_EQ(data.pathToFile, "/c/a.zip");
        EXPECT_EQ(data.pathToAttachment, "/c/a.png");
        EXPECT_EQ(data.title, "  ") << "spaces are a title";
        EXPECT_EQ(data.type, Content::mask);
        EXPECT_EQ(data.tags, (std::vector<std::string>{"summer", "fun"}));
        EXPECT_EQ(data.isPublic, c.publicPrivate < 0.5f);
        EXPECT_EQ(data.allowPublish, c.redistribute);
        EXPECT_EQ(data.maskPart, c.maskPart && c.withToggle);
        EXPECT_TRUE(data.standalone);
        EXPECT_FALSE(data.editable);
        EXPECT_FALSE(data.forSale);
        EXPECT_EQ(form->saveButtonLable->text(), c.label);
        // The avatar data is filled by a separate method, so the same inputs are checked a second
        // time through it.
        Backend::Avatars::AvatarUploadData avatar;
        form->FillData(avatar);
        EXPECT_EQ(avatar.title, "  ");
        EXPECT_EQ(avatar.tags, data.tags);
        EXPECT_EQ(avatar.allow_publish, c.redistribute);
        EXPECT_EQ(avatar.isPublic, data.isPublic);
    }
    // The redistribute toggle survives a new showing; the mask part does not.
    form->RedistributeToggle->SetIsOn(true);
    form->isMaskPart->SetIsOn(true);
    Show();
    EXPECT_TRUE(form->RedistributeToggle->isOn());
    EXPECT_FALSE(form->isMaskPart->isOn());
    // The last case left the scroll at 1 with the label "Save", so this shows that a new showing
    // goes back to public.
    EXPECT_EQ(form->saveButtonLable->text(), "Publish");
    // A title of 120 characters is cut to its first 100.
    form->tileIF->SetText(std::string(120, 'y'));
    EXPECT_EQ(form->GetData("", "", Content::mask).title, std::string(100, 'y'));
}

TEST_F(SaveFormTest, SaveRunsOnceForAnActiveProfile) {
    // The status is compared with case: "active" saves at once, while "Active" leads to the
    // activation panel.
    for (const char* status : {"active", "Active"}) {
        devservice::Account user;
        user.status = status;
        routes.SetAccount(user);
        saves = 0;
        Show();
        Show();  // a second showing without a hide binds nothing twice
        form->Save();
        EXPECT_FALSE(form->SavePending()) << "an empty title stops the save";
        EXPECT_TRUE(Shown(form->titleMissingN));
        // The two waits add up to 10.5 s, so the checks fall on either side of the 10 s limit.
        Seconds(9.5);
        EXPECT_TRUE(Shown(form->titleMissingN)) << "the notice shows for 10 s";
        EXPECT_TRUE(form->IsShown());
        Seconds(1);
        EXPECT_FALSE(Shown(form->titleMissingN));
        form->tileIF->SetText("My mask");
        // Requests already running must end before the count is taken, or they could be mistaken
        // for the one made by the save.
        ASSERT_TRUE(StepUntil([&] { return engine::RunningWebRequests() == 0; }));
        const size_t before = ProfileRequests();
        // The second click comes while the first save is pending and must not send another
        // request, hence exactly one more than before.
        form->saveBtn->onClick.Raise();
        form->saveBtn->onClick.Raise();
        EXPECT_TRUE(form->SavePending());
        ASSERT_TRUE(StepUntil([&] { return !form->SavePending(); }));
        Frames(2);
        EXPECT_EQ(ProfileRequests(), before + 1) << status;
        if (std::string(status) == "active") {
            EXPECT_EQ(saves, 1);
            EXPECT_FALSE(form->IsShown());
            EXPECT_EQ(form->shownPreview(), nullptr) << "the preview goes with the form";
        } else {
            EXPECT_EQ(saves, 0) << "\"Active\" is not \"active\"";
            EXPECT_TRUE(form->IsShown());
            EXPECT_TRUE(activation->gameObject().activeSelf());
            // The activation confirmed: the save runs once.
            ASSERT_TRUE(activation->_ActivationReceived);
            // Copied to a local so that both calls run the same callback, whatever the first one
            // does to the panel's field. The second call must not save again.
            const auto confirmed = activation->_ActivationReceived;
            confirmed();
            confirmed();
            EXPECT_EQ(saves, 1);
            EXPECT_FALSE(activation->gameObject().activeSelf());
        }
    }
}

TEST_F(SaveFormTest, AFailedOrLateProfileFreesSave) {
    Show();
    form->tileIF->SetText("My mask");
    // Background requests are drained first, so that the fault meets the request made by the save.
    ASSERT_TRUE(StepUntil([&] { return engine::RunningWebRequests() == 0; }));
    ASSERT_TRUE(routes.SetFault("GET", "api/profile", devservice::Fault::StatusCode(500)));
    form->Save();
    ASSERT_TRUE(StepUntil([&] { return !form->SavePending(); }));
    EXPECT_TRUE(form->saveBtn->interactable());
    EXPECT_TRUE(Shown(form->errorMessage));
    EXPECT_EQ(saves, 0);

    // No answer within the time-out: Save is free again, and the late answer is dropped.
    form->errorMessage->HidePanel();
    ASSERT_TRUE(routes.SetFault("GET", "api/profile", devservice::Fault::Stall(60)));
    form->Save();
    EXPECT_FALSE(form->saveBtn->interactable());
    // Runs one second past the form's own time-out while the service is still holding back its
    // answer.
    Seconds(form->profileTimeout + 1);
    EXPECT_FALSE(form->SavePending());
    EXPECT_TRUE(form->saveBtn->interactable());
    // The panel was hidden before this second save, so seeing it now proves that the time-out
    // raised its own error.
    EXPECT_TRUE(Shown(form->errorMessage));
    EXPECT_EQ(saves, 0);
    // Ends the stalled request, then gives five frames for anything that comes back to reach the
    // form. The counter must stay at 0.
    service.Stop();
    Frames(5);
    EXPECT_EQ(saves, 0);
}

// The upload's files: one GUID for the archive of the working folder and the preview's copy; a
// cache folder that is a file leaves nothing behind.
TEST_F(SaveFormTest, PacksTheFolderBesideAPreviewCopy) {
    const fs::path folder = persistent() / "CurrentLocalMask";
    backend_testing::WriteText(folder / "maskData.json", "{}");
    backend_testing::WriteText(folder / "layers/0/texture.png", "png");
    backend_testing::WriteText(folder / "preview.png", "preview");
    std::string error;
    const auto files = MaskBuilder::PackMaskForUpload(folder, &error);
    ASSERT_TRUE(files) << error;
    EXPECT_EQ(files->archive.parent_path(), engine::Paths::temporaryCachePath());
    // The two files share a stem and differ in extension, so one name ties the archive to its
    // preview.
    EXPECT_EQ(files->archive.stem(), files->preview.stem());
    EXPECT_EQ(files->archive.extension(), ".zip");
    EXPECT_EQ(backend_testing::ReadBytes(files->preview), "preview");
    const auto listing = engine::ZipArchive::ListEntries(files->archive);
    ASSERT_TRUE(listing);
    std::vector<std::string> names;
    for (const auto& e : listing.entries) names.push_back(e.name);
    // Order does not matter and further entries are allowed; the nested layer file must keep its
    // relative path.
    EXPECT_THAT(names, ::testing::IsSupersetOf({"layers/0/texture.png", "maskData.json", "preview.png"}));
    EXPECT_NE(MaskBuilder::PackMaskForUpload(folder, &error)->archive, files->archive) << "every save a new name";

    // The preview missing: no archive stays.
    fs::remove(folder / "preview.png");
    // The packs above left their files in the cache, so the count is compared with this one and
    // not with zero.
    const size_t before = std::distance(fs::directory_iterator(engine::Paths::temporaryCachePath()), fs::directory_iterator());
    EXPECT_FALSE(MaskBuilder::PackMaskForUpload(folder, &error));
    EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(engine::Paths::temporaryCachePath()), fs::directory_iterator())), before);

    const fs::path cache = engine::Paths::temporaryCachePath();
    // The folder has to go first, because a file cannot be written where a directory stands. With
    // a plain file at that path the pack has nowhere to put its output, so it must fail, fill in
    // the error and leave the file in place.
    fs::remove_all(cache);
    backend_testing::WriteText(cache, "a file");
    EXPECT_FALSE(MaskBuilder::PackMaskForUpload(folder, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_regular_file(cache));
}

}  // namespace
