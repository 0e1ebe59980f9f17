// The item preview against the loopback service: the main button's labels and download, opening by
// kind, the author and tag chips, and pictures that arrive for an item no longer shown.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "app/backend/sample_packages.h"
#include "app/library/library_fixture.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"
#include "library/preview/picture_fit.h"
#include "library/preview/preview_panle_controller.h"
#include "library/preview/preview_tag.h"
#include "hub/complex_recording_controller.h"

using Backend::Object3d::Object3d;
using ::testing::ElementsAre;

namespace {

// The picture's own shape picks the side that is kept. 200x100 in a 300x100 parent keeps the
// height 100 and gets the width 100 * 200 / 100 = 200; 50x100 in 100x300 keeps the width 100 and
// gets the height 200. A picture with a zero side has no ratio to work with, so the parent's size
// comes back unchanged.
TEST(PictureFitTest, BoxesByAspectAndGuardsEmptySizes) {
    struct Case {
        engine::Vector2 parent;
        int w, h;
        engine::Vector2 box;
    } cases[] = {
        {{300, 100}, 200, 100, {200, 100}},  // wide: the parent's height
        {{100, 300}, 50, 100, {100, 200}},   // tall: the parent's width
        {{100, 100}, 64, 64, {100, 100}},
        {{100, 80}, 0, 64, {100, 80}},  // no picture width
        {{100, 80}, 64, 0, {100, 80}},
        {{0, 0}, 64, 32, {0, 0}},
    };
    for (const auto& c : cases) {
        const auto box = Library::AspectBox(c.parent, c.w, c.h);
        EXPECT_FLOAT_EQ(box.x, c.box.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(box.y, c.box.y) << c.w << "x" << c.h;
    }
}

// Textures are created through the engine's AssetStore, so the engine fixture is needed, but not
// the service.
class PictureCapTest : public testing_support::EngineTest {};

// The longer side comes down to 1024 and the other follows in proportion, rounded to whole pixels:
// 300x5000 is scaled by 1024 / 5000, and 300 * 0.2048 = 61.44 gives 61. A side of exactly 1024 is
// left alone, and small pictures are not enlarged.
TEST_F(PictureCapTest, ShownPicturesAreAtMost1024OnASide) {
    struct Case {
        int w, h, outW, outH;
    } cases[] = {{2048, 1024, 1024, 512}, {300, 5000, 61, 1024}, {1024, 1024, 1024, 1024}, {10, 20, 10, 20}};
    for (const auto& c : cases) {
        auto& texture = engine::AssetStore::Create<engine::Texture2D>(c.w, c.h);
        // The texture is resized in place, so the sizes are read back from the same object.
        Library::CapShownSize(texture);
        EXPECT_EQ(texture.width(), c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(texture.height(), c.outH) << c.w << "x" << c.h;
        engine::Object::DestroyImmediate(&texture);
    }
}

// Shows items on the preview card and records what its three callbacks report: closing in closed,
// opened ids in opened, tapped tags in searched.
class PreviewTest : public library_testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        backend_testing::Packages packages(persistent().parent_path() / "packages");
        routes.PutFile("archives/101.zip", packages.Model("cube"), "application/zip");
        routes.PutFile("profiles/bee.png", backend_testing::PngBytes(4, 8), "image/png");
        // Seven tags, of which one needs trimming, one is empty and one is too long. Six are left
        // without the empty one, so the limit of five chips has to drop "f".
        std::vector<std::string> tags = {" fluffy ", "", "pet", std::string(100, 'x'), "d", "e", "f"};
        routes.AddMedia({.id = 101, .title = "Bunny by Ann", .tags = tags, .archive = "archives/101.zip",
                         .preview = "p.png"});
        // No file is put at this archive path, so the item is found but its download fails.
        routes.AddMedia({.id = 102, .title = "Broken", .archive = "archives/missing.zip", .preview = "p.png"});
        // Neither the preview nor an author picture can be loaded for this item, so a picture seen
        // on its card would have to come from another item.
        routes.AddMedia({.id = 103, .title = "Bee", .preview = "missing.png", .authorName = "Bee Keeper",
                         .authorUsername = "bee", .authorPicture = ""});
        preview = ui.preview;
        // Stands in as the small picture that the caller already has when it opens the card. It
        // belongs to the fixture: the card shows it but must not destroy it, since TearDown does.
        small = &engine::AssetStore::Create<engine::Texture2D>(2, 2);
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(small);
        LibraryTest::TearDown();
    }

    // The callbacks capture the fixture and append to its members, so results of several Show
    // calls add up unless a test clears them.
    void Show(const Object3d& item) {
        preview->ShowPreviewPanel(
            item, small, [this] { ++closed; }, [this](const Object3d& o) { opened.push_back(o.id); },
            [this](const std::string& tag) { searched.push_back(tag); });
    }
    std::string Label() const { return preview->openButtonLable->text(); }
    std::vector<std::string> ChipLabels() const {
        std::vector<std::string> labels;
        // Reads the chips in child order, which is the order the tests compare. The result of
        // GetComponent is used unchecked, so every child of the container must carry a previewTag.
        auto* box = preview->tagsContainer.get();
        for (int i = 0; i < box->childCount(); ++i)
            labels.push_back(box->GetChild(i)->gameObject().GetComponent<previewTag>()->text->text());
        return labels;
    }

    PreviewPanleController* preview = nullptr;
    engine::Texture2D* small = nullptr;
    int closed = 0;
    std::vector<int64_t> opened;
    std::vector<std::string> searched;
};

// Downloading and opening take two separate taps on the same button; the label tells which of them
// the next tap does.
TEST_F(PreviewTest, DownloadMovesTheProgressAndEndsOnOpenWhichRaisesTheModelEvent) {
    std::vector<RecordingContent> models;
    ComplexRecordingController::ModelSelectedForSpawn.Create().Add(
        [&](const RecordingContent& c) { models.push_back(c); });
    std::vector<float> progress;
    preview->downloadProgress->onValueChanged.Add([&](float v) { progress.push_back(v); });

    Show(Record(101));
    EXPECT_EQ(Label(), "Download");
    EXPECT_EQ(preview->title->text(), "Bunny by Ann");
    preview->openButton->onClick.Raise();
    // No frame has run since the tap, so the label has to change within the click itself.
    EXPECT_EQ(Label(), "Downloading...");
    ASSERT_TRUE(StepUntil([&] { return Label() == "Open"; }));
    EXPECT_TRUE(models.empty()) << "downloading opens nothing";
    EXPECT_THAT(progress, ::testing::Contains(0.0f)) << "the bar is fed from the store";
    EXPECT_FLOAT_EQ(preview->downloadProgress->value(), 1);
    EXPECT_TRUE(preview->shown());

    preview->openButton->onClick.Raise();
    EXPECT_FALSE(preview->shown());
    EXPECT_EQ(closed, 1);
    EXPECT_THAT(opened, ElementsAre(101));
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].id, "101");
    EXPECT_EQ(models[0].contentType, RecordingContentType::Object);

    // A failed download puts "Download" back and opens nothing.
    Show(Record(102));
    preview->openButton->onClick.Raise();
    // A missing archive must end in the starting state, so that the user can tap again; a card
    // stuck on "Downloading..." would fail this wait.
    ASSERT_TRUE(StepUntil([&] { return Label() == "Download"; }));
    // The one model is still item 101 from the first half of the test.
    EXPECT_EQ(models.size(), 1u);
    EXPECT_TRUE(preview->shown());
}

