// The account panel's album grid and toolbar against the loopback service: pages, reloads that
// drop older page answers, naming a new album, publishing, deleting, and the covers.

#include "app/library/account_side_fixture.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/core/log.h"
#include "engine/gui/input_field.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gui/touch_screen_keyboard.h"
#include "engine/media/video_player.h"
#include "library/preview_fit.h"
#include "backend/analytics/facebook_initializer.h"

using ::testing::ElementsAre;
using devservice::Fault;
using namespace library_testing;
namespace fs = std::filesystem;

namespace {

// Runs the album panel against the loopback service: a fixture test seeds the service's routes,
// opens the panel, raises the events a user's taps would raise, and steps frames until the answers
// have come in. It then compares three views of the same albums: the cells, the parser's loaded
// list, and the service's own records and request log. Albums are seeded before the panel opens,
// because the first page is asked for then. The plain tests at the top only call sizing and URL
// functions and need neither panel nor service.
class AlbumsListTest : public AccountSideTest {
protected:
    // Ids run from 1 to n with titles "A1", "A2" and so on, so a test adding albums of its own
    // must pick ids above n.
    void AddAlbums(int n) {
        for (int i = 1; i <= n; ++i) routes.AddAlbum({.id = i, .title = "A" + std::to_string(i)});
    }
    // Pages are listed in the order they were asked for, and a page asked for twice appears twice.
    // The exact path and method leave out renames and cover downloads.
    std::vector<std::string> AlbumPages() const {
        std::vector<std::string> pages;
        for (const auto& r : service.requests())
            if (r.path == "/api/albums" && r.method == "GET") pages.push_back(r.Query("page"));
        return pages;
    }
    // One call may not bring in a page, as the answer takes frames to arrive, so the tests call
    // this again inside their StepUntil conditions.
    void ScrollToEnd() {
        auto* grid = parser->poolableGrid->Grid.get();
        auto* scroll = grid->scrollRect ? grid->scrollRect.get() : grid->gameObject().GetComponent<engine::ScrollRect>();
        scroll->SetVerticalNormalizedPosition(0);
        Frames(3);
    }
};

TEST(PreviewFitTest, FitCoversAndContainKeepsInside) {
    using Library::FitType;
    struct Case {
        FitType type;
        float w, h, W, H;
        engine::Vector2 size;
    };
    // For 400x200 in a 100x100 box the two scales are 0.25 and 0.5. The fit type takes the larger
    // and overflows to 200x100, contain takes the smaller and gives 100x50. A source without width
    // must give a zero size, not a division by zero.
    for (const Case& c : std::vector<Case>{{FitType::fit, 400, 200, 100, 100, {200, 100}},
                                           {FitType::contain, 400, 200, 100, 100, {100, 50}},
                                           {FitType::fit, 100, 300, 100, 100, {100, 300}},
                                           {FitType::contain, 100, 300, 100, 100, {100.0f / 3, 100}},
                                           {FitType::fit, 0, 300, 100, 100, {0, 0}}}) {
        const auto size = Library::FitSize(c.type, c.w, c.h, c.W, c.H);
        EXPECT_FLOAT_EQ(size.x, c.size.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(size.y, c.size.y) << c.w << "x" << c.h;
    }
}

TEST(PreviewFitTest, ExtensionsComeFromTheUrlsPath) {
    struct Case {
        const char* url;
        const char* ext;
    };
    // The result keeps its dot and is lower case. Only the last segment of the path counts, so
    // dots in the query, the fragment, a directory such as "a.b" or the host give no extension.
    for (const Case& c : std::vector<Case>{{"https://h.org/a/clip.GIF", ".gif"},
                                           {"https://h.org/a/clip.mp4?name=x.gif", ".mp4"},
                                           {"https://h.org/a/clip?f=x.gif", ""},
                                           {"https://h.org/a.b/clip#x.gif", ""},
                                           {"https://h.org", ""}})
        EXPECT_EQ(Library::UrlPathExtension(c.url), c.ext) << c.url;
}

TEST(CoverRenditionTest, AWideEnoughHeightRenditionIsPlayedElseTheWidthOne) {
    Backend::Image image;
    image.url = "https://h/full.mp4";
    // With no rendition filled in, the full image's address is the fallback.
    EXPECT_EQ(AlbumPUI::CoverRenditionUrl(image), "https://h/full.mp4");
    image.versions.fixed_height_small.url = "https://h/height.gif";
    image.versions.fixed_width_small.url = "https://h/width.gif";
    // The height rendition is present but 200 wide, which is too narrow, so the width rendition
    // wins. At 256 it is wide enough. The limit itself lies above 200 and at most at 256.
    image.versions.fixed_height_small.width = 200;
    EXPECT_EQ(AlbumPUI::CoverRenditionUrl(image), "https://h/width.gif");
    image.versions.fixed_height_small.width = 256;
    EXPECT_EQ(AlbumPUI::CoverRenditionUrl(image), "https://h/height.gif");
}

TEST_F(AlbumsListTest, PagesLoadOnceEachUntilTheLastAndAReloadDropsOlderPageAnswers) {
    // Two albums a page and seven albums in all make four pages, the last with a single album.
    routes.SetPageSize(2);
    AddAlbums(5);
    routes.AddAlbum({.id = 9, .title = "Default", .isDefault = true});
    routes.AddAlbum({.id = 10, .title = "Shared", .published = true});
    OpenAccountPanel();
    ASSERT_TRUE(StepUntil([&] { return AlbumCells().size() == 2; }));
    // The condition itself scrolls, so each new page is followed by another move to the end until
    // all seven albums are in.
    ASSERT_TRUE(StepUntil([&] {
        ScrollToEnd();
        return parser->allLoadedlbumsList().size() == 7;
    }));
    // One more scroll on the full list, with frames to spare, would show a wrong request for page
    // 5 in the log.
    ScrollToEnd();
    Frames(10);
    EXPECT_THAT(AlbumPages(), ElementsAre("1", "2", "3", "4")) << "no page past the last";

    // The default album has no toolbar button; a public one shows its mark.
    ASSERT_TRUE(StepUntil([&] { return CellOf(10) != nullptr; }));
    EXPECT_FALSE(CellOf(9)->toolbarButton->gameObject().activeSelf());
    EXPECT_TRUE(CellOf(10)->publicIcon->activeSelf());
    EXPECT_TRUE(CellOf(10)->toolbarButton->gameObject().activeSelf());

    // A page asked for just before a reload is dropped when it arrives after it.
    AlbumsParser::ExternalUpdateAlbums.RaiseIfExists(false);
    // The count falling from 7 to 2 shows that the reload emptied the list and took in the new
    // page 1.
    ASSERT_TRUE(StepUntil([&] { return parser->allLoadedlbumsList().size() == 2; }));
    // This leaves a page 2 request of the older load under way when the next reload starts.
    parser->LoadStickersPage(2);
    AlbumsParser::ExternalUpdateAlbums.RaiseIfExists(false);
    // However the answers interleave, the list fills again from the new page 1, in the service's
    // order and without an album twice (a stale page taken in repeats or reorders them).
    ASSERT_TRUE(StepUntil([&] {
        ScrollToEnd();
        return parser->allLoadedlbumsList().size() >= 7;
    }));
    ScrollToEnd();
    Frames(10);
    std::vector<int64_t> loaded;
    for (const auto& album : parser->allLoadedlbumsList()) loaded.push_back(album->id);
    std::vector<int64_t> listed;
    for (const auto& album : routes.albums()) listed.push_back(album.id);
    EXPECT_EQ(loaded, listed) << "the old page 2 is not appended to the new page 1";
    EXPECT_EQ(parser->curentAlbums()->current_page, 4);
}

TEST_F(AlbumsListTest, ANewAlbumIsNamedInItsOwnCellAndBlankOrRefusedNamesGoBack) {
    // The rename answers the client has taken: an accepted one raises the renamed event, a refused
    // one logs its warning.
    int accepted = 0;
    FacebookInitializer::AlbumRenamedE.Create().Add([&](const std::string&, bool) { ++accepted; });
    engine::LogCapture log;
    // Accepted and refused answers together tell when the client has finished with a rename. The
    // service's request count alone would tell only that the request was sent.
    auto answered = [&] { return static_cast<size_t>(accepted + log.Count("Album rename failed")); };
    AddAlbums(2);
    OpenAccountPanel();
    ASSERT_TRUE(StepUntil([&] { return AlbumCells().size() == 2; }));
    toolbar->CreateNewAlbum->onClick.Raise();
    ASSERT_TRUE(StepUntil([&] { return routes.albums().size() == 3; }));
    // The id is chosen by the service, so it is read back from there before the cell is looked up.
    const int64_t created = routes.albums().back().id;
    // The service lists the new album last: its cell, not the first one, opens the field.
    ASSERT_TRUE(StepUntil([&] { return CellOf(created) && CellOf(created)->isRenaming(); }));
    EXPECT_FALSE(CellOf(1)->isRenaming());
    // Typed text needs an open keyboard, and the field's renaming state can be set before the
    // keyboard shows.
    ASSERT_TRUE(StepUntil([&] { return engine::TouchScreenKeyboard::visible(); }));
    EXPECT_EQ(CellOf(created)->titleInput->text(), "New album");
    engine::TouchScreenKeyboard::Type("Trips");  // the whole title is selected: typing replaces it
    engine::TouchScreenKeyboard::Submit();
    const std::string path = "/api/albums/" + std::to_string(created);
    ASSERT_TRUE(StepUntil([&] { return routes.album(created)->title == "Trips"; }));
    EXPECT_EQ(Count("PATCH", path), 1u);
    EXPECT_EQ(CellOf(created)->albumName->text(), "Trips");

    struct Case {
        const char* name;
        std::string typed;
        bool refused;
        std::string shown;
        // The number of further PATCH requests the case should cause. A blank name is dropped in
        // the client and sends none.
        int patches;
    };
    // Starts at 1 for the rename to "Trips" above, so the expected totals are 1, 2 and 3 after the
    // three cases.
    int patches = 1;
    for (const Case& c : std::vector<Case>{{"blank", "   ", false, "Trips", 0},
                                           {"refused", "Holiday", true, "Trips", 1},
                                           {"accepted", "Holiday", false, "Holiday", 1}}) {
        SCOPED_TRACE(c.name);
        if (c.refused) routes.SetFault("PATCH", "api/albums/*", Fault::StatusCode(422, R"({"title":"Bad"})"));
        AlbumPUI* cell = CellOf(created);
        // The title is copied when the rename starts, because by the time the callback runs the
        // cell may hold the typed text, and a refused name must go back to the old one.
        cell->StartRenaming([this, cell, previous = cell->albumName->text()](int64_t id, const std::string& n) {
            parser->OnRenamingFinished(id, n, cell->currentAlbum(), previous);
        });
        Frames(2);
        engine::TouchScreenKeyboard::Type(c.typed);
        engine::TouchScreenKeyboard::Submit();
        patches += c.patches;
        // The request must be seen first and its answer second. Reading the title between the two
        // could find the typed name before the refusal has put the old one back. For the blank
        // case the request count already matches, so there is little to wait for.
        ASSERT_TRUE(StepUntil([&] { return Count("PATCH", path) == static_cast<size_t>(patches); }));
        ASSERT_TRUE(StepUntil([&] { return answered() == static_cast<size_t>(patches); }));
        EXPECT_EQ(cell->albumName->text(), c.shown);
        EXPECT_EQ(cell->currentAlbum()->title, c.shown) << "the record follows the cell";
        // An empty fault lifts the refusal, otherwise the accepted case would get the 422 too.
        routes.SetFault("PATCH", "api/albums/*", Fault{});
    }
}

// Two renames of one album: the older one is held by the service until it stops, so its refusal
// comes after the newer title was accepted, and changes nothing.
TEST_F(AlbumsListTest, ALateRefusalOfAnOlderRenameLeavesTheNewerTitle) {
    routes.AddAlbum({.id = 1, .title = "Trips"});
    OpenAccountPanel();
    ASSERT_TRUE(StepUntil([&] { return AlbumCells().size() == 1; }));
    AlbumPUI* cell = CellOf(1);
    // Each call takes the cell's title of that moment as the one to go back to, so the two renames
    // carry their own earlier titles.
    const auto rename = [&](const std::string& title) {
        cell->StartRenaming([this, cell, previous = cell->albumName->text()](int64_t id, const std::string& n) {
            parser->OnRenamingFinished(id, n, cell->currentAlbum(), previous);
        });
        Frames(2);
        engine::TouchScreenKeyboard::Type(title);
        engine::TouchScreenKeyboard::Submit();
    };
    engine::LogCapture log;
    ASSERT_TRUE(routes.SetFault("PATCH", "api/albums/*", Fault::Stall()));
    rename("Holiday");
    // The first PATCH must have reached the service before the stall is lifted, or it would be
    // answered like any other and the answers would not cross.
    ASSERT_TRUE(StepUntil([&] { return Count("PATCH", "/api/albums/1") == 1; }));
    ASSERT_TRUE(routes.SetFault("PATCH", "api/albums/*", Fault{}));
    rename("Beach");
    ASSERT_TRUE(StepUntil([&] { return routes.album(1)->title == "Beach"; }));
    Frames(5);
    // No refusal yet proves the order the test depends on: the newer title is accepted while the
    // older rename is still held.
    EXPECT_FALSE(log.Contains("Album rename failed"));
    service.Stop();  // answers the held rename: refused
    ASSERT_TRUE(StepUntil([&] { return log.Contains("Album rename failed"); }));
    // A wrong step back to an older title could come after the warning, so a few more frames pass
    // before the title is read.
    Frames(5);
    EXPECT_EQ(cell->albumName->text(), "Beach");
    EXPECT_EQ(cell->currentAlbum()->title, "Beach");
}

TEST_F(AlbumsListTest, AFailedReloadForgetsTheAlbumToName) {
    AddAlbums(1);
    OpenAccountPanel();
    ASSERT_TRUE(StepUntil([&] { return AlbumCells().size() == 1; }));
    routes.SetFault("GET", "api/albums", Fault::StatusCode(500, "down"));
    // The album to name is set before the reload, since it is the fill after the reload that would
    // open its field.
    AlbumsParser::RenameNext(1);
    AlbumsParser::ExternalUpdateAlbums.RaiseIfExists(true);
    // The failed reload must clear the pending id. If it stayed, the next successful fill would
    // open the field of album 1.
    ASSERT_TRUE(StepUntil([&] { return !parser->renamingAlbum().has_value(); }));
    routes.SetFault("GET", "api/albums", Fault{});
    AlbumsParser::ExternalUpdateAlbums.RaiseIfExists(false);
    Frames(30);
    // Fatal on purpose: the next line indexes the first cell and needs it to exist.
    ASSERT_EQ(AlbumCells().size(), 1u);
    EXPECT_FALSE(AlbumCells()[0]->isRenaming()) << "a later, unrelated fill opens nothing";
}

TEST_F(AlbumsListTest, PublishingMarksEveryCellAndDeletingReloadsWithoutTheAlbum) {
    routes.AddAlbum({.id = 4, .title = "Trips"});
    routes.AddAlbum({.id = 5, .title = "Pets"});
    OpenAccountPanel();
    ASSERT_TRUE(StepUntil([&] { return AlbumCells().size() == 2; }));
    // The cell's button opens the shared toolbar for this album. As the album is not public yet,
    // the toolbar offers to publish it.
    CellOf(4)->toolbarButton->onClick.Raise();
    EXPECT_TRUE(toolbar->toolbarPanel->activeSelf());
    EXPECT_EQ(toolbar->PublishUnpublishText->text(), toolbar->PublishText);
    toolbar->PublishUnpublishButton->onClick.Raise();
    EXPECT_FALSE(toolbar->toolbarPanel->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return !Shown(toolbar->sucessNotfication.get()).empty(); }));
    EXPECT_EQ(Shown(toolbar->sucessNotfication.get()), "Album Trips is public now");
    EXPECT_TRUE(CellOf(4)->publicIcon->activeSelf());
    EXPECT_TRUE(routes.album(4)->published);
    // Opening the toolbar again must read the album's new state, so the same button now offers to
    // unpublish.
    CellOf(4)->toolbarButton->onClick.Raise();
    EXPECT_EQ(toolbar->PublishUnpublishText->text(), toolbar->UnpublishText);

