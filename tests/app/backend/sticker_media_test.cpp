// The 2D sticker media loader against the loopback service: cache hits and downloads for each kind
// of file, the item folder's name, downloads that fail leaving nothing cached, the wrong-kind
// answers, album item update and delete, and the copy of stock GIFs.

#include <gtest/gtest.h>

#include "app/backend/backend_fixture.h"
#include "backend/endpoint/sticker_loading_data.h"
#include "backend/sticker_loading_tool.h"
#include "engine/core/main_thread_queue.h"
#include "engine/data/paths.h"
#include "engine/gfx/texture2d.h"
#include "backend/analytics/facebook_initializer.h"
#include "support/run_program.h"

using namespace Backend;
using backend_testing::PngBytes;
using devservice::Fault;
namespace fs = std::filesystem;

namespace {

// A one-pixel, one-frame GIF.
const std::string kGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x00\x0a\x00\x00\x00"
    ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
    43);

// Makes a real half-second clip of 32x32 frames at 10 per second with ffmpeg, taken from the PATH
// or else from /usr/bin. A non-zero exit is recorded as a test failure, but the function still
// goes on to read clip.mp4 from the given folder.
std::string Mp4Bytes(const fs::path& folder) {
    auto ffmpeg = testing_support::FindOnPath("ffmpeg").value_or("/usr/bin/ffmpeg");
    const fs::path out = folder / "clip.mp4";
    EXPECT_EQ(testing_support::RunProgram(
                  ffmpeg, {"-y", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=32x32:rate=10", "-t",
                           "0.5", "-pix_fmt", "yuv420p", out.string()}),
              0);
    return backend_testing::ReadBytes(out);
}

// Collects what the loader's callbacks report for one request. The callbacks hold a reference to
// it, so it must outlive the request. It also owns the texture it was handed and destroys it at
// the end of its scope, so a copy would destroy the same texture twice.
struct Outcome {
    int successes = 0;
    int failures = 0;
    std::string path;
    std::string error;
    engine::Texture2D* texture = nullptr;
    std::string textureName;
    // Stays -1 on the path-based kinds, because their callbacks carry no id.
    int64_t id = -1;
    int calls() const { return successes + failures; }
    ~Outcome() {
        if (texture) engine::Object::DestroyImmediate(texture);
    }
};

// The first three kinds apply to still stickers and answer with a texture; the last three apply to
// animated stickers and answer with a file path.
enum class Kind { Preview, FullPreview, Full, GifPreview, FullGif, Video };

