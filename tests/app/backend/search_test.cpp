// The media search and item requests against the loopback service: 3D search by kind with paging
// and its answer cache, album pages, items by id, the 2D searches on the production server, image
// records and textures, and the failures each can meet.

#include <gtest/gtest.h>

#include <optional>

#include "app/backend/backend_fixture.h"
#include "backend/endpoint/sticker_loading_data.h"
#include "backend/search/search_request_controller.h"
#include "backend/search/sticker3d_request_controller.h"
#include "engine/core/game_object.h"
#include "engine/data/json.h"
#include "engine/core/asset.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"

using namespace Backend;
using devservice::Fault;
using devservice::MediaItem;

namespace {

// Shared fixture for the request tests. A test first sets up records, faults and tokens on the
// loopback service, then calls one of the two controllers and steps the engine until a callback
// has run. Search folds both callbacks of a 3D search into one Answer, and the service's recorded
// requests show what was really sent.
class SearchTest : public backend_testing::BackendTest {
protected:
    // The base SetUp has to run first, because the game object and its components live in the
    // engine that the base fixture holds.
    void SetUp() override {
        BackendTest::SetUp();
        // Both controllers sit on one object, so switching it off through media switches it off
        // for stickers too.
        auto& go = engine::GameObject::Create("Requests");
        media = &go.AddComponent<Sticker3DRequestController>();
        stickers = &go.AddComponent<SearchRequestController>();
    }

    // One 3D search; the answer or the error.
    struct Answer {
        // Counts successes and errors together. A value of 1 therefore proves exactly one
        // callback, and a success followed by an error would show as 2.
        int calls = 0;
        std::optional<Stickers3DJSON> page;
        std::optional<std::string> error;
    };
    // The callbacks keep a reference to out, so the Answer has to live as long as the request may
    // still call back. With wait false nothing is stepped here, which lets a caller check for an
    // immediate answer or for none. A failed wait only leaves this helper, so callers still check
    // the Answer themselves.
    void Search(const std::string& q, int page, SearchTypes kind, Answer& out, bool wait = true) {
        media->Search3dStickers(
            q, page, [&out](const Stickers3DJSON& p) { ++out.calls, out.page = p; },
            [&out](const std::string& e) { ++out.calls, out.error = e; }, kind);
        if (wait) ASSERT_TRUE(StepUntil([&] { return out.calls > 0; }));
    }

