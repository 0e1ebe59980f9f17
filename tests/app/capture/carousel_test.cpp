// The camera-screen carousel as the camera scene builds it: pages filled from the recently-used
// store, the tile toggle, vertical category changes, tips, and disabling and refilling.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scenes/carousel_objects.h"
#include "library/carousel/bottom_slider_controller.h"
#include "library/carousel/mode_picking_item.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_system.h"
#include "engine/gui/ui_driver.h"
#include "library/object_controller.h"
#include "hub/complex_recording_controller.h"
#include "ui/input/global_events.h"
#include "shell/modes/mode_controller.h"
#include "shell/side_panel/side_panel_controller.h"
#include "support/engine_fixture.h"

namespace {
using engine::GameObject;
using engine::UiDriver;
using Kind = RecordingContentType;
using Mode = NewUI::SIdePanelController::PanelMode;

// Root of the category pages. Tile lookups build on it, and the swipes and drags start from it.
const std::string kPages = "Screen/Carousel/ResizablePart/Pages";

RecordingContentPtr Record(const std::string& id, Kind kind) {
    auto r = std::make_shared<RecordingContent>();
    r->id = id;
    r->contentType = kind;
    return r;
}

// Tiles are named by content id, so ("Filters", "Grayscale") gives
// "Screen/Carousel/ResizablePart/Pages/Filters/SV/Container/Grayscale".
std::string TilePath(const std::string& page, const std::string& id) {
    return kPages + "/" + page + "/SV/Container/" + id;
}

class CarouselTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        // A fixed screen keeps drag lengths, which are in pixels, in the same relation to the
        // layout and the swipe threshold on each run.
        engine::Screen::Configure(360, 640, 160);
        GameObject::Create("GlobalEvents").AddComponent<GlobalEvents>();
        GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();
        modes = &GameObject::Create("ModeController").AddComponent<ModeController>();
        side = &GameObject::Create("SidePanel").AddComponent<NewUI::SIdePanelController>();
        // The lists are filled here, but the store does not count as loaded until LoadStore().
        // That gap lets tests choose which side comes up first.
        store = &GameObject::Create("Store").AddComponent<ObjectController>();
        for (const char* id : {"Grayscale", "GameBoy", "Vignette"}) store->LastUsedFilters.push_back(Record(id, Kind::Filter));
        for (const char* id : {"1001", "1003"}) store->LastUsedMasks.push_back(Record(id, Kind::Mask));
        store->LastUsedModels.push_back(Record("7001", Kind::Object));
        store->LastUsedAvatarBodies.push_back(Record("7101", Kind::AvatarBody));
        store->LastUsedAvatarHeads.push_back(Record("7201", Kind::AvatarHead));
        // Filters and masks go into one list, so a test can check the order across both kinds. A
        // null filter, meaning none, is recorded as an empty string.
        ComplexRecordingController::FilterSelected.Create().Add([this](const RecordingContent* r) {
            selected.push_back(r ? r->id : "");
        });
        ComplexRecordingController::MaskSelectedForSpawn.Create().Add(
            [this](const RecordingContent& r) { selected.push_back(r.id); });
    }

    // A fresh engine and fixture, for cases that need one each.
    void Restart() {
        // The old engine is destroyed before the new one is made, so the two never exist together.
        // SetUp() then refills the fixture's pointers except carousel, which must not be used
        // again until Build().
        engine_.reset();
        engine::Prefs::ResetForRestart();
        engine_ = std::make_unique<engine::Engine>();
        selected.clear();
        SetUp();
    }

    void Build() {
        auto& screen = engine::CreateUIObject("Screen");
        screen.AddComponent<engine::Canvas>();
        // Set before the build, which receives the mode controller. Paths in kPages start at this
        // Screen object.
        modes->complexRecordingPanel = &screen;
        carousel = &app::scenes::BuildCarouselObjects(*modes, nullptr);
    }

    void LoadStore() {
        // The flag goes first: a carousel built later can only learn of the load from the flag,
        // while one already waiting hears the event. Without both, one of the two start orders
        // would stay empty.
        store->isLoaded = true;
        store->allLoaded.Raise();
    }

    // Built, loaded and come to rest with the labels uncovered.
    void BuildLoaded() {
        Build();
        LoadStore();
        // Covers the opening slide, so tests begin with the carousel at slideVal and not on its
        // way there.
        Seconds(2.5);
    }

    std::vector<std::string> Ids(const bottomSLiderController::TileList& list) const {
        std::vector<std::string> ids;
        // A destroyed tile still in the list shows up as "(gone)" instead of being skipped, so
        // stale entries make the comparison fail.
        for (const auto& tile : list.tiles) ids.push_back(tile ? tile->GetContent()->id : "(gone)");
        return ids;
    }

    // Objects under a page's row, once the frame's destroys have run.
    int RowChildren(const std::string& page) {
        Frames(1);
        auto* row = UiDriver::Find(kPages + "/" + page + "/SV/Container");
        // -1 means the row was not found, which keeps a missing page apart from an empty one.
        return row ? static_cast<int>(row->transform().children().size()) : -1;
    }

    // Needs the tile's own flag and its visible border to agree. A tile that cannot be found also
    // reads as not lit.
    bool Lit(const std::string& page, const std::string& id) {
        auto* go = UiDriver::Find(TilePath(page, id));
        auto* tile = go ? go->GetComponent<RecordingContentUI>() : nullptr;
        return tile && tile->active && tile->borderImage->gameObject().activeSelf();
    }

    // A negative distance moves to the next category and a positive one to the previous.
    void VerticalSwipe(float pixels) {
        ASSERT_TRUE(UiDriver::Drag(eng(), kPages, {0, pixels}, 10));
        Seconds(1);  // settling, past the gesture hub's cool-down
    }

    ModeController* modes = nullptr;
    NewUI::SIdePanelController* side = nullptr;
    ObjectController* store = nullptr;
    bottomSLiderController* carousel = nullptr;
    std::vector<std::string> selected;
};

