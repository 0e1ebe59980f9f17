// The camera screen's content strip: its categories, the rows they fill from lists and the local
// content store, the slides, the tap guard and what its tiles do with the textures they make.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "arworld/object_placing_in_2d_manager.h"
#include "capture/shutter/recording_button.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/data/files.h"
#include "engine/data/prefs.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/canvas.h"
#include "engine/gui/sprite.h"
#include "facetracking/catalogue/mask_data.h"
#include "backend/store/last_use.h"
#include "library/strip/recording_content_panel_controller.h"
#include "library/strip/recording_content_scroll_view.h"
#include "library/strip/recording_content_ui.h"
#include "shell/modes/mode_controller.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;
using engine::GameObject;
using Kind = RecordingContentType;
using ::testing::ElementsAre;

// Puts the strip together by hand from game objects and checks what it shows. A test fills the
// catalogues, the local store and the preferences, calls Build, and then either raises a category
// button or gives the row a list directly through Show. Taps on tiles come back through the row's
// callback or the static OnContentSelected event, and the results are read from the row's tiles,
// the recorded categories and the last-use keys. Data the strip reads must be in place before its
// category is opened.
engine::Button& MakeButton(const char* name, engine::Transform& parent) {
    auto& go = engine::CreateUIObject(name, &parent);
    go.AddComponent<engine::Image>();
    return go.AddComponent<engine::Button>();
}

// The last use orders the rows, newest first. Records left at 0 are equal in that order.
RecordingContentPtr Record(const std::string& id, Kind kind, double lastUse = 0) {
    auto r = std::make_shared<RecordingContent>();
    r->id = id;
    r->contentType = kind;
    r->lastUseTimestamp = lastUse;
    return r;
}

class ContentStripTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        // The catalogues are shared instances that outlive a test, so each set-up clears them
        // before filling them.
        auto& masks = FaceMasksData::Instance().masks;
        masks.clear();
        for (int64_t id : {1001, 1002, 1003}) {
            MaskData m;
            m.id = id;
            // Mask 1002 is marked to be skipped, which is why the rows below hold 1001 and 1003
            // but not 1002.
            m.Skip = id == 1002;
            masks.push_back(m);
        }
        auto& filters = CameraFiltersData::Instance().filters;
        filters.clear();
        for (const char* name : {"Warm", "Cold"}) filters.emplace_back().UniqueName = name;
    }

    // The strip built as the camera scene builds it; its creation runs when `slide` is set.
    void Build(float slide = 1, int limit = 10) {
        auto& canvas = engine::CreateUIObject("StripCanvas");
        canvas.AddComponent<engine::Canvas>();
        auto& root = GameObject::Create("Strip", &canvas.transform());
        // The root stays inactive while its fields are filled in and is switched on only at the
        // end. Components started earlier would meet buttons and panels that are still null.
        root.SetActive(false);
        strip = &root.AddComponent<RecordingContentPanelController>();
        row = &root.AddComponent<RecordingContentScrollView>();
        auto& buttons = engine::CreateUIObject("MainButtons", &canvas.transform());
        strip->mainButtons = engine::AsRectTransform(buttons.transform());
        strip->masksButton = &MakeButton("Masks", buttons.transform());
        strip->filtersButton = &MakeButton("Filters", buttons.transform());
        strip->objectsButton = &MakeButton("Objects", buttons.transform());
        strip->exitButton = &MakeButton("Exit", buttons.transform());
        strip->modesSwitchBackButton = &MakeButton("Back", canvas.transform());
        strip->recordingContentScrollView = row;
        strip->panelMovingTime = slide;
        auto& shutter = GameObject::Create("Shutter");
        // The shutter's object stays inactive. The tests raise its press and release events by
        // hand.
        shutter.SetActive(false);
        strip->recordingButton = &shutter.AddComponent<RecordingButton>();
        flat = &GameObject::Create("Flat").AddComponent<ObjectPlacingIn2DManager>();
        flat->gameObject().SetActive(false);
        strip->o2dPManager = flat;

        auto& panel = engine::CreateUIObject("Row", &canvas.transform());
        row->scrollViewPanel = engine::AsRectTransform(panel.transform());
        row->contentParent = engine::AsRectTransform(engine::CreateUIObject("Content", &panel.transform()).transform());
        row->masksLabel = &engine::CreateUIObject("MasksLabel", &panel.transform());
        row->filtersLabel = &engine::CreateUIObject("FiltersLabel", &panel.transform());
        row->objectsLabel = &engine::CreateUIObject("ObjectsLabel", &panel.transform());
        row->recordingContentPanelController = strip;
        row->objLimit = limit;
        row->panelMovingTime = slide;
        // The horizontal position at which the open row comes to rest.
        row->defaultPosition = 0;

        auto& tile = engine::CreateUIObject("Tile");
        auto& ui = tile.AddComponent<RecordingContentUI>();
        ui.contentImage = &tile.AddComponent<engine::RawImage>();
        ui.contentButton = &tile.AddComponent<engine::Button>();
        auto& border = engine::CreateUIObject("Border", &tile.transform());
        ui.borderImage = &border.AddComponent<engine::Image>();
        ui.additionalText = &engine::CreateUIObject("Caption", &tile.transform()).AddComponent<engine::Text>();
        // The template must not show as a tile itself, so it is switched off.
        tile.SetActive(false);
        row->tileTemplate = &ui;

        root.SetActive(true);
        strip->OnShowedContent->Add([this](Kind k) { showed.push_back(k); });
    }

    // This is the order of the row's own list, which can differ from the order of the objects
    // under the content parent.
    std::vector<std::string> TileIds() const {
        std::vector<std::string> ids;
        for (const auto& t : row->recordingContentUis) ids.push_back(t->GetContent()->id);
        return ids;
    }

    // A model stored in the local content store, with or without a last-use key.
    void StoreModel(const std::string& id, const char* lastUse) {
        fs::create_directories(persistent() / "3DObjects" / id / "object");
        // A failed write ends only this helper. The test is marked as failed but goes on.
        ASSERT_TRUE(engine::files::WriteFileAtomic(persistent() / "3DObjects" / id / "object/StickerData.json",
                                                   std::string_view("{}")));
        // Without a last use no key is written, which is how a test makes a model that is stored
        // but was never used.
        if (lastUse) engine::Prefs::SetString(id, lastUse);
    }

    // Ten seconds before the clock's zero is longer ago than the two-second tap guard, whatever
    // the current time.
    void AllowActions() { ModeController::lastCamChangeMade.get() = -10; }

    // These pointers do not own anything: the game objects hold the components, and the pointers
    // are valid from Build until those objects are destroyed.
    RecordingContentPanelController* strip = nullptr;
    RecordingContentScrollView* row = nullptr;
    ObjectPlacingIn2DManager* flat = nullptr;
    std::vector<Kind> showed;
};