class StickerMediaTest : public backend_testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        tool = StickerLoadingTool::Instance();
        ASSERT_NE(tool, nullptr);
        // Kept short so that the rows with a stalled download end in a timeout while the test is
        // still stepping.
        tool->downloadTimeout = 2;
    }
    // Points every picture URL at the same file, so a test using this helper does not show which
    // size the loader picked. The mp4 field is filled only when a name is given; without one the
    // item counts as having no video.
    Sticker Item(int64_t id, bool animated, const std::string& file, const std::string& mp4 = "") {
        Sticker s;
        s.id = id;
        s.image.animated = animated;
        s.image.url = routes.FileUrl(file);
        s.image.versions.fixed_height_small.url = routes.FileUrl(file);
        s.image.versions.fixed_large.url = routes.FileUrl(file);
        if (!mp4.empty()) s.image.versions.fixed_large.mp4 = routes.FileUrl(mp4);
        return s;
    }
    fs::path Cache() const { return engine::Paths::temporaryCachePath() / "Stickers"; }

    StickerLoadingTool::TextureCallback OnTexture(Outcome& out) {
        // The name is copied at the moment of the call, and a null texture still counts as a
        // success with an empty name. A second answer would overwrite the pointer, which is why
        // Settle insists on exactly one call.
        return [&out](engine::Texture2D* t, int64_t id) {
            ++out.successes;
            out.texture = t;
            out.textureName = t ? t->name() : "";
            out.id = id;
        };
    }
    StickerLoadingTool::TextureFailure OnTextureFailure(Outcome& out) {
        return [&out](const std::string& e, int64_t id) { ++out.failures, out.error = e, out.id = id; };
    }
    StickerLoadingTool::PathCallback OnPath(Outcome& out) {
        return [&out](const std::string& p) { ++out.successes, out.path = p; };
    }
    StickerLoadingTool::FailureCallback OnFailure(Outcome& out) {
        return [&out](const std::string& e) { ++out.failures, out.error = e; };
    }
    // Steps until the outcome has its answer, and a little longer to see that it stays the only one.
    void Settle(Outcome& out) {
        // A failed ASSERT here returns from Settle and not from the calling test, so callers that
        // go on to use the result check the success count again themselves.
        ASSERT_TRUE(StepUntil([&] { return out.calls() > 0; }));
        Frames(3);
        EXPECT_EQ(out.calls(), 1);
    }
    // Files of the sticker cache, without folders.
    std::vector<std::string> CachedFiles() const {
        std::vector<std::string> files;
        // Tree marks a folder with the content "<dir>". Dropping those entries means that an item
        // folder left behind by the loader does not count as something cached.
        for (auto& [name, content] : backend_testing::Tree(Cache()))
            if (content != "<dir>") files.push_back(name);
        return files;
    }

    // Asks the loader for one kind of media of the item.
    void Ask(Kind kind, const Sticker& item, Outcome& out) {
        switch (kind) {
            case Kind::Preview:
            // Both previews share one loader method; the last argument tells them apart, and it
            // decides between preview.png and fullpreview.png in the cache.
            case Kind::FullPreview:
                tool->GetTexturePreview(item, OnTexture(out), nullptr, OnTextureFailure(out),
                                        kind == Kind::FullPreview);
                break;
            case Kind::Full:
                tool->GetFullTexture(item, OnTexture(out), nullptr, OnTextureFailure(out));
                break;
            case Kind::GifPreview:
                tool->GetGifPreview(item, OnPath(out), nullptr, OnFailure(out));
                break;
            case Kind::FullGif:
                tool->GetFullGif(item, OnPath(out), nullptr, OnFailure(out));
                break;
            case Kind::Video:
                tool->GetVideoPreview(item, OnPath(out), nullptr, OnFailure(out));
                break;
        }
    }

    StickerLoadingTool* tool = nullptr;
};

}  // namespace