    // Non-owning pointers to components of the current engine. A test that replaces engine_ must
    // assign both again before using them.
    Sticker3DRequestController* media = nullptr;
    SearchRequestController* stickers = nullptr;
};

// All three titles contain "fox", so only the filters sent for each kind can separate the items.
TEST_F(SearchTest, SearchesByKindWithAnEncodedQueryAndTheTokenWhenHeld) {
    routes.AddMedia({.id = 1, .title = "Fox & Hound/ü", .type = "media_3d", .standalone = true});
    routes.AddMedia(
        {.id = 2, .title = "Fox ear", .type = "media_3d", .standalone = false, .maskElement = true});
    routes.AddMedia({.id = 3, .title = "Fox face", .type = "mask"});
    // The whole target is compared, which pins the parameter order and the encoding as well as the
    // values: a space becomes %20 and not a plus sign, and "ü" becomes its two UTF-8 bytes,
    // %C3%BC. The special kind sends neither of the two flags and so gets both 3D items, 1 and 2.
    struct Case {
        SearchTypes kind;
        std::string token;
        std::string target;
        std::vector<int64_t> ids;
    } cases[] = {
        {SearchTypes::sticker3d,
         "",
         "/api/media?page=1&q=fox%20%26%20hound%2F%C3%BC&type=media_3d&provider=velmorant&is_standalone=true",
         {1}},
        {SearchTypes::maskModel,
         "tok",
         "/api/media?page=1&q=fox&type=media_3d&provider=velmorant&is_mask_element=true",
         {2}},
        {SearchTypes::masks, "tok", "/api/media?page=1&q=fox&type=mask&provider=velmorant", {3}},
        {SearchTypes::special, "", "/api/media?page=1&q=fox&type=media_3d&provider=velmorant", {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // The token is set on both sides. The service answers a search without the header with 400
        // while it holds a token, so changing only one side would fail the search before its items
        // could be compared.
        routes.SetToken(c.token);
        Sticker3D::StickerLoadingData::SetAuthToken(c.token);
        // Drops the requests of the previous case, so the count of one below belongs to this
        // search alone.
        service.ClearRequests();
        Answer answer;
        Search(c.kind == SearchTypes::sticker3d ? "fox & hound/ü" : "fox", 1, c.kind, answer);
        ASSERT_TRUE(answer.page) << answer.error.value_or("");
        std::vector<int64_t> ids;
        for (const auto& item : answer.page->collection) ids.push_back(item.id);
        // Compares the order of the ids as well as their presence.
        EXPECT_EQ(ids, c.ids);
        auto sent = service.requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].target, c.target);
        // The header has to be there exactly when the token is not empty; an empty token must not
        // produce an empty Authorization header.
        EXPECT_EQ(sent[0].HasHeader("Authorization"), !c.token.empty());
    }
}

TEST_F(SearchTest, PagesAreClampedAndARepeatIsAnsweredFromTheLastAnswer) {
    // Five items at two a page make three pages, so page 2 begins with id 3 and page 3 is the last
    // one.
    routes.SetPageSize(2);
    for (int i = 1; i <= 5; ++i) routes.AddMedia({.id = i, .title = "Cat " + std::to_string(i)});
    Answer second;
    Search("cat", 2, SearchTypes::sticker3d, second);
    ASSERT_TRUE(second.page);
    EXPECT_EQ(second.page->currentPage, 2);
    EXPECT_EQ(second.page->total_pages, 3);
    EXPECT_EQ(second.page->collection[0].id, 3);

    // The order of the cases matters, since each one depends on the answer left by the one before.
    // Page 2 repeats the search above, 3 is fetched, and 99 is clamped to 3, which is now the last
    // answer. Page 0 is clamped to 1 and fetched, and -5 is clamped to the same 1 and needs no
    // request.
    struct Case {
        int page;
        bool fromCache;
        int answered;
    } cases[] = {{2, true, 2}, {3, false, 3}, {99, true, 3}, {0, false, 1}, {-5, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        service.ClearRequests();
        Answer a;
        // A repeat is not waited for. As no frame is stepped, the count of 1 below proves that the
        // callback ran before the search call returned.
        Search("cat", c.page, SearchTypes::sticker3d, a, !c.fromCache);
        EXPECT_EQ(a.calls, 1) << (c.fromCache ? "answered at once" : "answered");
        ASSERT_TRUE(a.page);
        EXPECT_EQ(a.page->currentPage, c.answered);
        EXPECT_EQ(service.requestCount(), c.fromCache ? 0u : 1u);
    }
    // Another kind or text is a new search.
    Answer other;
    // Text and page equal the answer now held, page 1 of "cat", so the kind is the only
    // difference.
    Search("cat", 1, SearchTypes::masks, other);
    EXPECT_EQ(other.calls, 1);

    // Empty text: nothing at all.
    Answer none;
    // There is no callback to wait for, so the test steps a few frames to give an unwanted one the
    // time to appear.
    Search("", 1, SearchTypes::sticker3d, none, false);
    Frames(5);
    EXPECT_EQ(none.calls, 0);
}

TEST_F(SearchTest, ANewSearchReplacesTheOneStillRunning) {
    routes.AddMedia({.id = 1, .title = "Owl"});
    // Holds the first request open, so that it is still running when the second search starts.
    service.SetFault("GET", "/api/media", Fault::Stall());
    Answer first;
    Search("owl", 1, SearchTypes::sticker3d, first, false);
    // Waits until the service has seen the first request. Without this the second search might
    // replace one that was never sent, and the fault might be lifted too early.
    ASSERT_TRUE(StepUntil([&] { return service.requestCount() == 1; }));
    service.ClearFault("GET", "/api/media");
    Answer second;
    Search("owl", 1, SearchTypes::masks, second);
    // The second answer is already in; the extra frames give a late callback of the first search
    // the chance to be counted.
    Frames(10);
    EXPECT_EQ(first.calls, 0) << "the replaced search never calls back";
    EXPECT_EQ(second.calls, 1);
}

TEST_F(SearchTest, EverySearchFailureReachesTheErrorCallback) {
    routes.AddMedia({.id = 1, .title = "Bee"});
    // Shortened so that the stalled case ends quickly. The defaults are therefore read from fresh
    // controllers below, not from this one.
    media->searchTimeout = 0.3;
    EXPECT_EQ(Sticker3DRequestController().searchTimeout, 10);
    EXPECT_EQ(Sticker3DRequestController().itemTimeout, 20);
    // The expected texts show where each message comes from: an HTTP failure reports the status
    // line even when its body describes the error, while a success whose body cannot be read gets
    // a message of its own.
    struct Case {
        std::string label;
        Fault fault;
        std::string error;
    } cases[] = {
        {"time-out", Fault::Stall(), "Request timeout"},
        {"4xx with an error body", Fault::StatusCode(422, R"({"errors":[{"title":"bad q"}]})"),
         "HTTP/1.1 422 Unprocessable Entity"},
        {"5xx", Fault::StatusCode(502, "gateway"), "HTTP/1.1 502 Bad Gateway"},
        {"empty success body", Fault::EmptyBody(), "The service's answer could not be read"},
        {"garbage success body", Fault::Garbage(), "The service's answer could not be read"},
        {"cut off", Fault::Truncated(), "Connection closed before the response was complete"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        service.SetFault("GET", "/api/media", c.fault);
        Answer a;
        // Every round searches a different text, "bee0", "bee1" and so on, so none of them is a
        // repeat of an earlier search.
        Search("bee" + std::to_string(n++), 1, SearchTypes::sticker3d, a);
        // Two more frames after the first callback, so that a second one for the same failure
        // would be counted.
        Frames(2);
        EXPECT_EQ(a.calls, 1);
        EXPECT_EQ(a.error, c.error);
    }
    service.ClearFault("GET", "/api/media");
    // Points the client at an address that refuses connections, which tests a failure before any
    // HTTP answer exists.
    ASSERT_TRUE(BackendSelector::SetServerOverride(ClosedUrl("/")));
    Answer refused;
    Search("bee", 1, SearchTypes::sticker3d, refused);
    EXPECT_EQ(refused.error, "Cannot connect to destination host");
}

TEST_F(SearchTest, AlbumPagesAndItemsById) {
    routes.SetToken("tok");
    Sticker3D::StickerLoadingData::SetAuthToken("tok");
    // Both ids are too large for a signed 32-bit integer, whose maximum is 2147483647, so an id
    // narrowed anywhere on the way would no longer match.
    routes.AddMedia({.id = 3000000005, .title = "In album"});
    routes.AddAlbum({.id = 6000000000, .title = "Mine", .items = {3000000005}});
    // Switched off beforehand, so that the check after the call shows that the request itself
    // switched it on.
    media->gameObject().SetActive(false);
    std::optional<Stickers3DJSON> page;
    media->GetStickersFromAlbum(
        6000000000, 1, [&](const Stickers3DJSON& p) { page = p; }, nullptr);
    EXPECT_TRUE(media->gameObject().activeSelf()) << "it switches its object on";
    ASSERT_TRUE(StepUntil([&] { return page.has_value(); }));
    ASSERT_EQ(page->collection.size(), 1u);
    EXPECT_FALSE(media->currentJson) << "album pages are not kept as a search answer";
    EXPECT_EQ(RequestsTo("/api/albums/6000000000/images")[0].target, "/api/albums/6000000000/images?page=1");

    // An error of nullopt means that the item is expected. Ids are passed as text, which is why a
    // path such as "5/../../x" can be tried at all; it has to end in the error callback with the
    // id quoted.
    struct Case {
        std::string label;
        std::string id;
        std::string token;
        Fault fault;
        std::optional<std::string> error;
    } cases[] = {
        {"signed in", "3000000005", "tok", {}, std::nullopt},
        {"signed out: no header", "3000000005", "", {}, std::nullopt},
        {"not an id", "5/../../x", "", {}, "Not an item id: '5/../../x'"},
        {"unknown item", "42", "", {}, "HTTP/1.1 404 Not Found"},
        {"time-out", "3000000005", "", Fault::Stall(), "Request timeout"},
        {"204 without a body", "3000000005", "", Fault::SuccessCode(204),
         "The service's answer could not be read"},
        {"garbage", "3000000005", "", Fault::Garbage(), "The service's answer could not be read"},
    };
    // Items have a time-out of their own, apart from searchTimeout; it is short here for the
    // stalled case.
    media->itemTimeout = 0.3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        routes.SetToken(c.token);
        Sticker3D::StickerLoadingData::SetAuthToken(c.token);
        // Set for every case, so the fault of the previous one is replaced. A default Fault lets
        // the route answer normally, as the two signed-in and signed-out cases need.
        service.SetFault("GET", "/api/images/{id}", c.fault);
        service.ClearRequests();
        int calls = 0;
        std::optional<Object3d::Object3d> item;
        std::optional<std::string> error;
        // The callbacks write to variables of this loop round, so the round must not end before
        // one of them has run.
        media->GetStickerById(
            c.id, [&](const Object3d::Object3d& i) { ++calls, item = i; },
            [&](const std::string& e) { ++calls, error = e; });
        ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
        EXPECT_EQ(error, c.error);
        if (!c.error) {
            EXPECT_EQ(item->id, 3000000005);
            EXPECT_EQ(service.requests()[0].HasHeader("Authorization"), !c.token.empty());
        }
    }
    service.ClearFault("GET", "/api/images/{id}");
}

// Uses two servers to show which search goes where, and follows the page counter of the 2D search
// through a whole result and a restart.
TEST_F(SearchTest, StickerSearchesGoToProductionAndANewSearchStartsAtItsFirstPage) {
    routes.SetPageSize(2);
    for (int i = 1; i <= 5; ++i)
        routes.AddSticker({.id = i,
                           .title = "Star " + std::to_string(i),
                           .image = "stickers/" + std::to_string(i) + ".png"});
    // Neither GIF record may turn up in the static pages: 9 has a .gif picture, and 10 also has
    // the type "gif" and another provider.
    routes.AddSticker({.id = 9, .title = "Star gif", .image = "stickers/9.gif"});
    routes.AddSticker({.id = 10,
                       .title = "Star",
                       .type = "gif",
                       .provider = "giphy",
                       .image = "g/10.gif",
                       .animated = true,
                       .video = "g/10.mp4",
                       .width = 64,
                       .height = 48});
    // Distinct servers from the settings file: staging is selected, the 2D search still goes to
    // production.
    engine_.reset();
    // The old engine is destroyed before the new one is built; a plain assignment would construct
    // the second while the first was still alive. The components went with the old engine, hence
    // the new object and the two new pointers below.
    engine_ = std::make_unique<engine::Engine>();
    // Written before the selector is first used under the new engine, so that both addresses are
    // in place when a server is chosen.
    backend_testing::WriteText(persistent() / "backend_settings.json",
                               R"({"production": ")" + routes.BaseUrl() + R"(", "staging": ")" +
                                   routes.BaseUrl("/staging") + R"("})");
    auto& go = engine::GameObject::Create("Requests");
    stickers = &go.AddComponent<SearchRequestController>();
    media = &go.AddComponent<Sticker3DRequestController>();
    BackendSelector::Instance()->currentBackend = BackendSelector::Backend::staging;

