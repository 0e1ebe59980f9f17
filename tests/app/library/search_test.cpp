// The library search against the loopback service: tabs, the default results, typing with its delay
// and padding, the no-matches fallback, paging, and answers of older searches.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "app/library/library_fixture.h"
#include "library/search/search_panel_controller.h"
#include "library/search/search_query.h"
#include "library/search/search_tab_item.h"
#include "library/search/sticker3d_search_panel.h"
#include "engine/gui/text.h"
#include "ui/grids/new_pullable_grid_controller.h"
#include "ui/input/custom_input_field.h"

using Backend::SearchTypes;
using ::testing::ElementsAre;

namespace {

// One letter is not enough for a search and gives no query. Two or three are filled up with
// asterisks to four characters, so "ab" becomes "ab**" and "abc" becomes "abc*"; four or more go
// out as typed.
TEST(SearchQueryTest, PadsShortTextsByCodePointsAndCapsLongOnes) {
    struct Case {
        std::string typed;
        std::optional<std::string> sent;
    } cases[] = {
        {"", std::nullopt},          {"a", std::nullopt},       {"\xD0\xB6", std::nullopt},  // one Cyrillic letter
        {"ab", "ab**"},              {"abc", "abc*"},           {"abcd", "abcd"},
        {"\xD0\xB6\xD1\x91", "\xD0\xB6\xD1\x91**"},  // two letters of two bytes each
        {"cat dog", "cat dog"},
    };
    for (const auto& c : cases) EXPECT_EQ(Library::TypedQuery(c.typed), c.sent) << c.typed;
    const std::string longText(300, 'x');
    EXPECT_EQ(Library::TypedQuery(longText), std::string(256, 'x'));
    std::string wide;
    // Each letter takes two bytes, so 300 letters are 600 bytes. A limit counted in bytes would
    // keep only 128 of them instead of 256.
    for (int i = 0; i < 300; ++i) wide += "\xD1\x91";
    EXPECT_EQ(Library::CapQuery(wide).size(), 512u) << "256 code points of two bytes";
    EXPECT_EQ(Library::CapQuery("a\xFF"), "a\xEF\xBF\xBD") << "a stray byte is sent as U+FFFD";
}

// Tests open the panel through its frame, type into the field or tap a tab, and then compare three
// things: the loaded items, the number of grid cells and the requests the service received. Items
// and cells are checked separately because the panel has to keep them in step.
class LibrarySearchTest : public library_testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // The default query is "by". It matches the three models here and the mask below, but not
        // "Cat", so the ids alone tell default results from typed ones.
        for (int64_t id : {101, 102, 103})
            routes.AddMedia({.id = id, .title = "Bunny by Ann " + std::to_string(id), .preview = "p.png"});
        routes.AddMedia({.id = 201, .title = "Cat", .tags = {"pet"}, .preview = "p.png"});
        routes.AddMedia({.id = 301, .title = "Mask by Bo", .type = "mask", .preview = "p.png"});
        routes.SetPageSize(10);  // one page each, unless a test pages
        search = ui.search;
    }

    void Open(SearchTypes kind = SearchTypes::sticker3d) {
        // Two kinds that can be searched are followed by one tab that only runs an action, here
        // counting its taps.
        ui.frame->ShowSearchPanel(kind, {SearchTypes::sticker3d, SearchTypes::masks}, {SearchTypes::Albums_tab},
                                  {[this] { ++albumsTaps; }});
    }
    // Steps until the list holds n items.
    bool Loaded(size_t n) {
        // Compares with the exact number and can be true at once if the list already holds that
        // many. It is no proof of a new request, which tests check separately.
        return StepUntil([&] { return search->allLoadedStickersList.size() == n; });
    }
    // Replaces the whole text, as if the field held this after the latest keystroke.
    void Type(const std::string& text) { search->searchInputField->SetText(text); }
    std::vector<int64_t> Ids() const {
        std::vector<int64_t> ids;
        for (const auto& item : search->allLoadedStickersList) ids.push_back(item.id);
        return ids;
    }
    int GridCells() const { return search->poolableGrid->numberOfCells(); }

    Sticker3dSearchPanel* search = nullptr;
    int albumsTaps = 0;
};