TEST_F(StickerMediaTest, EachKindIsDownloadedOnceThenServedFromTheCache) {
    routes.PutFile("s.png", PngBytes(8, 6), "image/png");
    routes.PutFile("a.gif", kGif, "image/gif");
    routes.PutFile("a.mp4", Mp4Bytes(root()), "video/mp4");
    struct Case {
        Kind kind;
        bool animated;
        const char* file;
        bool answerInCall;  // a cache hit answers inside the call
    } cases[] = {
        {Kind::Preview, false, "preview.png", false}, {Kind::FullPreview, false, "fullpreview.png", false},
        {Kind::Full, false, "fullSize.png", true},    {Kind::GifPreview, true, "preview.gif", true},
        {Kind::FullGif, true, "fullSize.gif", true},  {Kind::Video, true, "preview.mp4", false},
    };
    // Incremented before use, so the six rows get ids 41 to 46 and each has a cache folder of its
    // own. With a shared id, a file left by one row could turn the next row's download into a
    // cache hit.
    int64_t id = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Every item gets an mp4 URL, the still ones too, but only the Video row is expected to
        // fetch it.
        const Sticker item = Item(++id, c.animated, c.animated ? "a.gif" : "s.png", "a.mp4");
        // The stem follows the animated flag and the extension follows the kind, with Video tested
        // first because that row is animated as well. Video gives /files/a.mp4, FullGif gives
        // /files/a.gif and Preview gives /files/s.png.
        const std::string downloadPath = std::string("/files/") + (c.animated ? "a." : "s.") +
                                         (c.kind == Kind::Video ? "mp4"
                                          : c.animated          ? "gif"
                                                                : "png");
        auto ask = [&](Outcome& out) { Ask(c.kind, item, out); };
        service.ClearRequests();
        Outcome first;
        ask(first);
        Settle(first);
        ASSERT_EQ(first.successes, 1) << first.error;
        EXPECT_EQ(RequestsTo(downloadPath).size(), 1u);
        // Media files are fetched without the API token, unlike the item update further down,
        // which must send it.
        EXPECT_FALSE(RequestsTo(downloadPath)[0].HasHeader("Authorization"));
        const fs::path cached = Cache() / std::to_string(id) / c.file;
        EXPECT_TRUE(fs::exists(cached));
        // Texture kinds fill in the texture and path kinds leave it null, so this also selects the
        // right check. The width of 8 comes from the 8 by 6 picture registered above.
        if (first.texture) {
            EXPECT_EQ(first.textureName, std::to_string(id)) << "downloaded textures are named the id";
            EXPECT_EQ(first.texture->width(), 8);
        } else {
            EXPECT_EQ(first.path, cached.string());
        }

        // Emptied again so that any request found below must come from the second ask.
        service.ClearRequests();
        Outcome second;
        ask(second);
        // Must be checked before Settle, which steps frames and would hide whether the answer came
        // inside the call or later.
        EXPECT_EQ(second.calls(), c.answerInCall ? 1 : 0) << "cache hit inside the call or through the queue";
        Settle(second);
        EXPECT_EQ(second.successes, 1) << second.error;
        EXPECT_TRUE(service.requests().empty()) << "served from the cache";
        // The name shows where a preview came from: for id 41 the downloaded texture is called
        // "41" and the one read back from the cache "41 L".
        if (c.kind == Kind::Preview || c.kind == Kind::FullPreview)
            EXPECT_EQ(second.textureName, std::to_string(id) + " L");
    }
}

TEST_F(StickerMediaTest, FolderNameIsTheIdOrTheGifServiceMediaId) {
    struct Case {
        int64_t id;
        std::string url;
        std::string folder;  // "#" for a hashed name
    } cases[] = {
        {42, "https://cdn.example.org/42.png", "42"},
        {9007199254740993, "https://cdn.example.org/x.png", "9007199254740993"},
        {0, "https://media.giphy.com/media/3o7TKSjRrfIPjeiVyM/giphy.gif", "3o7TKSjRrfIPjeiVyM"},
        {77, "https://MEDIA.GIPHY.COM/media/abc-DEF_1/giphy.gif", "#"},  // prefix differs in case
        {77, "https://media.giphy.com/media/abc-DEF_1/giphy.gif", "abc-DEF_1"},
        {-5, "https://media.giphy.com/media/../../etc/giphy.gif", "#"},
        {0, "https://media.giphy.com/media/a/b/giphy.gif", "#"},
    };
    // A media id in a recognised GIF service URL wins over the item id, so 77 with abc-DEF_1 gives
    // "abc-DEF_1". When that part is not a plain name, or the prefix differs in case, the result
    // is a hashed name and not the item id. The id 9007199254740993 must keep every digit; a trip
    // through a double would turn it into 9007199254740992.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Sticker s;
        s.id = c.id;
        s.image.url = c.url;
        const fs::path folder = tool->GetStickerDirectoryBySticker(s);
        // Each folder has to be a direct child of the cache, even for the row whose URL contains
        // "../..". The call also creates the folder, as the next check relies on.
        EXPECT_EQ(folder.parent_path(), Cache());
        EXPECT_TRUE(fs::is_directory(folder));
        // Only the leading "h" of a hashed name is checked, so the hash itself may change without
        // breaking this test.
        if (c.folder == "#")
            EXPECT_EQ(folder.filename().string().substr(0, 1), "h");
        else
            EXPECT_EQ(folder.filename().string(), c.folder);
    }
}