TEST_F(ContentStripTest, MasksSlideInWithUserMasksFirstAndNoDuplicatesOnASecondShow) {
    fs::create_directories(persistent() / "LocalMasks/77");
    ASSERT_TRUE(engine::files::WriteFileAtomic(persistent() / "LocalMasks/77/maskData.json", std::string_view("{}")));
    fs::create_directories(persistent() / "LocalMasks/78");  // neither document nor mask file
    // A fixed clock makes the key written for mask 77 predictable.
    LastUseClock::Set(123456.5);
    Build(0.4f);
    strip->masksButton->onClick.Raise();
    // The slides run one after the other, 0.4 seconds each. After 0.5 the main buttons are gone
    // but the row is still moving in, so no category has been reported. After 0.95 both slides are
    // over.
    Seconds(0.5);
    EXPECT_FALSE(strip->mainButtons->gameObject().activeSelf());
    EXPECT_TRUE(showed.empty());
    Seconds(0.45);
    EXPECT_THAT(showed, ElementsAre(Kind::Mask));
    EXPECT_EQ(strip->CurrentRecordingContent(), Kind::Mask);
    EXPECT_FLOAT_EQ(row->scrollViewPanel->anchoredPosition().x, 0);
    EXPECT_TRUE(row->masksLabel->activeSelf());
    EXPECT_FALSE(row->objectsLabel->activeSelf());
    // The keyless user mask got a key with the current time and comes before the catalogue.
    EXPECT_THAT(TileIds(), ElementsAre("77", "1001", "1003"));
    EXPECT_EQ(engine::Prefs::GetString("77"), "123456.5");

    // An object in mid-placement must be let go as soon as the user steps back, so this is checked
    // before any time passes.
    auto& held = GameObject::Create("Held");
    flat->StartPlacingGo(&held);
    ASSERT_TRUE(flat->placingGo);
    strip->modesSwitchBackButton->onClick.Raise();
    EXPECT_FALSE(flat->placingGo) << "removed at once, not after the slide";
    Seconds(1);
    EXPECT_EQ(strip->CurrentRecordingContent(), Kind::None);
    EXPECT_TRUE(strip->mainButtons->gameObject().activeSelf());
    EXPECT_FALSE(row->scrollViewPanel->gameObject().activeSelf());

    // Opening the category again must rebuild its list, not add to it: three masks, not six.
    strip->masksButton->onClick.Raise();
    Seconds(1);
    EXPECT_THAT(TileIds(), ElementsAre("77", "1001", "1003"));
    EXPECT_EQ(strip->masks.size(), 3u);
}