    // Delete only opens a question. The album goes once that panel is accepted.
    toolbar->DeleteButton->onClick.Raise();
    ASSERT_TRUE(toolbar->delQPanel->gameObject().activeSelf());
    toolbar->delQPanel->Accept();
    // The notification hides itself on the engine clock, so it is read as it shows.
    EXPECT_TRUE(StepUntil([&] { return Shown(toolbar->sucessNotfication.get()) == "Album Trips successfuly deleted"; }));
    ASSERT_TRUE(StepUntil([&] { return Titles() == std::vector<std::string>{"Pets"}; }));
    EXPECT_FALSE(routes.album(4).has_value());
}

// A cover still being processed shows the video's first frame, played from a local copy, and is
// cached, so the next set-up shows the cached still at once.
TEST_F(AlbumsListTest, AProcessingCoverShowsItsFirstFrameAndIsCached) {
    routes.PutFile("clip.mp4", TestClip(root(), "clip.mp4"), "video/mp4");
    routes.PutFile("moving.gif", TestClip(root(), "moving.gif"), "image/gif");
    // One cover is a video and the other a GIF, so both kinds of player are covered. Both are
    // marked as processing, which is the state that takes the first-frame path.
    routes.AddAlbum({.id = 4, .title = "Trips", .coverId = "c4", .coverImage = "clip.mp4", .coverAnimated = true,
                     .coverStatus = "processing"});
    routes.AddAlbum({.id = 5, .title = "Pets", .coverId = "c5", .coverImage = "moving.gif", .coverAnimated = true,
                     .coverStatus = "processing"});
    OpenAccountPanel();
    ASSERT_TRUE(StepUntil([&] {
        return CellOf(4) && CellOf(4)->shownTexture() && CellOf(5) && CellOf(5)->shownTexture();
    }));
    auto* video = CellOf(4)->players().video();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->url.find("http"), std::string::npos) << "the player reads a local file: " << video->url;
    EXPECT_FALSE(video->isPlaying()) << "the first frame stays";
    EXPECT_FALSE(CellOf(4)->LoadingLogo->activeSelf());
    EXPECT_TRUE(CellOf(5)->players().hasGif());
    auto* store = Backend::Object3DLoadingTool::Instance();
    // The cached still is named after the cover's id and lies in the album's own directory.
    EXPECT_TRUE(fs::exists(store->GetAlbumDirectoryById(4) / "c4.png"));
    EXPECT_TRUE(fs::exists(store->GetAlbumDirectoryById(5) / "c5.png"));

    // The count is taken before the reload, so an equal count afterwards shows that the clip was
    // not downloaded again.
    const size_t files = Count("GET", "/files/clip.mp4");
    AlbumsParser::ExternalUpdateAlbums.RaiseIfExists(false);
    // The cached still shows, without a player.
    ASSERT_TRUE(StepUntil([&] { return CellOf(4) && CellOf(4)->shownTexture() && !CellOf(4)->players().video(); }));
    EXPECT_EQ(Count("GET", "/files/clip.mp4"), files);
}

}  // namespace