TEST_F(StickerMediaTest, FailedDownloadsReportAndCacheNothing) {
    routes.PutFile("s.png", PngBytes(8, 6), "image/png");
    routes.PutFile("a.gif", kGif, "image/gif");
    routes.PutFile("junk.gif", "GIF89a but not really", "image/gif");
    routes.PutFile("junk.png", "not a picture at all", "image/png");
    routes.PutFile("junk.mp4", "not a video", "video/mp4");
    routes.PutFile("empty.gif", "", "image/gif");
    routes.PutFile("a.mp4", Mp4Bytes(root()), "video/mp4");
    // One pattern covers all the file routes, so a fault set on it hits whichever file the current
    // row asks for.
    const std::string files = devservice::ServiceRoutes::kFilesPattern;
    struct Case {
        std::string label;
        Kind kind;
        std::string file;
        std::optional<Fault> fault;
        // Compared as a substring. "imeout" leaves out the first letter so that both "Timeout" and
        // "timeout" match.
        std::string error;  // part of the failure text
    } cases[] = {
        {"404 texture", Kind::Full, "missing.png", std::nullopt, "404"},
        {"404 gif", Kind::FullGif, "missing.gif", std::nullopt, "404"},
        {"garbage png", Kind::Full, "junk.png", std::nullopt, "decoded"},
        {"garbage preview", Kind::Preview, "junk.png", std::nullopt, "decoded"},
        {"garbage gif", Kind::GifPreview, "junk.gif", std::nullopt, "GIF"},
        {"garbage mp4", Kind::Video, "junk.mp4", std::nullopt, "video"},
        {"empty gif", Kind::FullGif, "empty.gif", std::nullopt, "empty"},
        {"truncated png", Kind::Full, "s.png", Fault::Truncated(), ""},
        {"truncated gif", Kind::FullGif, "a.gif", Fault::Truncated(), ""},
        {"truncated mp4", Kind::Video, "a.mp4", Fault::Truncated(), ""},
        {"stalled gif", Kind::FullGif, "a.gif", Fault::Stall(), "imeout"},
        {"stalled texture", Kind::Full, "s.png", Fault::Stall(), "imeout"},
        {"refused http url", Kind::Full, "", std::nullopt, "https"},
        {"empty url", Kind::FullGif, "", std::nullopt, "Wrong URL"},
    };
    int64_t id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fault outlasts the row that set it, so rows without one have to clear it. Otherwise
        // the stall from "stalled texture" would still be active for "refused http url".
        if (c.fault)
            service.SetFault("GET", files, *c.fault);
        else
            service.ClearFault("GET", files);
        const bool animated = c.kind == Kind::FullGif || c.kind == Kind::GifPreview || c.kind == Kind::Video;
        // The file name is passed for the mp4 as well, which is how the Video rows reach junk.mp4
        // and a.mp4.
        Sticker item = Item(++id, animated, c.file, c.file);
        // Replaces just the large version's URL with a plain http address outside the loopback
        // service; the failure text has to mention https.
        if (c.label == "refused http url") item.image.versions.fixed_large.url = "http://example.org/s.png";
        Outcome out;
        Ask(c.kind, item, out);
        Settle(out);
        EXPECT_EQ(out.failures, 1);
        EXPECT_NE(out.error.find(c.error), std::string::npos) << out.error;
        // Only the texture failure callback reports an id, so the path kinds have nothing to
        // compare.
        if (!animated) EXPECT_EQ(out.id, id);
        // Looks at the whole cache and not just this item's folder, so a file left by one row also
        // fails the rows after it.
        EXPECT_TRUE(CachedFiles().empty()) << "nothing cached";
    }
    service.ClearFault("GET", files);
}