TEST_F(CarouselTest, BuildsOnePagePerCategoryFromTheStoredListsAtCategoryZero) {
    BuildLoaded();
    // Four pages hold six tile lists: bodies, heads and animations all belong to the avatars
    // category.
    ASSERT_EQ(carousel->Containers.size(), 4u);
    ASSERT_EQ(carousel->modePicker->pageCount(), 4);
    EXPECT_EQ(carousel->sliderHolder->pageCount(), 4);
    EXPECT_EQ(carousel->sideItems[1]->label->text(), "Masks");
    EXPECT_EQ(Ids(carousel->filtersTiles()), (std::vector<std::string>{"Grayscale", "GameBoy", "Vignette"}));
    EXPECT_EQ(Ids(carousel->masksTiles()), (std::vector<std::string>{"1001", "1003"}));
    EXPECT_EQ(Ids(carousel->modelsTiles()), (std::vector<std::string>{"7001"}));
    EXPECT_EQ(Ids(carousel->bodiesTiles()), (std::vector<std::string>{"7101"}));
    EXPECT_EQ(Ids(carousel->headsTiles()), (std::vector<std::string>{"7201"}));
    EXPECT_FALSE(carousel->filtersTiles().more) << "the filters page has no more button";
    // The animations list has its button although the fixture stores no animations, so the button
    // does not depend on there being tiles.
    for (const auto* list : {&carousel->masksTiles(), &carousel->modelsTiles(), &carousel->bodiesTiles(),
                             &carousel->headsTiles(), &carousel->animationsTiles()})
        EXPECT_TRUE(list->more);
    EXPECT_EQ(carousel->currentMode, 0);
    EXPECT_EQ(carousel->sliderHolder->CurrentPage(), 0);
    // The side panel is a separate object with its own mode, and the carousel has to keep it in
    // step with the category.
    EXPECT_EQ(side->currentMode, Mode::Filters);
    EXPECT_NEAR(carousel->CurrentOffset(), carousel->slideVal, 0.01f) << "the opening slide uncovers the labels";
}

TEST_F(CarouselTest, AShowingTipLetsTouchesThroughToWhatIsUnderIt) {
    Build();
    LoadStore();
    // Only two frames, not BuildLoaded(): the tip is on a timer and has to be showing when its
    // rectangle is read.
    Frames(2);
    ASSERT_TRUE(carousel->FilterTips->activeSelf()) << "the first visit to the filters";
    const auto centre = engine::AsRectTransform(carousel->FilterTips->transform())->ScreenRect().center();
    // Looks at everything hit at the tip's centre, not just the topmost object, so no part of the
    // tip may take touches at any depth.
    for (const auto& hit : engine::EventSystem::current()->RaycastAll(centre))
        EXPECT_FALSE(hit.gameObject->transform().IsChildOf(carousel->FilterTips->transform())) << hit.gameObject->name();
}

