// The editor's sticker picker against the loopback service: opening, drags and snaps, search and
// paging of both grids with the GIF provider switch, and the recent row with its file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/scenes/sticker_picker_objects.h"
#include "backend/endpoint/backend_selector.h"
#include "backend/sticker_loading_tool.h"
#include "capture/editor/picker/recent_stickers_file.h"
#include "capture/editor/picker/recent_stickers_pool.h"
#include "capture/editor/picker/search_field.h"
#include "capture/editor/picker/sticker_ui.h"
#include "capture/editor/picker/stickers_pool_manager.h"
#include "capture/editor/postprocess_controller.h"
#include "capture/editor/stickers_panel_controller.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_data.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gfx/render_texture.h"
#include "engine/media/video_player.h"
#include "support/engine_fixture.h"
#include "support/run_program.h"
#include "support/step_until.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
constexpr int kScreenH = 2000;

// Runs a local service for each test and points the backend selector at it, so what the picker
// asked for can be read back from service.requests(). The picker is not built by the constructor:
// a test can register the stickers it needs first and then call Build(), and the object pointers
// stay null until that call.
class StickerPickerTest : public testing_support::EngineTest {
protected:
    // The checks are EXPECT because gtest's ASSERT macros return from the function and do not
    // compile in a constructor. The service starts before its address goes to the selector, and
    // the screen is sized before a canvas exists. With a page size of 40, the paging test's 60
    // matches arrive as 40 and then 20.
    StickerPickerTest() : routes(service) {
        Screen::Configure(1000, kScreenH, 400);
        std::string error;
        started_ = service.Start(&error);
        EXPECT_TRUE(started_) << error;
        EXPECT_TRUE(Backend::BackendSelector::SetServerOverride(routes.BaseUrl(), &error)) << error;
        auto png = EncodeToPNG(Picture());
        routes.PutFile("p.png", std::string(png.begin(), png.end()), "image/png");
        routes.SetPageSize(40);
    }
    // A violation recorded by the routes fails the test even when its own expectations held, and
    // it is read before the service stops.
    ~StickerPickerTest() override {
        EXPECT_TRUE(routes.violations().empty());
        service.Stop();
    }
    // Each call makes a new texture, so two calls give objects that a test can tell apart by
    // address. No pixel values are set, so a test must not depend on its colours.
    static Texture2D& Picture() {
        auto& t = AssetStore::Create<Texture2D>(8, 8);
        t.Apply();
        return t;
    }
    // The editor has to exist first because the builder takes it by reference, and the three pool
    // pointers are read from the editor only after the builder has run. They are borrowed
    // pointers, not owned by the fixture. The closing frame lets the new components run once
    // before a test touches them.
    void Build() {
        auto& canvas = CreateUIObject("Canvas");
        canvas.AddComponent<Canvas>();
        editor = &GameObject::Create("Editor").AddComponent<PostprocessController>();
        picker = &app::scenes::BuildStickerPicker(canvas, *editor);
        stickers = editor->stickersPoolManager.get();
        gifs = editor->gifsPoolManager.get();
        recent = editor->stickersRecentManager.get();
        Frames(1);
    }
    // Ids run upwards from firstId, so n = 60 with firstId = 1 registers 1 to 60. Callers keep the
    // ranges of their groups apart, which lets an id tell which type and provider answered.
    void AddStickers(const std::string& title, const std::string& type, const std::string& provider, int n,
                     int64_t firstId) {
        for (int i = 0; i < n; ++i)
            routes.AddSticker({.id = firstId + i, .title = title, .type = type, .provider = provider, .image = "p.png"});
    }
    // Returns the query strings in the order the service logged them. Cutting the 12 characters of
    // "/api/images?" relies on a query being there: a bare "/api/images" has 11, and substr would
    // throw std::out_of_range.
    std::vector<std::string> Searches() const {
        std::vector<std::string> out;
        for (const auto& r : service.requests())
            if (r.path == "/api/images") out.push_back(r.target.substr(std::string("/api/images?").size()));
        return out;
    }
    bool Step(const std::function<bool()>& done) { return testing_support::StepUntil(eng(), done); }
    // An ASSERT in a helper leaves only the helper: if the slide never ends, the failure is
    // recorded but the calling test goes on.
    void Settle() {
        ASSERT_TRUE(Step([&] { return !picker->sliding(); }));
    }
    // Sends a whole begin, drag and end sequence and waits for the snap. The fraction is the part
    // of the screen height the panel moves: 0.1 gives a delta of 400 pixels, of which half, 200,
    // is 0.1 of 2000.
    void Drag(float fraction) {
        PointerEventData e;
        picker->OnDragBegin(e);
        e.delta = {0, fraction * 2 * kScreenH};  // a drag step moves by half the pointer's way
        picker->OnDrag(e);
        picker->OnDragEnd(e);
        Settle();
    }