TEST_F(StickerMediaTest, WrongKindAnswers) {
    routes.PutFile("a.gif", kGif, "image/gif");
    const Sticker animated = Item(5, true, "a.gif");
    // s.png is not registered with the service here. That does not matter, since every row must be
    // turned down before a request is sent.
    const Sticker still = Item(6, false, "s.png");
    Sticker noVideo = Item(7, true, "a.gif");
    struct Case {
        std::string label;
        std::function<void(Outcome&)> ask;
        std::string error;
    } cases[] = {
        {"preview of animated",
         [&](Outcome& o) { tool->GetTexturePreview(animated, OnTexture(o), nullptr, OnTextureFailure(o)); },
         "It`s animated sticker"},
        {"full texture of animated",
         [&](Outcome& o) { tool->GetFullTexture(animated, OnTexture(o), nullptr, OnTextureFailure(o)); },
         "It`s animated sticker"},
        {"gif preview of still",
         [&](Outcome& o) { tool->GetGifPreview(still, OnPath(o), nullptr, OnFailure(o)); },
         "It`s a static sticker"},
        {"full gif of still", [&](Outcome& o) { tool->GetFullGif(still, OnPath(o), nullptr, OnFailure(o)); },
         "It`s a static sticker"},
        {"video of still",
         [&](Outcome& o) { tool->GetVideoPreview(still, OnPath(o), nullptr, OnFailure(o)); },
         "It`s a static sticker"},
        {"video without mp4",
         [&](Outcome& o) { tool->GetVideoPreview(noVideo, OnPath(o), nullptr, OnFailure(o)); },
         "Video doesn't exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Outcome out;
        std::vector<float> progress;
        c.ask(out);
        EXPECT_EQ(out.failures, 1) << "answered inside the call";
        EXPECT_EQ(out.error, c.error);
        // Gives a second answer waiting in the queue the chance to arrive, so that the next check
        // can catch it.
        Frames(2);
        EXPECT_EQ(out.calls(), 1);
    }
    EXPECT_TRUE(service.requests().empty());
    EXPECT_TRUE(CachedFiles().empty());
}

TEST_F(StickerMediaTest, DamagedCachedPreviewIsFetchedAgain) {
    routes.PutFile("s.png", PngBytes(8, 6), "image/png");
    const Sticker item = Item(11, false, "s.png");
    // Written under the exact name the loader uses for this item's preview, so the lookup finds a
    // file and the failure comes from decoding it.
    backend_testing::WriteText(Cache() / "11" / "preview.png", "damaged");
    Outcome out;
    tool->GetTexturePreview(item, OnTexture(out), nullptr, OnTextureFailure(out));
    Settle(out);
    ASSERT_EQ(out.successes, 1) << out.error;
    // The plain id, without the " L" of a cached preview, shows that the texture came from the
    // download. The checks below confirm a single request and that the damaged file was replaced
    // by the good bytes.
    EXPECT_EQ(out.textureName, "11");
    EXPECT_EQ(RequestsTo("/files/s.png").size(), 1u);
    EXPECT_EQ(backend_testing::ReadBytes(Cache() / "11" / "preview.png"), PngBytes(8, 6));
}

TEST_F(StickerMediaTest, FullDownloadsRaiseTheAnalyticsEvent) {
    routes.PutFile("s.png", PngBytes(8, 6), "image/png");
    routes.PutFile("a.gif", kGif, "image/gif");
    std::vector<std::pair<std::string, FacebookInitializer::SearchType>> seen;
    // The event is static and outlives the test while the lambda refers to the local list, so the
    // listener has to be removed before the list goes away.
    auto listener = FacebookInitializer::ContentDownloadedE.Create().Add(
        [&](const std::string& id, FacebookInitializer::SearchType type) { seen.emplace_back(id, type); });
    for (int round = 0; round < 2; ++round) {  // the second round is served from the cache
        // Declared inside the loop, so each round starts from zero calls and frees its textures at
        // the end. All three must have answered before the round ends, because their callbacks
        // refer to these objects.
        Outcome still, gif, preview;
        tool->GetFullTexture(Item(21, false, "s.png"), OnTexture(still), nullptr, OnTextureFailure(still));
        tool->GetFullGif(Item(22, true, "a.gif"), OnPath(gif), nullptr, OnFailure(gif));
        tool->GetGifPreview(Item(23, true, "a.gif"), OnPath(preview), nullptr, OnFailure(preview));
        ASSERT_TRUE(StepUntil([&] { return still.calls() && gif.calls() && preview.calls(); }));
    }
    FacebookInitializer::ContentDownloadedE->Remove(listener);
    using T = FacebookInitializer::SearchType;
    // Two rounds of three requests leave just two entries: the GIF preview raises nothing, and
    // neither do the cache hits of the second round. The comparison is ordered, so 21 has to be
    // reported before 22.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, T>>{{"21", T::sticker}, {"22", T::gif}}));
}

TEST_F(StickerMediaTest, UpdateItemSendsTheFormAndReadsTheAnswer) {
    // The service and the client are given the same token; the update is accepted only when they
    // agree.
    routes.SetToken("t0k3n");
    Sticker3D::StickerLoadingData::SetAuthToken("t0k3n");
    routes.AddSticker({.id = 31, .title = "Old", .type = "sticker", .image = "s.png"});
    BaseContent content;
    content.id = 31;
    // The ampersand separates fields in URL-encoded forms, so this title shows that the value
    // arrives whole.
    content.title = "Fox & friends";
    content.tags = {"fox", "red"};
    content.is_for_sale = false;
    content.can_edit = true;
    content.price = 3;
    std::optional<BaseContent> answer;
    std::string error;
    tool->UpdateItem(
        content, [&](const BaseContent& c) { answer = c; }, [&](const std::string& e) { error = e; });
    // Waits for either callback, so a refused update ends the wait at once and its text appears in
    // the next assertion.
    ASSERT_TRUE(StepUntil([&] { return answer || !error.empty(); }));
    ASSERT_TRUE(answer) << error;
    EXPECT_EQ(answer->title, "Fox & friends");
    EXPECT_EQ(answer->id, 31);
    auto sent = RequestsTo("/api/images/31");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "PUT");
    EXPECT_EQ(sent[0].Header("Authorization"), "Bearer t0k3n");
    std::vector<std::pair<std::string, std::string>> fields;
    for (auto& f : sent[0].form) fields.emplace_back(f.name, f.value);
    // Names, values and order are all fixed here. Booleans travel as "True" and "False" with a
    // capital letter, and each tag is a field of its own under the repeated name image[tags][].
    EXPECT_EQ(fields, (std::vector<std::pair<std::string, std::string>>{{"image[title]", "Fox & friends"},
                                                                        {"image[for_sale]", "False"},
                                                                        {"image[price]", "3"},
                                                                        {"image[tags][]", "fox"},
                                                                        {"image[tags][]", "red"},
                                                                        {"image[allow_publish]", "True"}}));
}