// The store may load before or after the carousel comes up; either way it fills once.
TEST_F(CarouselTest, FillsWhenTheStoreLoadsWhicheverComesFirst) {
    for (bool storeFirst : {false, true}) {
        SCOPED_TRACE(storeFirst ? "store first" : "carousel first");
        if (storeFirst) {
            // Only the second pass needs this, since SetUp() has already run for the first.
            Restart();
            LoadStore();
            Build();
        } else {
            Build();
            Seconds(2);
            EXPECT_EQ(carousel->Containers.size(), 0u);
            // -1 is the state before any category has been entered. It has to differ from 0, or
            // entering the first category would look like no change.
            EXPECT_EQ(carousel->currentMode, -1);
            EXPECT_NEAR(carousel->CurrentOffset(), 0, 0.01f) << "nothing moves before the store has loaded";
            LoadStore();
        }
        EXPECT_EQ(carousel->Containers.size(), 4u);
        EXPECT_EQ(carousel->filtersTiles().tiles.size(), 3u);
        EXPECT_EQ(carousel->currentMode, 0);
        EXPECT_EQ(side->currentMode, Mode::Filters);
        Seconds(2.5);
        // The slide waits for the load in both orders, so the time is counted from there.
        EXPECT_NEAR(carousel->CurrentOffset(), carousel->slideVal, 0.01f);
    }
}

// The tile switches its own border but raises the same id on both taps. The listener decides that
// a repeated id means taking the filter off.
TEST_F(CarouselTest, TappingAFilterTileTogglesItsBorderAndRaisesTheFilterEachTime) {
    BuildLoaded();
    ASSERT_TRUE(UiDriver::Tap(eng(), TilePath("Filters", "Grayscale")));
    EXPECT_EQ(selected, std::vector<std::string>{"Grayscale"});
    EXPECT_TRUE(Lit("Filters", "Grayscale"));
    // The pause keeps the second tap clear of the first, so it counts as a tap of its own.
    Seconds(1);
    ASSERT_TRUE(UiDriver::Tap(eng(), TilePath("Filters", "Grayscale")));
    EXPECT_EQ(selected, (std::vector<std::string>{"Grayscale", "Grayscale"})) << "the filter hub takes it off";
    EXPECT_FALSE(Lit("Filters", "Grayscale"));

    // Another filter lights alone; the mode hub removing filters unlights it.
    carousel->DeactivateAllFilterBorders();
    Seconds(1);
    ASSERT_TRUE(UiDriver::Tap(eng(), TilePath("Filters", "Grayscale")));
    Seconds(1);
    ASSERT_TRUE(UiDriver::Tap(eng(), TilePath("Filters", "GameBoy")));
    // Lighting a tile unlights the others in its category, so at most one filter looks chosen.
    EXPECT_FALSE(Lit("Filters", "Grayscale"));
    EXPECT_TRUE(Lit("Filters", "GameBoy"));
    // Raised from outside the carousel with no tap, so the border must follow the event itself.
    ModeController::RemoveFilters.RaiseIfExists();
    EXPECT_FALSE(Lit("Filters", "GameBoy"));
}

TEST_F(CarouselTest, RemovingAllMasksUnlightsMaskTilesAndLeavesTheFilterLit) {
    BuildLoaded();
    ASSERT_TRUE(UiDriver::Tap(eng(), TilePath("Filters", "Vignette")));
    // Brings the masks page into view; its tiles cannot be tapped while the filters page is
    // showing.
    carousel->modePicker->GoToScreen(1);
    Seconds(1);
    ASSERT_TRUE(UiDriver::Tap(eng(), TilePath("Masks", "1003")));
    EXPECT_EQ(selected, (std::vector<std::string>{"Vignette", "1003"}));
    EXPECT_TRUE(Lit("Masks", "1003"));
    ModeController::DestroyAllMasks.RaiseIfExists();
    EXPECT_FALSE(Lit("Masks", "1003"));
    // Filter and mask borders are cleared separately, since a filter and a mask can be in use
    // together.
    EXPECT_TRUE(Lit("Filters", "Vignette"));
}