TEST_F(ContentStripTest, ObjectsListOnlyStoredModelsWithKeysMostRecentFirst) {
    StoreModel("501", "200");
    StoreModel("502", nullptr);
    StoreModel("503", "900.5");
    StoreModel("504", nullptr);
    StoreModel("505", nullptr);
    // These two have the newest keys but ids that are not plain positive numbers. If they were
    // taken in, they would head the row.
    StoreModel("-7", "1000");
    StoreModel("0x9", "1000");
    engine::Prefs::SetString("506", "5000");  // a key, but not stored
    fs::create_directories(persistent() / "3DObjects/506");
    Build(0);
    strip->objectsButton->onClick.Raise();
    EXPECT_THAT(showed, ElementsAre(Kind::Object));  // a slide time of 0 moves at once
    // Of the stored models only 501 and 503 have both a usable id and a key, and 900.5 is later
    // than 200.
    EXPECT_THAT(TileIds(), ElementsAre("503", "501"));
    EXPECT_TRUE(row->objectsLabel->activeSelf());
}

TEST_F(ContentStripTest, TheRowShowsAtMostTheLimitAfterOrdering) {
    for (int limit : {0, 2, 10}) {
        Build(0, limit);
        RecordingContentList list{Record("1", Kind::Mask, 1), Record("2", Kind::Mask, 5), Record("3", Kind::Mask, 3),
                                  Record("4", Kind::Mask, 4)};
        row->Show(&list, nullptr, nullptr);
        // The last uses are 5, 4, 3 and 1 in this order. With a limit of 2 the row holds "2" and
        // "4"; cutting before ordering would have kept "1" and "2".
        std::vector<std::string> expected{"2", "4", "3", "1"};
        expected.resize(std::min<size_t>(limit, expected.size()));
        EXPECT_EQ(TileIds(), expected) << limit;
        EXPECT_EQ(list[0]->id, "1") << "the caller's order stays";
        // Destroyed at once, so that the next round's Build does not run beside the strip of this
        // one.
        engine::Object::DestroyImmediate(&strip->gameObject());
    }
}

TEST_F(ContentStripTest, TapsWithinTwoSecondsOfACameraChangeReachOnlyFilters) {
    Build(0);
    std::vector<std::string> selected;
    RecordingContentPanelController::OnContentSelected->Add(
        [&](const RecordingContent& c) { selected.push_back(c.id); });
    // The guard compares against real time since start, so this marks a camera change as happening
    // right now.
    ModeController::lastCamChangeMade.get() = static_cast<float>(engine::Time::realtimeSinceStartup());
    strip->filtersButton->onClick.Raise();
    ASSERT_THAT(TileIds(), ElementsAre("Warm", "Cold"));  // catalogue order
    // Filters have no visible label, not even their own.
    for (const char* label : {"MasksLabel", "FiltersLabel", "ObjectsLabel"})
        EXPECT_FALSE(row->scrollViewPanel->transform().Find(label)->gameObject().activeSelf()) << label;
    row->recordingContentUis[1]->contentButton->onClick.Raise();
    EXPECT_THAT(selected, ElementsAre("Cold"));
    EXPECT_TRUE(row->recordingContentUis[1]->active);

    // The same kind of tap on an object tile is ignored inside the two seconds and goes through
    // after 2.1.
    RecordingContentList models{Record("9", Kind::Object)};
    row->Show(&models, [&](const RecordingContentPtr& r) { selected.push_back(r->id); }, nullptr);
    row->recordingContentUis[0]->contentButton->onClick.Raise();
    EXPECT_THAT(selected, ElementsAre("Cold"));
    Seconds(2.1);
    row->recordingContentUis[0]->contentButton->onClick.Raise();
    EXPECT_THAT(selected, ElementsAre("Cold", "9"));
}

