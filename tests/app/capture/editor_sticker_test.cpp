// The editor's sticker choices against the loopback service: a still sticker is added only once its
// texture has arrived, an animated one at once with its GIF set later, and an export with an animated
// sticker fetches the full-size GIF and encodes through the real ffmpeg.

#include <gtest/gtest.h>

#include "backend/endpoint/backend_selector.h"
#include "backend/sticker_loading_tool.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "editor_fixture.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/image_codec.h"
#include "engine/media/gif_player.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Ties the editor fixture to a loopback service of its own. The member order matters: routes is
// built from service, so service must be declared first, and it is then destroyed last.
class EditorStickerTest : public editor_testing::EditorTest {
protected:
    EditorStickerTest() : routes(service) {}
    // The destructor body runs before any member is destroyed, so the service stops while the
    // routes attached to it still exist.
    ~EditorStickerTest() override { service.Stop(); }
    // A failed ASSERT here keeps the test body from running, so no test goes on without a service
    // behind the backend override.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(service.Start(&error)) << error;
        ASSERT_TRUE(Backend::BackendSelector::SetServerOverride(routes.BaseUrl(), &error)) << error;
        StickerLoadingTool::Instance()->downloadTimeout = 5;
    }
    // Checked after each test, so a request that the routes record as a violation fails a test
    // whose own expectations all held.
    void TearDown() override { EXPECT_TRUE(routes.violations().empty()); }

    // The small and large versions get separate names so that a test can tell from the requested
    // path which one was fetched. The names need not be published: the 404 cases pass one that
    // never was.
    Backend::Sticker Item(int64_t id, bool animated, const std::string& small, const std::string& large) {
        Backend::Sticker s;
        s.id = id;
        s.image.animated = animated;
        s.image.url = routes.FileUrl(large);
        s.image.versions.fixed_height_small.url = routes.FileUrl(small);
        s.image.versions.fixed_large.url = routes.FileUrl(large);
        return s;
    }
    void PutPng(const std::string& name, int w, int h) {
        auto png = EncodeToPNG(Picture(w, h));
        routes.PutFile(name, std::string(png.begin(), png.end()), "image/png");
    }
    // MakeGif hands back a path, so the file's bytes are read from disk again before they are
    // served under the same name.
    void PutGif(const std::string& name, int w, int h) {
        routes.PutFile(name, *files::ReadTextFile(MakeGif(name, w, h, 0.5)), "image/gif");
    }
    size_t Downloads(const std::string& name) const {
        size_t n = 0;
        // Adds the result of the comparison: 1 when the whole path matches, 0 otherwise.
        for (auto& r : service.requests()) n += r.path == "/files/" + name;
        return n;
    }
    bool Step(const std::function<bool()>& done) { return testing_support::StepUntil(eng(), done); }

    devservice::DevService service;
    devservice::ServiceRoutes routes;
};

}  // namespace

TEST_F(EditorStickerTest, StillStickerIsAddedOnlyOnceItsTextureArrived) {
    PutPng("still.png", 24, 12);
    OpenStill(64, 48);
    // The order of the cases counts: "cached" can only succeed because "downloaded" has fetched
    // the same file just before it.
    struct Case {
        std::string label;
        std::string file;
        size_t added;
    } cases[] = {{"downloaded", "still.png", 1}, {"cached", "still.png", 1}, {"404", "missing.png", 0}};
    int64_t id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        editor->DeleteAllElements();
        picker->ShowStickersPanel();
        // The ids come out as 1, 1 and 2: the cached case repeats the id of the downloaded one,
        // while the 404 case gets a fresh id that has nothing stored.
        const int64_t itemId = c.label == "cached" ? id : ++id;
        LogCapture log;
        editor->OnStickerSelectedInPanel(Item(itemId, false, c.file, c.file));
        EXPECT_FALSE(StickersPanelController::IsPanelShown.get()) << "the picker closes";
        // The cached case skips the wait altogether. No frame runs for it, so its element must
        // already exist when the selection call returns.
        if (c.label != "cached") {
            EXPECT_TRUE(editor->postprocessElementsInScene.empty()) << "nothing before the texture";
            // The log message is the second way out because the 404 case never adds an element to
            // wait for.
            ASSERT_TRUE(Step([&] {
                return !editor->postprocessElementsInScene.empty() || log.Contains("could not be loaded");
            }));
            // A few more frames give a late or doubled addition the time to show up before the
            // count is compared.
            Frames(3);
        }
        ASSERT_EQ(editor->postprocessElementsInScene.size(), c.added);
        if (c.added) {
            auto* sticker = dynamic_cast<StickerPostprocess*>(editor->postprocessElementsInScene[0].get());
            ASSERT_NE(sticker, nullptr);
            ASSERT_NE(sticker->GetTexture(), nullptr);
            // 24 is the width given to PutPng above, which shows that the texture is the served
            // picture.
            EXPECT_EQ(sticker->GetTexture()->width(), 24);
            EXPECT_EQ(editor->activePostprocElement(), sticker);
        }
    }
    EXPECT_EQ(Downloads("still.png"), 1u) << "the second choice came from the cache";
}