TEST_F(CarouselTest, AVerticalSwipeChangesTheCategoryOnceAndFlashesItsName) {
    BuildLoaded();
    // Eight thresholds long and still one step: the distance only decides whether the category
    // changes, not by how many.
    VerticalSwipe(-8 * carousel->SwipeChangeTreshold);  // down, far past the threshold
    EXPECT_EQ(carousel->modePicker->CurrentPage(), 1);
    EXPECT_EQ(carousel->currentMode, 1);
    EXPECT_EQ(carousel->sliderHolder->CurrentPage(), 1);
    // The labels, the pages, the current mode and the side panel must all arrive at the same
    // category.
    EXPECT_EQ(side->currentMode, Mode::Masks);
    ASSERT_TRUE(carousel->catText->gameObject().activeSelf());
    EXPECT_EQ(carousel->catText->text(), "Masks");
    Seconds(4.5);
    EXPECT_FALSE(carousel->catText->gameObject().activeSelf()) << "the name fades out";

    // Starts from category 1, so a wrongly accepted short swipe would show as a move back to 0.
    VerticalSwipe(carousel->SwipeChangeTreshold * 0.5f);
    EXPECT_EQ(carousel->currentMode, 1) << "shorter than the threshold";
    VerticalSwipe(3 * carousel->SwipeChangeTreshold);
    EXPECT_EQ(carousel->currentMode, 0) << "up goes back";
}

// From category 0 an up swipe asks for the one before. With four looping labels that is 3; without
// looping it stays at 0, and the category name stays hidden because nothing changed.
TEST_F(CarouselTest, AnUpSwipeAtTheFirstCategoryWrapsOnlyWhenTheLabelsLoop) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "not looping");
        // The second pass gets a new engine, so nothing left by the first swipe, such as a name
        // still fading, can affect it.
        if (loop) Restart();
        BuildLoaded();
        carousel->modePicker->loop = loop;
        VerticalSwipe(3 * carousel->SwipeChangeTreshold);
        EXPECT_EQ(carousel->currentMode, loop ? 3 : 0);
        EXPECT_EQ(carousel->catText->gameObject().activeSelf(), loop) << "a swipe that moves nothing flashes nothing";
    }
}

TEST_F(CarouselTest, WhileBlockedADragNeitherResizesNorChangesTheCategory) {
    BuildLoaded();
    carousel->BlockSliderChange(true);
    Seconds(1);
    const float collapsed = carousel->CurrentOffset();
    // Blocking also collapses the carousel, so the resting offset is the collapsed one and no
    // longer slideVal.
    EXPECT_NEAR(collapsed, carousel->CollapsedOffset(), 0.01f);
    // Moves along both axes at once: 120 to the right would expand the carousel and 400 down would
    // change the category if it were not blocked.
    ASSERT_TRUE(UiDriver::Drag(eng(), kPages, {120, -400}, 10));
    Seconds(1.5);
    EXPECT_EQ(carousel->currentMode, 0);
    EXPECT_NEAR(carousel->CurrentOffset(), collapsed, 0.01f);

    carousel->BlockSliderChange(false);
    // The same 120 to the right as before, now without the vertical part, so the expansion shows
    // that the block was lifted.
    ASSERT_TRUE(UiDriver::Drag(eng(), kPages, {120, 0}, 10));
    Seconds(1.5);
    EXPECT_NEAR(carousel->CurrentOffset(), carousel->slideVal, 0.01f) << "a drag to the right expands";
}

TEST_F(CarouselTest, TheMasksTipShowsOnTheFirstThreeVisitsForThreeSeconds) {
    BuildLoaded();
    for (int visit = 1; visit <= 4; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        carousel->modePicker->GoToScreen(1);
        // Gives the page change time to take effect. It is far shorter than the tip's three
        // seconds, so a tip that was shown is still up.
        Frames(6);
        EXPECT_EQ(carousel->MaskTips->activeSelf(), visit <= 3);
        Seconds(3.1);
        EXPECT_FALSE(carousel->MaskTips->activeSelf());
        // Each visit has to be a new entry into the category, so the loop goes back to the filters
        // first.
        carousel->modePicker->GoToScreen(0);
        Frames(6);
    }
    // The count is kept in the preferences and stops at 3: the fourth visit neither shows the tip
    // nor adds to it.
    EXPECT_EQ(engine::Prefs::GetInt(carousel->MasksTooltipPPKey), 3);
}