// An item counts as stored once the file of its kind lies in its folder. The table then checks
// that opening it raises the one matching event, or none on a mask part card.
TEST_F(PreviewTest, OpeningAStoredItemRaisesTheEventOfItsKind) {
    auto* store = Backend::Object3DLoadingTool::Instance();
    // One letter is enough content, because the label and the events depend on the file being
    // there and not on what it holds.
    auto touch = [](const std::filesystem::path& file) { backend_testing::WriteText(file, "x"); };
    touch(store->GetObjectDirectoryById(int64_t{501}) / "object/StickerData.json");
    touch(store->GetMaskDirectoryById(int64_t{502}) / "maskData.json");
    touch(Backend::Object3DLoadingTool::GetHairModelPath(503) / "hair.glb");
    std::vector<std::pair<std::string, RecordingContent>> raised;
    // A generic lambda, so that it accepts each event whatever its type. The name is captured by
    // value because the parameter is gone when the listener runs.
    auto listen = [&](auto& event, const char* name) {
        event.Create().Add([&raised, name](const RecordingContent& c) { raised.push_back({name, c}); });
    };
    listen(ComplexRecordingController::ModelSelectedForSpawn, "model");
    listen(ComplexRecordingController::MaskSelectedForSpawn, "mask");
    listen(ComplexRecordingController::AvatarHairSelected, "hair");

    // "MEDIA_3D" and "Hair" are spelled with capitals on purpose: types and component types have
    // to match whatever their case.
    struct Case {
        int64_t id;
        const char* type;
        const char* component;
        bool maskPartCard;
        const char* event;  // nullptr: none
        RecordingContentType contentType;
    } cases[] = {
        {501, "media_3d", "", false, "model", RecordingContentType::Object},
        {501, "MEDIA_3D", "", true, nullptr, RecordingContentType::None},
        {502, "mask", "", false, "mask", RecordingContentType::Mask},
        {503, "avatar", "Hair", false, "hair", RecordingContentType::AvatarHair},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.component);
        raised.clear();
        opened.clear();
        // Set in every turn because the same panel is used for all cases, and a value left over
        // from the last one would change the outcome.
        preview->isMaskPartPreview = c.maskPartCard;
        // Built by hand instead of asked from the service: the id, type and component type are all
        // that opening needs.
        Object3d item;
        item.id = c.id;
        item.type = c.type;
        item.component_type = c.component;
        Show(item);
        EXPECT_EQ(Label(), "Open");
        preview->OpenItem();
        EXPECT_THAT(opened, ElementsAre(c.id)) << "the search's open callback runs for every kind";
        if (!c.event) {
            EXPECT_TRUE(raised.empty());
            continue;
        }
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_EQ(raised[0].first, c.event);
        EXPECT_EQ(raised[0].second.id, std::to_string(c.id));
        EXPECT_EQ(raised[0].second.contentType, c.contentType);
    }
    // Morphs are never stored: their card always says "Download".
    Object3d morph;
    morph.id = 504;
    morph.type = "avatar";
    morph.component_type = "morph";
    Show(morph);
    EXPECT_EQ(Label(), "Download");
}