TEST_F(EditorStickerTest, AnimatedStickerIsAddedAtOnceAndGetsItsGifWhenItArrives) {
    PutGif("small.gif", 16, 16);
    OpenStill(64, 48);
    struct Case {
        std::string label;
        bool gifList;
        int64_t id;
        const char* file;
    } cases[] = {{"sticker list", false, 7, "small.gif"},
                 {"GIF list", true, 8, "small.gif"},
                 {"404: removed, with an error", false, 9, "missing.gif"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        editor->DeleteAllElements();
        LogCapture log;
        // large.gif is not published in this test; a request for it would show up in the count at
        // the end.
        const auto sticker = Item(c.id, true, c.file, "large.gif");
        if (c.gifList)
            editor->OnGifSelectedInPanel(sticker);
        else
            editor->OnStickerSelectedInPanel(sticker);
        ASSERT_EQ(editor->postprocessElementsInScene.size(), 1u) << "added at once";
        auto* element = dynamic_cast<VideoStickerPostprocess*>(editor->postprocessElementsInScene[0].get());
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->gameObject().name().find(c.gifList ? "gifTemplate" : "animatedTemplate"), 0u)
            << element->gameObject().name();
        EXPECT_TRUE(element->clipPath().empty());
        EXPECT_FALSE(save->gameObject().activeSelf()) << "hidden while the new element is selected";
        // The handle turns false once the element is destroyed, which the raw pointer cannot show.
        // The wait below therefore asks the handle first, before it touches the clip path.
        Ref<VideoStickerPostprocess> ref(element);
        // Emptied for each case, as the 404 case compares the whole list and not just its last
        // entry.
        errors.clear();
        ASSERT_TRUE(Step([&] { return !ref || !ref->clipPath().empty() || log.Contains("could not be loaded"); }));
        if (std::string(c.file) == "missing.gif") {
            // An element without its file would be invisible and hold up every save.
            EXPECT_FALSE(ref) << "the element is gone";
            EXPECT_TRUE(editor->postprocessElementsInScene.empty());
            EXPECT_EQ(editor->activePostprocElement(), nullptr);
            EXPECT_TRUE(save->gameObject().activeSelf());
            EXPECT_EQ(errors, std::vector<std::string>{"This sticker could not be loaded"});
            EXPECT_TRUE(editor->IsStaticImageResult()) << "the picture saves at once again";
            // The checks below go through the raw element pointer, which is no longer valid in
            // this case.
            continue;
        }
        ASSERT_FALSE(element->clipPath().empty());
        EXPECT_EQ(fs::path(element->clipPath()).filename(), "preview.gif");
        EXPECT_EQ(element->sticker().id, c.id);
        EXPECT_FLOAT_EQ(element->loadingProgress(), 1);

        // The editor's pause holds the element's GIF on its frame; resuming plays it on.
        ASSERT_TRUE(Step([&] { return GifPlayer::isPlaying(element->PlayerID()); }));
        editor->PausePlayback(true);
        EXPECT_FALSE(GifPlayer::isPlaying(element->PlayerID()));
        // Read after the pause, so the twelve steps of 0.1 that follow would move it if the GIF
        // were still running.
        const int held = GifPlayer::frame(element->PlayerID());
        Frames(12, 0.1);
        EXPECT_EQ(GifPlayer::frame(element->PlayerID()), held);
        editor->PausePlayback(false);
        EXPECT_TRUE(GifPlayer::isPlaying(element->PlayerID()));
        Frames(2, 0.1);
        EXPECT_NE(GifPlayer::frame(element->PlayerID()), held);
    }
    EXPECT_EQ(Downloads("large.gif"), 0u) << "the editor shows the preview";
}

TEST_F(EditorStickerTest, ExportFetchesTheFullGifAndEncodesToMp4) {
    PutGif("small.gif", 16, 16);
    PutGif("large.gif", 40, 40);
    OpenStill(64, 48);
    editor->OnStickerSelectedInPanel(Item(12, true, "small.gif", "large.gif"));
    auto* element = dynamic_cast<VideoStickerPostprocess*>(editor->postprocessElementsInScene.at(0).get());
    ASSERT_NE(element, nullptr);
    // The preview has to arrive before the export starts, so the later request for the large file
    // belongs to the export alone.
    ASSERT_TRUE(Step([&] { return !element->clipPath().empty(); }));
    // The save control is hidden while an element is selected, so the selection is dropped before
    // the clicks.
    editor->DeselectActive();
    // The first click only opens the menu. The mode is chosen while it is open, and the second
    // click starts the export.
    save->OnClickSaveButton();
    ASSERT_TRUE(save->saveButtonOpened);
    save->SetSavingMode(false, true);
    save->OnClickSaveButton();
    // An error also ends the wait, so a failed export is reported with its message by the next
    // line.
    ASSERT_TRUE(Step([&] { return !Page().pathToResult.empty() || !errors.empty(); }));
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(fs::path(Page().pathToResult).extension(), ".mp4");
    EXPECT_TRUE(fs::exists(Page().pathToResult));
    EXPECT_EQ(Downloads("large.gif"), 1u);
    // The folder under Stickers carries the sticker's id, 12 here.
    EXPECT_TRUE(fs::exists(Paths::temporaryCachePath() / "Stickers" / "12" / "fullSize.gif"));
}
