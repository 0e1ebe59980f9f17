// The dialog an item link opens: titles by kind, showing once the preview is there, buttons that act
// once per tap however often it is shown, and previews of an earlier link dropped.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/library/library_fixture.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "library/links/external_open_panel.h"

using Backend::Object3d::Object3d;
using Backend::SearchTypes;

namespace {

class LinkDialogTest : public library_testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        routes.AddMedia({.id = 301, .title = "Mask", .type = "mask", .preview = "p.png"});
        routes.AddMedia({.id = 302, .title = "No picture", .preview = "missing.png"});
        dialog = ui.linkDialog;
    }
    bool Visible() const { return dialog->gameObject().activeSelf(); }
    Object3d Hair() {
        Object3d hair = Record(301);  // a served picture
        hair.id = 401;
        hair.type = "avatar";
        hair.component_type = "hair";
        return hair;
    }

    ExternalOpenPanel* dialog = nullptr;
    int downloads = 0;
};

TEST_F(LinkDialogTest, AMaskLinkShowsOnceItsPreviewArrivesAndEachTapActsOnce) {
    const Object3d mask = Record(301);
    dialog->ShowPanel(mask, SearchTypes::masks, [this] { ++downloads; });
    EXPECT_FALSE(Visible()) << "not before the preview";
    ASSERT_TRUE(StepUntil([&] { return Visible(); }));
    EXPECT_EQ(dialog->Title->text(), dialog->MaskBuyText);
    ASSERT_TRUE(dialog->Preview->texture);

    // A second link while the dialog is up: still one action per tap.
    dialog->ShowPanel(mask, SearchTypes::masks, [this] { ++downloads; });
    ASSERT_TRUE(StepUntil([&] { return dialog->Preview->texture.get() != nullptr; }));
    dialog->BuyButton->onClick.Raise();
    EXPECT_EQ(downloads, 1);
    EXPECT_TRUE(Visible()) << "confirming leaves the dialog to the link handling";

    dialog->CancelButton->onClick.Raise();
    EXPECT_FALSE(Visible());
    dialog->BuyButton->onClick.Raise();
    EXPECT_EQ(downloads, 1) << "hiding unbinds the buttons";

    // The same link again shows a freshly loaded preview.
    dialog->ShowPanel(mask, SearchTypes::masks, [this] { ++downloads; });
    ASSERT_TRUE(StepUntil([&] { return Visible(); }));
}

TEST_F(LinkDialogTest, TitlesFollowTheKind) {
    dialog->ShowPanel(Hair(), SearchTypes::avatarHair, nullptr);
    ASSERT_TRUE(StepUntil([&] { return Visible(); }));
    EXPECT_EQ(dialog->Title->text(), dialog->AvatarBuyText);
    dialog->HidePanel();
    dialog->ShowPanel(Record(301), SearchTypes::sticker3d, nullptr);
    EXPECT_EQ(dialog->Title->text(), dialog->modelBuyText);
}

TEST_F(LinkDialogTest, OnlyTheLastLinksPreviewShowsAndAFailedOneNever) {
    const Object3d first = Record(301), second = Record(302);
    dialog->ShowPanel(first, SearchTypes::masks, [this] { ++downloads; });
    dialog->ShowPanel(second, SearchTypes::sticker3d, [this] { ++downloads; });
    ASSERT_TRUE(StepUntil([&] { return RequestsTo("/files/missing.png").size() == 1 && !RequestsTo("/files/p.png").empty(); }));
    Seconds(0.5);
    EXPECT_FALSE(Visible()) << "the first item's preview does not show the second item's dialog";
    EXPECT_EQ(dialog->lastID, 302);
}

}  // namespace