TEST_F(PreviewTest, ShowsTheAuthorAndAtMostFiveTrimmedChipsWhoseTapSearchesTheTag) {
    Show(Record(101));
    // The empty tag uses up no place, so "e" still fits as the fifth chip. The tag of 100 letters
    // is cut to 63 plus the ellipsis, 64 characters in all.
    EXPECT_THAT(ChipLabels(), ElementsAre("fluffy", "pet", std::string(63, 'x') + "\u2026", "d", "e"));
    // Item 101 names no author, so these are the service's default author values. Texts and
    // pictures arrive separately, hence a wait for each.
    ASSERT_TRUE(StepUntil([&] { return preview->authorUserName->text() == "@dev"; }));
    EXPECT_EQ(preview->authorName->text(), "Dev Author");
    ASSERT_TRUE(StepUntil([&] { return preview->userImage->gameObject().activeSelf(); }));
    EXPECT_FALSE(preview->defaultImage->gameObject().activeSelf());
    // The 8 x 4 picture takes its frame's height and twice that width.
    auto* rect = engine::AsRectTransform(preview->userImage->transform());
    EXPECT_NEAR(rect->rect().width, 2 * rect->parentRect().height, 0.01);
    ASSERT_TRUE(StepUntil([&] { return preview->preview->texture.get() != small; })) << "the full preview";
    // Tells the card that the texture shown is its own download, which it has to free when it
    // closes, unlike the caller's small one.
    EXPECT_TRUE(preview->isPreviewDeletable);

    // Child 2 is the shortened tag, the one chip whose label differs from the tag behind it by
    // more than trimmed spaces.
    auto* chip = preview->tagsContainer->GetChild(2)->gameObject().GetComponent<previewTag>();
    chip->mainButton->onClick.Raise();
    EXPECT_FALSE(preview->shown());
    EXPECT_EQ(closed, 1);
    EXPECT_THAT(searched, ElementsAre(std::string(100, 'x'))) << "the whole tag is searched";
    EXPECT_FALSE(preview->preview->texture) << "the downloaded preview went with the card";

    // An item without tags shows no chips.
    Show(Record(103));
    EXPECT_TRUE(ChipLabels().empty());
}

TEST_F(PreviewTest, PicturesOfAnEarlierItemAreDroppedWhenAnotherIsShown) {
    const Object3d first = Record(101), second = Record(103);
    // Holds back each picture by half a second, which leaves time to switch items while the first
    // author's picture is still on its way.
    ASSERT_TRUE(routes.SetFault("GET", "files/*", devservice::Fault::Stall(0.5)));
    Show(first);
    // The switch has to come after this request was sent; any earlier, there would be no late
    // answer to drop.
    ASSERT_TRUE(StepUntil([&] { return !RequestsTo("/files/profiles/author.png").empty(); }));
    preview->HidePanel();
    Show(second);
    ASSERT_TRUE(StepUntil([&] { return preview->authorUserName->text() == "@bee"; }));
    // Longer than two stalled files one after the other (2 * 0.5 s), so a late picture would have
    // arrived by then.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    // Frames have to keep running during the wait, or late answers would not be delivered; the
    // result itself does not matter.
    StepUntil([&] { return std::chrono::steady_clock::now() > until; });
    EXPECT_TRUE(RequestsTo("/files/p.png").empty()) << "the first item's full preview was never asked";
    EXPECT_FALSE(preview->userImage->gameObject().activeSelf()) << "the first author's picture is not shown";
    EXPECT_TRUE(preview->defaultImage->gameObject().activeSelf());
    EXPECT_EQ(preview->preview->texture.get(), small) << "the second item's preview failed; its small one stays";
    EXPECT_FALSE(preview->isUserIconDeletable);
}

}  // namespace