    std::vector<std::vector<int64_t>> pages;
    // A null answer is stored as an empty page, so the waits on the number of pages still move on
    // and the comparison at the end shows the gap.
    auto collect = [&](const std::vector<Sticker>* items) {
        std::vector<int64_t> ids;
        if (items)
            for (const auto& s : *items) ids.push_back(s.id);
        pages.push_back(ids);
    };
    stickers->SearchStaticStickers("star", collect);
    ASSERT_TRUE(StepUntil([&] { return pages.size() == 1; }));
    // Takes no text or page number: it continues the last static search. Each call therefore waits
    // until the page before it has arrived.
    stickers->LoadNextPage(collect);
    ASSERT_TRUE(StepUntil([&] { return pages.size() == 2; }));
    stickers->LoadNextPage(collect);
    ASSERT_TRUE(StepUntil([&] { return pages.size() == 3; }));
    // A new search begins again: its next page is page 2.
    stickers->SearchStaticStickers("star", collect);
    ASSERT_TRUE(StepUntil([&] { return pages.size() == 4; }));
    stickers->LoadNextPage(collect);
    ASSERT_TRUE(StepUntil([&] { return pages.size() == 5; }));
    EXPECT_EQ(pages, (std::vector<std::vector<int64_t>>{{1, 2}, {3, 4}, {5}, {1, 2}, {3, 4}}))
        << "GIF items are filtered out";
    std::vector<std::string> targets;
    for (const auto& r : RequestsTo("/api/images")) targets.push_back(r.target);
    // The first page is requested without a page parameter and later ones with page=2 and page=3.
    // After the restart the list begins again without one and goes on with page=2, not page=4. The
    // path has no staging prefix, although staging is selected.
    EXPECT_EQ(targets, (std::vector<std::string>{
                           "/api/images?q=star&type=sticker&provider=velmorant",
                           "/api/images?page=2&q=star&type=sticker&provider=velmorant",
                           "/api/images?page=3&q=star&type=sticker&provider=velmorant",
                           "/api/images?q=star&type=sticker&provider=velmorant",
                           "/api/images?page=2&q=star&type=sticker&provider=velmorant",
                       }));