TEST_F(ContentStripTest, AVideoHidesTheStripAndKeepsTheCategory) {
    Build(0);
    AllowActions();
    strip->filtersButton->onClick.Raise();
    strip->recordingButton->onVideoButtonPressed.Raise();
    EXPECT_FALSE(strip->mainButtons->gameObject().activeSelf());
    EXPECT_FALSE(row->scrollViewPanel->gameObject().activeSelf());
    // Releasing brings the main buttons back, while the chosen category has stayed the same
    // throughout.
    strip->recordingButton->onVideoButtonReleased.Raise();
    EXPECT_TRUE(strip->mainButtons->gameObject().activeSelf());
    EXPECT_EQ(strip->CurrentRecordingContent(), Kind::Filter);
}

TEST_F(ContentStripTest, TilesDestroyOnlyTexturesTheyMade) {
    Build(0);
    auto& atlas = engine::AssetStore::Create<engine::Texture2D>(8, 4);
    // The cut sprite starts at x 4 of the atlas, so atlas pixel (5, 2) becomes pixel (1, 2) of the
    // tile's copy. Its green value of 20 shows that the right part was copied.
    atlas.SetPixel32(5, 2, {10, 20, 30, 255});
    auto* cut = engine::Sprite::Create(&atlas, {4, 0, 4, 4});
    auto* whole = engine::Sprite::Create(&atlas, {0, 0, 8, 4});
    auto fromAtlas = Record("Warm", Kind::Filter);
    fromAtlas->previewImage = cut;
    auto fromWhole = Record("Cold", Kind::Filter);
    fromWhole->previewImage = whole;
    // The third record has no preview picture, so its tile makes a blank texture, which it must
    // also destroy.
    RecordingContentList list{fromAtlas, fromWhole, Record("5", Kind::Filter)};
    row->Show(&list, nullptr, nullptr);
    ASSERT_EQ(row->recordingContentUis.size(), 3u);
    // These references turn false once their texture is destroyed, which is what the test reads at
    // the end.
    engine::Ref<engine::Texture> made = row->recordingContentUis[0]->contentImage->texture;
    engine::Ref<engine::Texture> blank = row->recordingContentUis[2]->contentImage->texture;
    ASSERT_TRUE(made);
    ASSERT_NE(made.get(), &atlas);
    EXPECT_EQ(made->width(), 4);
    EXPECT_NEAR(made->GetPixel(1, 2).g * 255, 20, 0.5);
    // A sprite covering the whole atlas needs no copy. The tile shows the atlas itself and must
    // not destroy it.
    EXPECT_EQ(row->recordingContentUis[1]->contentImage->texture.get(), &atlas);

    RecordingContentList none;
    row->Show(&none, nullptr, nullptr);  // destroys the tiles
    Frames(1);
    EXPECT_FALSE(made);
    EXPECT_FALSE(blank);
    // The shared atlas outlives the tiles that showed it or copied from it.
    EXPECT_TRUE(cut->texture());
}

TEST_F(ContentStripTest, AddingOneRecordPutsItFirstOrOnlyStoresItsUse) {
    Build(0);
    RecordingContentList list{Record("1", Kind::Object, 1), Record("2", Kind::Object, 2), Record("3", Kind::Object, 3),
                              Record("4", Kind::Object, 4)};
    std::vector<std::string> selected;
    row->Show(&list, [&](const RecordingContentPtr& r) { selected.push_back(r->id); }, nullptr);
    LastUseClock::Set(777);
    // The id is new to the row, so a tile is made, put first in the list and selected, and the
    // time is stored as its key.
    row->addNewSticker(Record("9", Kind::Object));
    EXPECT_THAT(TileIds(), ElementsAre("9", "4", "3", "2", "1"));
    // The place in the list and the place under the content parent are separate: first in one,
    // index 3 in the other.
    EXPECT_EQ(row->recordingContentUis[0]->transform().GetSiblingIndex(), 3);
    EXPECT_EQ(engine::Prefs::GetString("9"), "777");

    LastUseClock::Set(888);
    // A different record with an id the row already has. No tile is added, but the record and the
    // key get the new time and the selection callback still runs.
    auto again = Record("3", Kind::Object);
    row->addNewSticker(again);
    EXPECT_EQ(row->recordingContentUis.size(), 5u);
    EXPECT_DOUBLE_EQ(again->lastUseTimestamp, 888);
    EXPECT_EQ(engine::Prefs::GetString("3"), "888");
    EXPECT_THAT(selected, ElementsAre("9", "3"));

    // Removal takes the id as a number and clears the key along with the tile. A key left behind
    // would keep the model's last use.
    row->RemoveSticker(9);
    EXPECT_THAT(TileIds(), ElementsAre("4", "3", "2", "1"));
    EXPECT_FALSE(engine::Prefs::HasKey("9"));
}

}  // namespace