    // Members are constructed in this order and destroyed in reverse, so the service must stay
    // above the routes, which are built on it.
    devservice::DevService service;
    devservice::ServiceRoutes routes;
    bool started_ = false;
    PostprocessController* editor = nullptr;
    StickersPanelController* picker = nullptr;
    StickersPoolManager* stickers = nullptr;
    StickersPoolManager* gifs = nullptr;
    RecentStickersPool* recent = nullptr;
};

TEST_F(StickerPickerTest, OpensHalfwayDragsSnapAndFullOpeningPausesTheEditor) {
    Build();
    struct Case {
        const char* name;
        bool fromFull;
        float drag;
        float expected;
    };
    // From half, the length of the drag decides and not its direction: 0.05 closes, while 0.1 and
    // -0.2 both end fully open. From full, no movement keeps the panel there and 0.08 down is
    // enough to close it.
    for (const Case& c : {Case{"up a little closes", false, 0.05f, 0}, Case{"up opens", false, 0.1f, 1},
                          Case{"down from half opens fully", false, -0.2f, 1},
                          Case{"still at full stays", true, 0, 1}, Case{"down from full closes", true, -0.08f, 0}}) {
        SCOPED_TRACE(c.name);
        picker->ShowStickersPanel();
        Settle();
        EXPECT_FLOAT_EQ(picker->currentPercentage, picker->middlePosition);
        EXPECT_TRUE(StickersPanelController::IsPanelShown.get());
        EXPECT_TRUE(picker->emptySpaceButton->gameObject().activeSelf());
        if (c.fromFull) {
            picker->MovePanelToPercentage(1);
            Settle();
        }
        Drag(c.drag);
        EXPECT_FLOAT_EQ(picker->currentPercentage, c.expected);
        // Above 0.96 the panel counts as fully open, which pauses the editor and hides the recent
        // row. The cases end at exactly 0 or 1, so none of them rests on the threshold itself.
        EXPECT_EQ(editor->Paused, c.expected > 0.96f);
        EXPECT_EQ(picker->recentPanel->gameObject().activeSelf(), c.expected <= 0.96f);
        // Closes without a slide, so the next case opens from the same closed state whatever this
        // one ended in.
        picker->HideImmediately();
    }

    // The handle: half to full, full to half, nothing while closed.
    picker->ShowStickersPanel();
    Settle();
    picker->OnShapeButton();
    Settle();
    EXPECT_TRUE(picker->isFullOpened);
    EXPECT_FLOAT_EQ(picker->shapeButton->transform().localScale().y, -1) << "the icon turned over";
    picker->OnShapeButton();
    Settle();
    EXPECT_FLOAT_EQ(picker->currentPercentage, picker->middlePosition);
    EXPECT_FALSE(editor->Paused) << "lowering resumes the editor";
    picker->HideStickersPanel();
    // Checked before Settle() on purpose: the flag drops as soon as hiding is asked for, while the
    // panel is still on its way down.
    EXPECT_FALSE(StickersPanelController::IsPanelShown.get());
    Settle();
    EXPECT_EQ(picker->currentPercentage, 0);
    picker->OnShapeButton();
    // Settle() could return at once on a panel that is not moving, so fixed frames are run to give
    // a wrongly started slide time to change the percentage.
    Frames(2);
    EXPECT_EQ(picker->currentPercentage, 0);
}