    Answer models;
    Search("star", 1, SearchTypes::sticker3d, models);
    EXPECT_EQ(RequestsTo("/staging/api/media").size(), 1u) << "the 3D search goes to the selected server";

    std::optional<StickersJSON> gifs;
    stickers->SearchAllStickers(
        "star", StickerType::Gif, 1, [&](const StickersJSON* p) { gifs = *p; }, Provider::Giphy);
    ASSERT_TRUE(StepUntil([&] { return gifs.has_value(); }));
    ASSERT_EQ(gifs->collection.size(), 1u);
    EXPECT_EQ(gifs->collection[0].id, 10);
    // An animated record: the GIF flag, the MP4 rendition on every version and sizes of its aspect.
    const auto& image = gifs->collection[0].image;
    EXPECT_TRUE(image.animated);
    EXPECT_EQ(image.url, routes.FileUrl("g/10.gif"));
    EXPECT_EQ(std::make_pair(image.width, image.height), std::make_pair(64, 48));
    // The original is 64 by 48, a ratio of 4 to 3. A width of 200 gives 200 * 48 / 64 = 150, and a
    // height of 100 gives 100 * 64 / 48 = 133.3, cut to 133. The large version keeps the original
    // size.
    struct Version {
        const Rendition* version;
        int width, height;
    };
    for (const Version& v : {Version{&image.versions.fixed_large, 64, 48},
                             Version{&image.versions.fixed_width_small, 200, 150},
                             Version{&image.versions.fixed_height_small, 133, 100}}) {
        EXPECT_EQ(v.version->url, routes.FileUrl("g/10.gif"));
        EXPECT_EQ(v.version->mp4, routes.FileUrl("g/10.mp4"));
        EXPECT_EQ(std::make_pair(v.version->width, v.version->height), std::make_pair(v.width, v.height));
    }
    // The only item is animated, so there are no static links; a null page also gives an empty
    // list.
    EXPECT_EQ(SearchRequestController::GetStaticLinksFromStickersJSON(&*gifs), std::vector<std::string>{});
    EXPECT_TRUE(SearchRequestController::GetStaticLinksFromStickersJSON(nullptr).empty());

