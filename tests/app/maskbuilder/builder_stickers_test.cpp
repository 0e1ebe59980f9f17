// The builder's sticker search against the loopback service: reused tiles, paging at the list's
// end, and full-size pictures that come late.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backend/endpoint/backend_selector.h"
#include "backend/search/search_request_controller.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/net/web_activity.h"
#include "maskbuilder/drawing/drawing_controller.h"
#include "maskbuilder/stickers/sticker_tile.h"
#include "maskbuilder/stickers/stickers_panel_controller.h"
#include "support/engine_fixture.h"
#include "support/step_until.h"

using namespace engine;
using MasksBuilder::StickersPanelController;

namespace {

// Matches the path of every served picture, so one fault set on it holds back all picture
// downloads.
constexpr const char* kFiles = "files/{name*}";

// Runs the real panel and its web requests against a service in the same process. The tests judge
// the panel from two sides: the state of its tiles and the service's log of requests.
class BuilderStickersTest : public testing_support::EngineTest {
protected:
    BuilderStickersTest() : routes(service) {
        std::string error;
        // The service has to run before its address is handed to the app. EXPECT is used because a
        // constructor cannot contain ASSERT, which returns from the function.
        EXPECT_TRUE(service.Start(&error)) << error;
        EXPECT_TRUE(Backend::BackendSelector::SetServerOverride(routes.BaseUrl(), &error)) << error;
        // Makes a small valid PNG to serve. Only the encoded bytes are needed afterwards, so the
        // texture is destroyed at once; all stickers share this one file.
        auto& picture = AssetStore::Create<Texture2D>(8, 8);
        picture.Apply();
        auto png = EncodeToPNG(picture);
        Object::DestroyImmediate(&picture);
        routes.PutFile("p.png", std::string(png.begin(), png.end()), "image/png");
    }
    ~BuilderStickersTest() override { service.Stop(); }

    // Ids count up from firstId: 30 stickers from 100 get 100 to 129, so the id in the first tile
    // tells which search filled it.
    void Add(const std::string& title, int n, int64_t firstId) {
        for (int i = 0; i < n; ++i)
            routes.AddSticker({.id = firstId + i,
                               .title = title,
                               .type = "sticker",
                               .provider = "velmorant",
                               .image = "p.png"});
    }
    // The panel as the scene builds it, without its layout; shown at once (the default search).
    void Build() {
        auto& templates = CreateUIObject("Templates");
        // The pattern tile lives under an inactive parent, so it is never shown itself; the panel
        // makes its tiles from it.
        templates.SetActive(false);
        auto& tile = CreateUIObject("StickerTile", &templates.transform());
        auto& look = tile.AddComponent<MasksBuilder::StickerUI>();
        look.button = &tile.AddComponent<Button>();
        look.image = &CreateUIObject("Picture", &tile.transform()).AddComponent<Image>();
        auto& go = CreateUIObject("StickersPanel");
        // Stays off until all references are set, because showing the panel starts its default
        // search.
        go.SetActive(false);
        panel = &go.AddComponent<StickersPanelController>();
        panel->stickersParent = &CreateUIObject("Content", &go.transform()).transform();
        panel->stickerUIPrefab = &tile;
        panel->searchRequestController =
            &GameObject::Create("Search").AddComponent<Backend::SearchRequestController>();
        go.SetActive(true);
    }
    // Counts active tiles only. Tiles left over from a longer result stay in the list, hidden, so
    // the size of the list would be too high.
    size_t Shown() const {
        size_t n = 0;
        for (const auto& tile : panel->tiles()) n += tile && tile->gameObject().activeSelf();
        return n;
    }
    // Gives each search as "query/page" in the order of arrival. A first page carries no number,
    // so it reads "happy/", and the next one "happy/2".
    std::vector<std::string> Pages() const {
        std::vector<std::string> out;
        for (const auto& r : service.requests())
            if (r.path == "/api/images") out.push_back(r.Query("q") + "/" + r.Query("page"));
        return out;
    }
    // Counts picture requests as they arrive, including those whose answer is still held back.
    size_t Files() const {
        size_t n = 0;
        for (const auto& r : service.requests()) n += r.path.starts_with("/files/");
        return n;
    }
    // Steps until `done` holds with no request running and every shown tile's picture in.
    bool Until(const std::function<bool()>& done) {
        return testing_support::StepUntil(eng(), [&] {
            if (RunningWebRequests() != 0 || !done()) return false;
            for (const auto& tile : panel->tiles())
                if (tile && tile->loading()) return false;
            return true;
        });
    }
    bool Idle() {
        return Until([] { return true; });
    }