// The first visit's three seconds would end about one second into the second visit. At 2.5 s the
// tip must still be up, so the old timer may not hide it, and at 3.2 s the second visit's own time
// has run out.
TEST_F(CarouselTest, AVisitWithinTheTipTimeKeepsTheTipForAFullDuration) {
    BuildLoaded();
    carousel->modePicker->GoToScreen(1);
    Seconds(2);
    carousel->modePicker->GoToScreen(0);
    Frames(6);
    EXPECT_FALSE(carousel->MaskTips->activeSelf()) << "another category hides it";
    carousel->modePicker->GoToScreen(1);
    Seconds(2.5);
    EXPECT_TRUE(carousel->MaskTips->activeSelf());
    Seconds(0.7);
    EXPECT_FALSE(carousel->MaskTips->activeSelf());
}

// Each round clears, fills twice and switches the carousel off and on. Any step that added tiles
// without removing the old ones would raise the row counts, and a second round would raise them
// further.
TEST_F(CarouselTest, ClearingAndRefillingOrDisablingLeavesOneSetOfTiles) {
    BuildLoaded();
    for (int round = 0; round < 2; ++round) {
        carousel->ClearAll();
        carousel->SpawnBottomSide();
        carousel->SpawnBottomSide();  // already filled: nothing
        carousel->gameObject().SetActive(false);
        carousel->gameObject().SetActive(true);
    }
    EXPECT_EQ(RowChildren("Filters"), 3);
    EXPECT_EQ(RowChildren("Masks"), 3) << "two tiles and the more button";
    // One model and the more button. The avatars row is the same, with its one body.
    EXPECT_EQ(RowChildren("Models"), 2);
    EXPECT_EQ(RowChildren("Avatars"), 2);
    EXPECT_EQ(carousel->modePicker->pageCount(), 4) << "labels and pages are made once";

    // Enabled again it still hears the store and the gestures.
    RecordingContent picked;
    picked.id = "1002";
    // The new mask goes to the front of the list, and the row grows from three objects to four
    // with the more button still counted.
    ObjectController::ForceAddMask(picked);
    EXPECT_EQ(Ids(carousel->masksTiles()), (std::vector<std::string>{"1002", "1001", "1003"}));
    EXPECT_EQ(RowChildren("Masks"), 4);
    ObjectController::ForceAddMask(picked);
    EXPECT_EQ(RowChildren("Masks"), 4) << "a mask already listed changes nothing";
    VerticalSwipe(-3 * carousel->SwipeChangeTreshold);
    // The swipe works only if enabling the carousel again also restored its gesture listener.
    EXPECT_EQ(carousel->currentMode, 1);
}

TEST_F(CarouselTest, WhileDisabledItDoesNotHearTheStore) {
    BuildLoaded();
    carousel->gameObject().SetActive(false);
    RecordingContent picked;
    picked.id = "1002";
    ObjectController::ForceAddMask(picked);
    // Still the two masks from the store: a mask added while the carousel is disabled must not
    // reach its list.
    EXPECT_EQ(carousel->masksTiles().tiles.size(), 2u);
}

TEST_F(CarouselTest, CategoriesOutsideTheListAreIgnored) {
    Build();
    // Replaced before the store loads, because the pages are made from this list at that point.
    carousel->items = {"Filters", "Masks", "Stickers"};
    LoadStore();
    Frames(2);
    // With three items the valid indexes are 0 to 2. The targets cover the first index past the
    // end, one far beyond it and one below zero.
    for (int target : {3, 7, -2}) {
        carousel->modeChanged(target);
        EXPECT_EQ(carousel->currentMode, 0) << target;
    }
    // These find their category by name, and neither name is in the list now.
    carousel->SwitchToModels();
    carousel->SwitchToAvatars();
    Frames(10);
    EXPECT_EQ(carousel->currentMode, 0) << "no models or avatars category";
    // The index is valid, so the category does change, but its name matches no side panel mode and
    // no stored list.
    carousel->modeChanged(2);
    EXPECT_EQ(side->currentMode, Mode::None) << "an unknown name";
    EXPECT_EQ(RowChildren("Stickers"), 0) << "and an empty page";
}
}  // namespace