    // Failures call nothing.
    service.SetFault("GET", "/api/images", Fault::StatusCode(500, "x"));
    int called = 0;
    stickers->SearchAllStickers(
        "star", StickerType::Sticker, 1, [&](const StickersJSON*) { ++called; }, Provider::Velmorant);
    // A failed search has no callback to wait for, so a fixed number of frames is stepped before
    // the count is checked.
    Frames(30);
    EXPECT_EQ(called, 0);
    // The count tells the outcomes apart: one null answer makes it 1, while an answer with a page
    // would add 10. No frame is stepped before the check, so the callback has to run inside the
    // call.
    stickers->SearchAllStickers(
        "", StickerType::Sticker, 1, [&](const StickersJSON* p) { called += p ? 10 : 1; },
        Provider::Velmorant);
    EXPECT_EQ(called, 1) << "an empty text answers nothing at once";
    service.ClearFault("GET", "/api/images");
}

TEST_F(SearchTest, ImageRecordsAndTextures) {
    // A token is held on both sides, so the missing headers checked below are the client's choice
    // and not just the lack of a token.
    routes.SetToken("tok");
    Sticker3D::StickerLoadingData::SetAuthToken("tok");
    routes.AddMedia({.id = 8, .title = "Author's", .authorName = "Ada"});
    std::optional<std::string> text;
    stickers->GetImageByID(
        8, [&](const std::string& t) { text = t; }, nullptr);
    ASSERT_TRUE(StepUntil([&] { return text.has_value(); }));
    auto record = engine::json::FromJson<Object3d::ImageClass>(*text);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->user.full_name, "Ada");
    auto sent = RequestsTo("/api/images/8");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].HasHeader("Authorization")) << "the image record carries no token";
    EXPECT_EQ(sent[0].Header("Accept"), "application/json");

    std::optional<std::pair<std::string, std::string>> failed;
    // This error callback receives the status line and the response body separately, so the
    // service's own explanation is not lost.
    stickers->GetImageByID(404, nullptr, [&](const std::string& e, const std::string& body) {
        failed = {e, body};
    });
    ASSERT_TRUE(StepUntil([&] { return failed.has_value(); }));
    EXPECT_EQ(failed->first, "HTTP/1.1 404 Not Found");
    EXPECT_NE(failed->second.find("Image not found"), std::string::npos);

    routes.PutFile("t/ok.png", backend_testing::PngBytes(6, 3), "image/png");
    // Served successfully and labelled as PNG, so this one fails in decoding and not in the
    // download.
    routes.PutFile("t/bad.png", "not a png", "image/png");
    std::vector<engine::Texture2D*> textures;
    bool done = false;
    // Five addresses: a good picture, a missing one, one that cannot be decoded, one on another
    // host, and the good one again. Two textures come back, so the repeated address gets an entry
    // of its own and the failures leave no null gaps.
    stickers->LoadTextures(
        {routes.FileUrl("t/ok.png"), routes.FileUrl("t/missing.png"), routes.FileUrl("t/bad.png"),
         "http://example.org/x.png", routes.FileUrl("t/ok.png")},
        [&](const std::vector<engine::Texture2D*>& got) { textures = got, done = true; });
    ASSERT_TRUE(StepUntil([&] { return done; }));
    ASSERT_EQ(textures.size(), 2u) << "the failed ones are skipped";
    EXPECT_EQ(textures[0]->width(), 6);
    // The test destroys the textures it was handed.
    for (auto* t : textures) engine::Object::DestroyImmediate(t);
    for (const auto& r : RequestsTo("/files/t/ok.png")) EXPECT_FALSE(r.HasHeader("Authorization"));
}

}  // namespace