    // Must be declared before routes, which is built from it.
    devservice::DevService service;
    devservice::ServiceRoutes routes;
    StickersPanelController* panel = nullptr;
};

// Twelve answers after twenty reuse the first twelve tiles and hide the other eight; the end of the
// list asks for the next page once until it answers.
TEST_F(BuilderStickersTest, TilesAreReusedAndTheListPagesOncePerEndReached) {
    // With 20 to a page, "happy" fills one page and leaves 10 for the second, while "cat" fits on
    // one with 12.
    routes.SetPageSize(20);
    Add("happy", 30, 100);
    Add("cat", 12, 500);
    Build();
    ASSERT_TRUE(Until([&] { return Shown() == 20; }));
    panel->SearchStickers("cat");
    ASSERT_TRUE(Until([&] { return panel->tiles()[0]->stickerID == 500; }));
    EXPECT_EQ(panel->tiles().size(), 20u);
    EXPECT_EQ(Shown(), 12u) << "eight hidden";

    // An empty text runs the default search again, which the log below shows as "happy/".
    panel->SearchStickers("");
    ASSERT_TRUE(Until([&] { return panel->tiles()[0]->stickerID == 100 && Shown() == 20; }));
    // A height of 0 is the end of the list. The second call arrives while the next page is still
    // on its way and must not ask again: the log below holds a single "happy/2".
    panel->ScrollViewPositionListener({0, 0});
    panel->ScrollViewPositionListener({0, 0});  // still at the end before the answer
    ASSERT_TRUE(Until([&] { return Shown() == 30; }));
    EXPECT_EQ(Pages(), (std::vector<std::string>{"happy/", "cat/", "happy/", "happy/2"}));
    panel->ScrollViewPositionListener({0, 0.5f});  // not at the end
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Pages().size(), 4u);
}

// A full-size picture is used only for the sticker chosen last and only while the panel shows;
// any other is dropped.
TEST_F(BuilderStickersTest, LateFullSizePicturesAreDropped) {
    routes.SetPageSize(12);
    Add("happy", 2, 100);
    Build();
    ASSERT_TRUE(Until([&] { return Shown() == 2; }));
    std::vector<Texture*> selected;
    // The event is static and outlives the test, while the handler refers to a local list. It is
    // therefore cleared at the end of the test.
    StickersPanelController::OnTextureSelected.Create().Add(
        [&selected](Texture* t) { selected.push_back(t); });
    auto choose = [&](size_t i) { panel->tiles()[i]->SelectSticker(); };
    struct Case {
        const char* name;
        bool hideBeforeAnswer;
    };
    for (const Case c : {Case{"another sticker chosen", false}, Case{"the panel hidden", true}}) {
        SCOPED_TRACE(c.name);
        selected.clear();
        if (!panel->gameObject().activeSelf()) {
            const size_t searches = Pages().size();
            panel->gameObject().SetActive(true);
            ASSERT_TRUE(Until([&] {
                return Pages().size() > searches && panel->tiles()[0]->texture2d &&
                       panel->tiles()[1]->texture2d;
            }));
        }
        Texture2D* kept = panel->FullResTexture.get();
        // Held back before anything is chosen, so the full-size answers surely come after the
        // second choice or the hiding.
        ASSERT_TRUE(routes.SetFault("GET", kFiles, devservice::Fault::Stall()));
        const size_t before = Files();
        choose(0);
        if (!c.hideBeforeAnswer)
            choose(1);
        else
            panel->HidePanel();
        const size_t asked = c.hideBeforeAnswer ? 1 : 2;
        // Steps directly instead of using Until, which waits for all requests to finish and would
        // never succeed while these are held.
        ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return Files() == before + asked; }));
        // The fault is lifted before the held answers are let go, so later downloads run normally.
        ASSERT_TRUE(routes.SetFault("GET", kFiles, devservice::Fault{}));
        service.ReleaseStalls();
        ASSERT_TRUE(Idle());
        Frames(2);
        // Each choice also reports the tile's small picture, so one choice gives one entry and two
        // choices give two, before any full-size picture is counted.
        const size_t small = c.hideBeforeAnswer ? 1 : 2;
        ASSERT_GE(selected.size(), small);
        if (c.hideBeforeAnswer) {
            EXPECT_EQ(selected.size(), small) << "no full-size picture after the panel hid";
            EXPECT_EQ(panel->FullResTexture.get(), kept);
        } else {
            // After two choices the list reads: small first, small second, full-size second. The
            // late full-size picture of the first choice is missing, which makes three entries and
            // not four.
            ASSERT_EQ(selected.size(), small + 1) << "one full-size picture";
            EXPECT_EQ(selected.back(), panel->FullResTexture.get());
            EXPECT_NE(selected.back(), selected[1]) << "the second choice's own full-size picture";
        }
    }
    StickersPanelController::OnTextureSelected.get()->Clear();
}

}  // namespace