TEST_F(StickerPickerTest, GridsSearchAsTheUserTypesAndPageOncePerLoadedLength) {
    // The id ranges identify the source of a result: 1 to 60 and 100 to 102 are stickers, 200 and
    // 201 are "cat" GIFs from giphy, 300 and 301 our own "love" GIFs, and 400 and 401 giphy's.
    AddStickers("love", "sticker", "velmorant", 60, 1);
    AddStickers("cat", "sticker", "velmorant", 3, 100);
    AddStickers("cat", "gif", "giphy", 2, 200);
    AddStickers("love", "gif", "velmorant", 2, 300);
    AddStickers("love", "gif", "giphy", 2, 400);
    Build();
    picker->ShowStickersPanel();
    ASSERT_TRUE(Step([&] { return stickers->stickersList.size() == 40; }));
    // Step() returns the moment the 40 entries are in, so a surplus request could still follow.
    // The extra frames give it time to reach the log before the exact comparison.
    Frames(5);
    EXPECT_EQ(Searches(), std::vector<std::string>{"page=1&q=love&type=sticker&provider=velmorant"})
        << "the GIF grid is hidden, and a full first page whose last cells are not shown asks for nothing more";

    // Scrolling to the last cells asks for page 2 once.
    auto& scroll = *picker->stickersScrollRect;
    picker->MovePanelToPercentage(1);
    Settle();
    // Moving the content by its own full height brings the last cells into view without working
    // out the viewport size.
    scroll.content->SetAnchoredPosition({0, scroll.content->rect().height});
    ASSERT_TRUE(Step([&] { return stickers->stickersList.size() == 60; }));
    Frames(5);
    // The height is read again because 20 more stickers have made the content longer. Reaching the
    // end a second time must leave the count at two, since page 2 came back short of 40.
    scroll.content->SetAnchoredPosition({0, scroll.content->rect().height});
    Frames(5);
    EXPECT_EQ(Searches().size(), 2u);
    EXPECT_EQ(Searches().back(), "page=2&q=love&type=sticker&provider=velmorant");

    // GIF mode: own GIFs first, then the GIF provider from page 1 once ours are used up.
    picker->SetPanelMode(true);
    // Our provider has two "love" GIFs, fewer than a page, so the grid goes on to giphy and
    // appends its two: 300, 301, 400, 401.
    ASSERT_TRUE(Step([&] { return gifs->stickersList.size() == 4; }));
    EXPECT_EQ(gifs->stickersList.front().id, 300);
    EXPECT_EQ(gifs->stickersList.back().id, 401);

    // Typing "cat": the GIF grid has nothing of our own, so only the GIF provider's page 1 is asked.
    service.ClearRequests();
    auto* field = picker->searchField->searchInputField.get();
    field->SetText("cat");
    EXPECT_EQ(gifs->stickersList.size(), 0u) << "emptied before the answer";
    ASSERT_TRUE(Step([&] { return gifs->stickersList.size() == 2; }));
    Frames(5);
    // Our provider is asked first and has no "cat" GIF, then giphy answers with two. No sticker
    // query appears, because the hidden sticker grid does not search while GIF mode is on.
    EXPECT_EQ(Searches(), (std::vector<std::string>{"page=1&q=cat&type=gif&provider=velmorant",
                                                    "page=1&q=cat&type=gif&provider=giphy"}));

    // Lowering the panel returns to the sticker grid, which searches again.
    picker->MovePanelToPercentage(picker->middlePosition);
    Settle();
    // The three results are ids 100 to 102, so the text typed in GIF mode was kept for the sticker
    // grid.
    ASSERT_TRUE(Step([&] { return stickers->stickersList.size() == 3; }));
    EXPECT_EQ(stickers->curentProvider, Backend::Provider::Velmorant) << "the sticker grid never changes provider";
    stickers->FillSticker(99, nullptr);  // past the end: ignored
}