TEST_F(LibrarySearchTest, OpensWithItsTabsOnTheDefaultResultsAndSwitchesKindsKeepingTheQuery) {
    Open();
    ASSERT_TRUE(Loaded(3));
    ASSERT_EQ(ui.frame->items.size(), 3u);
    std::vector<std::string> titles;
    std::vector<bool> underlined;
    for (auto& tab : ui.frame->items) {
        titles.push_back(tab->label->text());
        underlined.push_back(tab->underline->activeSelf());
    }
    EXPECT_THAT(titles, ElementsAre("Models", "Masks", "My Albums"));
    EXPECT_THAT(underlined, ElementsAre(true, false, false));
    // Opening sends exactly one request. The standalone flag belongs to the search for models; the
    // mask request further down goes without it.
    EXPECT_THAT(Sent("/api/media"),
                ElementsAre("GET api/media?page=1&q=by&type=media_3d&provider=velmorant&is_standalone=true"));
    EXPECT_THAT(Ids(), ElementsAre(101, 102, 103));
    EXPECT_EQ(GridCells(), 3);
    EXPECT_FALSE(search->noMatchesShown());

    // "My Albums" runs its action only.
    ui.frame->items[2]->ButtonClick();
    EXPECT_EQ(albumsTaps, 1);
    EXPECT_TRUE(ui.frame->items[0]->underline->activeSelf());
    EXPECT_EQ(search->searchType, SearchTypes::sticker3d);

    // A typed query is searched among masks when that tab is tapped.
    Type("cat");
    // A little more than the half-second typing delay, so the search has been started by the time
    // the results are awaited.
    Seconds(0.6);
    ASSERT_TRUE(StepUntil([&] { return Ids() == std::vector<int64_t>{201}; }));
    ui.frame->items[1]->ButtonClick();
    // No mask matches "cat*", so the panel falls back to the default query among masks, and that
    // finds 301. The request checked below shows that the typed text was tried in the new tab.
    ASSERT_TRUE(StepUntil([&] { return Ids() == std::vector<int64_t>{301}; }));
    EXPECT_FALSE(ui.frame->items[0]->underline->activeSelf());
    EXPECT_TRUE(ui.frame->items[1]->underline->activeSelf());
    EXPECT_THAT(Sent("/api/media"), ::testing::Contains("GET api/media?page=1&q=cat*&type=mask&provider=velmorant"));

    // Closing and reopening starts again from the default query.
    ui.frame->HideSearchPanel();
    // Hiding forgets the query and empties the grid, so the three items awaited after reopening
    // come from a new search.
    EXPECT_FALSE(search->searchRequest);
    EXPECT_EQ(GridCells(), 0);
    Open();
    ASSERT_TRUE(Loaded(3));
    EXPECT_EQ(Queries("/api/media").back(), "by");
}

TEST_F(LibrarySearchTest, TypingSendsOnlyTheLastTextHalfASecondLaterPadded) {
    Open();
    ASSERT_TRUE(Loaded(3));
    // Later counts are relative to this one, which already includes the default search made on
    // opening.
    const size_t before = RequestsTo("/api/media").size();
    Type("c");
    Seconds(0.1);
    Type("ca");
    Seconds(0.1);
    Type("cat");
    // The three texts come at 0, 0.1 and 0.2 seconds, and this wait ends at 0.65. A delay counted
    // from the first keystroke would have run out at 0.5, so silence here shows that each
    // keystroke starts it again.
    Seconds(0.45);
    EXPECT_EQ(RequestsTo("/api/media").size(), before) << "nothing before the delay has passed";
    // Now 0.55 seconds have passed since the last keystroke, and exactly one request may follow.
    Seconds(0.1);
    ASSERT_TRUE(StepUntil([&] { return RequestsTo("/api/media").size() == before + 1; }));
    EXPECT_EQ(Sent("/api/media").back(),
              "GET api/media?page=1&q=cat*&type=media_3d&provider=velmorant&is_standalone=true");
    ASSERT_TRUE(StepUntil([&] { return Ids() == std::vector<int64_t>{201}; }));

    // Clearing the field over typed results searches the default at once; over the default, nothing.
    Type("");
    ASSERT_TRUE(StepUntil([&] { return RequestsTo("/api/media").size() == before + 2; }));
    EXPECT_EQ(Queries("/api/media").back(), "by");
    ASSERT_TRUE(Loaded(3));
    // A single letter is too short to search, and the default results are already shown, so even
    // twice the delay brings no request.
    Type("b");
    Seconds(1);
    EXPECT_EQ(RequestsTo("/api/media").size(), before + 2);
}

TEST_F(LibrarySearchTest, AQueryWithoutResultsKeepsTheTextOverTheDefaultResults) {
    Open();
    ASSERT_TRUE(Loaded(3));
    // Straight from the default results: the line shows, the default is not asked again.
    Type("zzzz");
    Seconds(0.6);
    ASSERT_TRUE(StepUntil([&] { return search->noMatchesShown(); }));
    EXPECT_EQ(search->searchInputField->text(), "zzzz");
    EXPECT_THAT(Ids(), ElementsAre(101, 102, 103));
    EXPECT_EQ(GridCells(), 3) << "the list and the grid stay together";
    // Only two requests: the default results were still on screen and could be kept without asking
    // for them again.
    EXPECT_THAT(Queries("/api/media"), ElementsAre("by", "zzzz"));

    // A query that finds items hides the line.
    Type("cat");
    Seconds(0.6);
    ASSERT_TRUE(StepUntil([&] { return Ids() == std::vector<int64_t>{201}; }));
    EXPECT_FALSE(search->noMatchesShown());
    EXPECT_EQ(GridCells(), 1);

    // From typed results, nothing found falls back to the default results under the line.
    Type("qqqq");
    Seconds(0.6);
    // The results for "cat" had replaced the default ones, so this time the fallback has to
    // request "by" again, as the last entry of the query list below shows.
    ASSERT_TRUE(StepUntil([&] { return Ids() == std::vector<int64_t>{101, 102, 103}; }));
    EXPECT_TRUE(search->noMatchesShown());
    EXPECT_EQ(GridCells(), 3);
    EXPECT_EQ(search->searchInputField->text(), "qqqq");
    EXPECT_THAT(Queries("/api/media"), ElementsAre("by", "zzzz", "cat*", "qqqq", "by"));
}