TEST_F(StickerMediaTest, UpdateAndDeleteStatuses) {
    routes.SetToken("t0k3n");
    routes.AddSticker({.id = 31, .title = "Old", .type = "sticker", .image = "s.png"});
    routes.AddAlbum({.id = 500, .title = "Mine", .items = {31}});
    struct Case {
        std::string label;
        std::string token;
        bool remove;  // DeleteItem instead of UpdateItem
        int64_t id;
        std::optional<Fault> fault;
        std::string error;  // empty: success
    } cases[] = {
        {"update", "t0k3n", false, 31, std::nullopt, ""},
        {"update, wrong token", "stale", false, 31, std::nullopt, "HTTP Token: Access denied"},
        {"update, unknown item", "t0k3n", false, 99, std::nullopt, "Image not found"},
        // A body that holds no error titles is never shown: the platform's text is.
        {"update, 500 with text", "t0k3n", false, 31, Fault::StatusCode(500, "boom"), "HTTP/1.1 500 Internal Server Error"},
        {"delete, wrong token", "stale", true, 31, std::nullopt, "HTTP Token: Access denied"},
        {"delete, unknown item", "t0k3n", true, 99, std::nullopt, "Image not found"},
        {"delete", "t0k3n", true, 31, std::nullopt, ""},
        {"delete, 422 error record", "t0k3n", true, 31,
         Fault::StatusCode(422, R"({"attribute":"id","title":"Locked","type":"invalid","icon":""})",
                           "application/json"),
         "Locked"},
    };
    // The rows share one album and depend on their order. The successful delete takes item 31 out
    // of album 500, and the row after it still works because its 422 answer comes from the fault
    // and not from the album.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Changes only the client's token. The service keeps "t0k3n", so a row with "stale" is
        // refused.
        Sticker3D::StickerLoadingData::SetAuthToken(c.token);
        // Faults are registered by method and route pattern, so this has to be the pattern with
        // its placeholders and not the path of one item.
        const std::string pattern =
            c.remove ? routes.Pattern("api/albums/{album}/images/{id}") : routes.Pattern("api/images/{id}");
        const std::string method = c.remove ? "DELETE" : "PUT";
        if (c.fault) service.SetFault(method, pattern, *c.fault);
        BaseContent content;
        content.id = c.id;
        content.title = "T";
        bool done = false;
        std::string error;
        if (c.remove)
            tool->DeleteItem(
                content, 500, [&] { done = true; }, [&](const std::string& e) { error = e; });
        else
            tool->UpdateItem(
                content, [&](const BaseContent&) { done = true; }, [&](const std::string& e) { error = e; });
        ASSERT_TRUE(StepUntil([&] { return done || !error.empty(); }));
        EXPECT_EQ(error, c.error);
        // Exactly one outcome is allowed per row: a success leaves the error text empty, and a
        // failure must not call the success callback.
        EXPECT_EQ(done, c.error.empty());
        // Clears the fault under the same method and pattern, so that the next row on this route
        // reaches the real handler.
        service.ClearFault(method, pattern);
    }
    EXPECT_TRUE(routes.album(500)->items.empty()) << "the delete removed the item";
}