// A sticker picture that never comes ends in the error callback at the time-out, and a later one loads.
TEST_F(SearchTest, AStalledPictureTimesOut) {
    // Read from a fresh controller, because the fixture's own gets a shorter time-out below.
    EXPECT_EQ(SearchRequestController().downloadTimeout, 30);
    auto& picture = engine::AssetStore::Create<engine::Texture2D>(4, 4);
    // A real encoded picture is needed, since the second load has to decode it and report the
    // width of 4. The source texture can go once its bytes are encoded.
    const auto png = engine::EncodeToPNG(picture);
    engine::Object::DestroyImmediate(&picture);
    routes.PutFile("stickers/1.png", std::string(png.begin(), png.end()), "image/png");
    const std::string url = routes.FileUrl("stickers/1.png");
    stickers->downloadTimeout = 0.3;
    service.SetFault("GET", "/files/{name*}", devservice::Fault::Stall());
    // Ends as soon as either callback has set its variable, so both must be empty when it is
    // called.
    auto load = [&](std::optional<std::string>& error, engine::Texture2D*& texture) {
        stickers->LoadTextureFromUrl(
            url, [&](engine::Texture2D* t) { texture = t; }, [&](const std::string& e, const std::string&) { error = e; });
        return StepUntil([&] { return error || texture; });
    };
    std::optional<std::string> error;
    engine::Texture2D* texture = nullptr;
    ASSERT_TRUE(load(error, texture));
    EXPECT_EQ(error, "Request timeout");
    EXPECT_EQ(texture, nullptr);

    service.ClearFault("GET", "/files/{name*}");
    // The old error would end the next wait at once, before the new load had answered.
    error.reset();
    ASSERT_TRUE(load(error, texture));
    EXPECT_FALSE(error) << *error;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 4);
    engine::Object::DestroyImmediate(texture);
}