TEST_F(LibrarySearchTest, TheDefaultFindingNothingEndsTheFallback) {
    // With nothing in the service, the default search comes back empty too, and the fallback has
    // no results to keep.
    routes.Clear();
    Open();
    ASSERT_TRUE(StepUntil([&] { return RequestsTo("/api/media").size() == 1; }));
    Type("zzzz");
    Seconds(0.6);
    // The three requests are the opening search, the typed one and the fallback to the default.
    ASSERT_TRUE(StepUntil([&] { return RequestsTo("/api/media").size() == 3; }));
    // Time for a further request to appear. If an empty default started the fallback again, the
    // panel would ask without end.
    Seconds(0.5);
    EXPECT_THAT(Queries("/api/media"), ElementsAre("by", "zzzz", "by"));
    EXPECT_TRUE(search->noMatchesShown());
    EXPECT_EQ(GridCells(), 0);
}

TEST_F(LibrarySearchTest, TheEndOfTheGridAsksForTheNextPageOnceAndNothingAfterTheLast) {
    // Three models at two a page make a full first page and a second page with one item.
    routes.SetPageSize(2);
    Open();
    // Both cells of page 1 are among the last three, so the grid asks for page 2 as it fills them.
    ASSERT_TRUE(Loaded(3));
    EXPECT_EQ(GridCells(), 3) << "extended by the page's items";
    EXPECT_EQ(search->curentJson->currentPage, 2);
    Seconds(0.5);
    EXPECT_THAT(Sent("/api/media"),
                ElementsAre("GET api/media?page=1&q=by&type=media_3d&provider=velmorant&is_standalone=true",
                            "GET api/media?page=2&q=by&type=media_3d&provider=velmorant&is_standalone=true"));
    // Asking directly for another page after the last must send nothing, whatever the grid does.
    search->LoadNextPage();
    Seconds(0.2);
    EXPECT_EQ(RequestsTo("/api/media").size(), 2u) << "page 2 is the last";
}

TEST_F(LibrarySearchTest, FailedRequestsKeepWhatIsShown) {
    routes.SetPageSize(2);
    ASSERT_TRUE(routes.SetFault("GET", "api/media", devservice::Fault::StatusCode(500, "down")));
    Open();
    // The fault is lifted only after the request has arrived; lifted earlier, the opening search
    // could succeed.
    ASSERT_TRUE(StepUntil([&] { return RequestsTo("/api/media").size() == 1; }));
    ASSERT_TRUE(routes.SetFault("GET", "api/media", devservice::Fault{}));
    Seconds(0.3);
    EXPECT_EQ(GridCells(), 0);
    // The query stays remembered although its request failed and the grid is empty.
    EXPECT_EQ(search->searchRequest, "by");
    // The next keystroke asks again.
    Type("bunny");
    Seconds(0.6);
    ASSERT_TRUE(Loaded(3));
}

TEST_F(LibrarySearchTest, ALateAvatarAnswerOfAnOlderQueryIsDropped) {
    routes.AddAvatar({.id = 11, .title = "First head", .componentType = "head", .preview = "p.png"});
    routes.AddAvatar({.id = 12, .title = "Second head", .componentType = "head", .preview = "p.png"});
    Open(SearchTypes::avatarHeads);
    ASSERT_TRUE(Loaded(2)) << "the empty avatar default lists every head";

    // Only the answer for "first" is held back. The fault is removed once that request has
    // arrived, so "second" is answered at once and overtakes it.
    ASSERT_TRUE(routes.SetFault("GET", "api/avatar/", devservice::Fault::Stall(0.5)));
    search->SearchByTag("first");
    ASSERT_TRUE(StepUntil([&] { return RequestsTo("/api/avatar/").size() == 2; }));
    ASSERT_TRUE(routes.SetFault("GET", "api/avatar/", devservice::Fault{}));
    search->SearchByTag("second");
    ASSERT_TRUE(StepUntil([&] { return Ids() == std::vector<int64_t>{12}; }));
    // The service stalls in real time, so the wait uses the steady clock and not engine seconds.
    // 800 milliseconds outlast the 500 of the stall, and stepping meanwhile lets the late answer
    // be delivered.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    StepUntil([&] { return std::chrono::steady_clock::now() > until; });
    EXPECT_THAT(Ids(), ElementsAre(12)) << "the stalled answer for 'first' came last and was dropped";
    EXPECT_EQ(GridCells(), 1);
    EXPECT_THAT(Queries("/api/avatar/"), ElementsAre("", "first", "second"));
}

}  // namespace
