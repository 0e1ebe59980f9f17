// Item links: the id read from a received link, and a link that opens a mask's dialog and, once
// confirmed, downloads the mask and hands it to the camera screen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/backend/sample_packages.h"
#include "app/library/library_fixture.h"
#include "backend/search/sticker3d_request_controller.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "library/links/external_open_panel.h"
#include "hub/complex_recording_controller.h"
#include "shell/links/firebase_services_controll.h"

namespace {

// The id has to be the whole value and a plain non-negative number, so "42abc", "-5" and an empty
// value give no id instead of a partly read one. An image_id that comes after another parameter is
// not found either.
TEST(ItemLinkIdTest, ReadsTheIdAfterTheFirstImageIdOfTheUnescapedLink) {
    // The second link is the first one escaped: %3F, %3D and %26 turn back into ?, = and &, so
    // both must give 42. In the last one, %252542 becomes %2542 after one pass, which is not a
    // number.
    struct Case {
        const char* link;
        std::optional<std::string> id;
    } cases[] = {
        {"https://velmorant.example/item?image_id=42&ref=share", "42"},
        {"https://velmorant.example/item%3Fimage_id%3D42%26ref%3Dshare", "42"},
        {"https://velmorant.example/item?ref=share&image_id=42", std::nullopt},
        {"https://velmorant.example/item", std::nullopt},
        {"https://velmorant.example/item?image_id=", std::nullopt},
        {"https://velmorant.example/item?image_id=7?image_id=8", std::nullopt},
        {"https://velmorant.example/item?image_id=42abc", std::nullopt},
        {"https://velmorant.example/item?image_id=-5", std::nullopt},
        {"https://velmorant.example/item?image_id=%252542", std::nullopt},  // unescaped once only
    };
    for (const auto& c : cases) EXPECT_EQ(FireBaseServicesControll::ParseIdFromUrl(c.link), c.id) << c.link;
}

// Wires the link handler by hand to the dialog that LibraryTest builds, so the base SetUp has to
// run before eOpenPanel is set.
class ItemLinkTest : public library_testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        backend_testing::Packages packages(persistent().parent_path() / "packages");
        // The path must equal the archive field of item 301 below, or the confirmed download finds
        // no file.
        routes.PutFile("archives/301.zip", packages.Mask(), "application/zip");
        routes.AddMedia({.id = 301, .title = "Mask", .type = "mask", .archive = "archives/301.zip", .preview = "p.png"});
        auto& go = engine::GameObject::Create("FireBaseServicesControll");
        links = &go.AddComponent<FireBaseServicesControll>();
        links->sRequestControll = &go.AddComponent<Backend::Sticker3DRequestController>();
        links->eOpenPanel = ui.linkDialog;
        links->loadingPanel = &engine::GameObject::Create("Loading");
        // Starts hidden, so that finding it active later proves that the confirming tap showed it.
        links->loadingPanel->SetActive(false);
    }
    FireBaseServicesControll* links = nullptr;
};

TEST_F(ItemLinkTest, AMaskLinkOpensItsDialogAndConfirmingHandsTheMaskOver) {
    std::vector<RecordingContent> masks;
    ComplexRecordingController::MaskSelectedForSpawn.Create().Add([&](const RecordingContent& c) { masks.push_back(c); });
    links->OnDynamicLinkHandler("https://velmorant.example/item?image_id=301");
    ExternalOpenPanel* dialog = ui.linkDialog;
    // The item's record and its preview both come over the service, so the dialog appears some
    // frames after the link is handled.
    ASSERT_TRUE(StepUntil([&] { return dialog->gameObject().activeSelf(); }));
    EXPECT_EQ(dialog->Title->text(), dialog->MaskBuyText);
    dialog->BuyButton->onClick.Raise();
    // Checked with no frame in between: the tap itself has to show the loading panel.
    EXPECT_TRUE(links->loadingPanel->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return !masks.empty(); }));
    EXPECT_FALSE(dialog->gameObject().activeSelf()) << "the dialog is gone when the mask is opened";
    EXPECT_FALSE(links->loadingPanel->activeSelf());
    EXPECT_EQ(masks[0].id, "301");
    EXPECT_EQ(masks[0].contentType, RecordingContentType::Mask);

    // Not a number: nothing is asked of the service.
    const size_t before = service.requests().size();
    links->OnDynamicLinkHandler("https://velmorant.example/item?image_id=../../etc");
    // Gives a wrongly started request time to reach the service before the counts are compared.
    Seconds(0.3);
    EXPECT_EQ(service.requests().size(), before);
}

}  // namespace