TEST_F(StickerPickerTest, RecentRowKeepsOrderAndCapAndSurvivesACorruptFile) {
    Build();
    // Sets just the id, title, two tags and one MP4 address, so the checks on the written file
    // know which values can be in it.
    auto sticker = [](int64_t id) {
        Backend::Sticker s;
        s.id = id;
        s.title = "s" + std::to_string(id);
        s.tags = {"a", "b"};
        s.image.versions.fixed_height_small.mp4 = "m";
        return s;
    };
    picker->ShowStickersPanel();
    Frames(2);
    EXPECT_FALSE(fs::exists(recent->RecentFilePath())) << "an empty list is never written";
    // Sixteen insertions at the front are two past the cap of 14, so the oldest, 1 and 2, drop off
    // the back and the list runs from 16 down to 3.
    for (int64_t id = 1; id <= 16; ++id) recent->PutStickerOnBeginning(sticker(id), true);
    ASSERT_EQ(recent->recentStickers.size(), 14u);
    EXPECT_EQ(recent->recentStickers.front().id, 16);
    EXPECT_EQ(recent->recentStickers.back().id, 3);
    // Sticker 10 is already in the list, so it moves to the front instead of being added twice or
    // pushing 3 out.
    recent->PutStickerOnBeginning(sticker(10), true);
    EXPECT_EQ(recent->recentStickers.front().id, 10);
    EXPECT_EQ(recent->recentStickers.size(), 14u);
    // Exactly one shown cell per entry, in list order.
    ASSERT_EQ(recent->cells().size(), 14u);
    for (size_t i = 0; i < recent->cells().size(); ++i) {
        EXPECT_EQ(recent->cells()[i]->id, recent->recentStickers[i].id);
        // The sibling index is checked as well as the id, because the order under the parent is
        // separate from the order of cells().
        EXPECT_EQ(recent->cells()[i]->transform().GetSiblingIndex(), static_cast<int>(i));
    }
    int shown = 0;
    // Counts over the whole pool, so a spare cell left active beyond the 14 in use would show up
    // here.
    for (const auto& c : recent->stickersPool) shown += c->gameObject().activeSelf();
    EXPECT_EQ(shown, 14);

    // The file round-trips through a new read.
    auto text = files::ReadTextFile(recent->RecentFilePath());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find("subcategory_id"), std::string::npos);
    EXPECT_EQ(text->find("still"), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It also shows that moving sticker 10 to the front was saved.
    EXPECT_EQ(text->rfind("{\"collection\":[{\"id\":10,\"title\":\"s10\",\"tags\":[\"a\",\"b\"],", 0), 0u);
    auto read = recent->GetRecentStickersFromSaving();
    ASSERT_EQ(read.size(), 14u);
    EXPECT_EQ(read[0].id, 10);
    EXPECT_EQ(read[0].image.versions.fixed_height_small.mp4, "m");

    // A picked sticker-grid sticker is recorded first by the editor.
    editor->OnStickerSelectedInPanel(sticker(77));
    EXPECT_EQ(recent->recentStickers.front().id, 77);

    // One text is malformed JSON, the other is a single byte over the size limit. Both must read
    // as an empty list and not as an error.
    for (const std::string& bad : {std::string("{not json"), std::string(RecentStickersFile::kMaxFileBytes + 1, ' ')}) {
        ASSERT_TRUE(files::WriteFileAtomic(recent->RecentFilePath(), bad));
        EXPECT_TRUE(recent->GetRecentStickersFromSaving().empty());
    }
}
}  // namespace