TEST_F(StickerMediaTest, UpdateWithoutAnyAnswerReportsThePlatformError) {
    BackendSelector::SetServerOverride(ClosedUrl("/"));
    std::string error;
    // The success callback can be null here because the request is expected to fail.
    tool->UpdateItem(BaseContent{}, nullptr, [&](const std::string& e) { error = e; });
    ASSERT_TRUE(StepUntil([&] { return !error.empty(); }));
    // The exact text is left open because it comes from the platform. It must just not be the
    // wording used for a refused token, since no server gave that answer.
    EXPECT_NE(error, "HTTP Token: Access denied");
}

TEST_F(StickerMediaTest, StockGifsAreCopiedFromThePackage) {
    backend_testing::WriteText(engine::Paths::streamingAssetsPath() / "Gifs" / "success.gif", kGif);
    // The check looks at the persistent folder and not at the package, so it is false until the
    // copy has been made, even though the package already holds the file.
    EXPECT_FALSE(StickerLoadingTool::CheckGif("Gifs", "success.gif"));
    EXPECT_EQ(StickerLoadingTool::GetGifPath("Gifs", "success.gif"), persistent() / "Gifs" / "success.gif");
    int copied = 0;
    tool->CopyGifFromStreamingassets("Gifs", "success.gif", [&] { ++copied; });
    tool->CopyGifFromStreamingassets("Gifs", "missing.gif", [&] { ++copied; });
    Frames(5);
    EXPECT_EQ(copied, 1) << "a file missing from the package calls nothing";
    EXPECT_TRUE(StickerLoadingTool::CheckGif("Gifs", "success.gif"));
    EXPECT_FALSE(StickerLoadingTool::CheckGif("Gifs", "missing.gif"));
    // Compares every byte. The GIF contains zero bytes, so a copy that treated it as a C string
    // would come out shorter.
    EXPECT_EQ(backend_testing::ReadBytes(persistent() / "Gifs" / "success.gif"), kGif);
}