namespace {
TEST_F(StickerPickerTest, CellsRetryFailedPreviewsAndDropAnswersForAnOlderSticker) {
    Build();
    StickerLoadingTool::Instance()->downloadTimeout = 5;
    auto& go = CreateUIObject("Cell");
    auto& cell = go.AddComponent<StickerUI>();
    cell.rawImage = &CreateUIObject("Preview", &go.transform()).AddComponent<RawImage>();
    cell.loadingProgress = &CreateUIObject("Loader", &go.transform()).AddComponent<Image>();
    Backend::Sticker missing;
    missing.id = 5;
    // This name is never registered with the routes, so each download fails. The three addresses
    // are the same, so attempts() counts the tries whichever version the cell picks.
    missing.image.url = routes.FileUrl("missing.png");
    missing.image.versions.fixed_height_small.url = missing.image.url;
    missing.image.versions.fixed_width_small.url = missing.image.url;
    cell.InitSticker(&missing, nullptr);
    auto attempts = [&] {
        size_t n = 0;
        for (const auto& r : service.requests()) n += r.path == "/files/missing.png";
        return n;
    };
    // The loader is switched off only when the cell gives up, so waiting for it ensures that the
    // retries are over before they are counted.
    ASSERT_TRUE(Step([&] { return !cell.loadingProgress->gameObject().activeSelf(); }));
    EXPECT_EQ(attempts(), 4u) << "the first try and three retries";
    EXPECT_FALSE(cell.rawImage->gameObject().activeSelf()) << "a blank cell without a loader";

    // An answer for the sticker the cell showed before is dropped with its texture.
    auto& stale = Picture();
    // The Ref turns false once its object is destroyed, which lets the test see that the cell
    // disposed of a texture it refused. The cell shows id 5, so an answer for 4 is stale.
    Ref<Texture2D> staleRef(stale);
    cell.TextureReceived(&stale, 4);
    EXPECT_FALSE(staleRef) << "destroyed";
    EXPECT_FALSE(cell.rawImage->texture);
    auto& fresh = Picture();
    cell.TextureReceived(&fresh, 5);
    EXPECT_EQ(cell.rawImage->texture.get(), &fresh);
}

// An animated sticker's cell plays its MP4 preview into a picture of the video's size that the
// preview surface shows, sized to cover the cell; refilling the cell with a still drops that picture
// and the covering size.
TEST_F(StickerPickerTest, AnimatedCellsShowTheirPlayingVideoPreview) {
    const auto ffmpeg = testing_support::FindOnPath("ffmpeg");
    ASSERT_TRUE(ffmpeg) << "ffmpeg";
    const fs::path mp4 = root() / "g.mp4";
    // Makes a one-second clip at 10 frames a second. Both sides are even, as yuv420p halves the
    // colour planes in each direction, and 48 by 32 gives the 1.5 aspect that the size checks
    // below use.
    ASSERT_EQ(testing_support::RunProgram(*ffmpeg, {"-y", "-v", "error", "-f", "lavfi", "-i",
                                                    "testsrc=size=48x32:rate=10", "-t", "1", "-pix_fmt",
                                                    "yuv420p", mp4.string()}),
              0);
    routes.PutFile("g.mp4", files::ReadTextFile(mp4).value_or(""), "video/mp4");
    Build();
    picker->ShowStickersPanel();
    auto& go = CreateUIObject("Cell");
    AsRectTransform(go.transform())->SetSizeDelta({100, 100});
    auto& cell = go.AddComponent<StickerUI>();
    cell.mainRect = AsRectTransform(go.transform());
    auto& preview = CreateUIObject("Preview", &go.transform());
    auto& previewRect = *AsRectTransform(preview.transform());
    // Stretched anchors with a zero size delta make the preview exactly as large as its cell, 100
    // by 100, before a video changes it.
    previewRect.SetAnchorMin({0, 0});
    previewRect.SetAnchorMax({1, 1});
    previewRect.SetSizeDelta({0, 0});
    cell.rawImage = &preview.AddComponent<RawImage>();
    cell.loadingProgress = &CreateUIObject("Loader", &go.transform()).AddComponent<Image>();
    Backend::Sticker gif;
    gif.id = 9;
    gif.image.animated = true;
    // The GIF address has no file behind it, so a picture can come only from the MP4 version.
    gif.image.url = routes.FileUrl("g.gif");
    gif.image.versions.fixed_large.mp4 = routes.FileUrl("g.mp4");
    cell.InitSticker(&gif, nullptr);
    ASSERT_TRUE(Step([&] { return cell.player() && cell.player()->isPlaying(); }));
    auto* surface = dynamic_cast<RenderTexture*>(cell.rawImage->texture.get());
    ASSERT_TRUE(surface) << "the preview surface shows the player's picture";
    EXPECT_EQ(cell.player()->targetTexture.get(), surface);
    EXPECT_EQ(std::make_pair(surface->width(), surface->height()), std::make_pair(48, 32));
    const int64_t first = cell.player()->frame();
    Frames(30);
    EXPECT_NE(cell.player()->frame(), first) << "it plays as the clock runs";
    EXPECT_TRUE(cell.rawImage->gameObject().activeSelf());
    // A landscape video covers the cell: the cell's height, the video's aspect, centred.
    const Rect shown = previewRect.rect();
    // The cell's height of 100 times 48/32 gives 150. The extra 50 is split evenly, so the preview
    // reaches 25 past the cell on either side.
    EXPECT_FLOAT_EQ(shown.width, 150);
    EXPECT_FLOAT_EQ(shown.height, 100);
    EXPECT_FLOAT_EQ(shown.x + shown.width / 2, 0);

    // Taken before the refill, because the raw surface pointer dangles once the cell has destroyed
    // the picture.
    Ref<RenderTexture> dropped(*surface);
    Backend::Sticker still;
    still.id = 10;
    cell.InitSticker(&still, nullptr);
    EXPECT_FALSE(dropped) << "destroyed with its player";
    EXPECT_FALSE(cell.rawImage->texture);
    EXPECT_FLOAT_EQ(previewRect.rect().width, 100) << "a still fills the cell again";
}
}  // namespace

