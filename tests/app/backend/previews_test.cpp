// Previews and covers against the loopback service: stored previews, damaged ones fetched again,
// the content strip's previews by id (one `done` per attempt), cover renditions, and downloads that
// fail.

#include <gtest/gtest.h>

#include <random>

#include "app/backend/backend_fixture.h"
#include "backend/search/sticker3d_request_controller.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/core/game_object.h"
#include "engine/gfx/texture2d.h"

using namespace Backend;
using devservice::Fault;
namespace fs = std::filesystem;

namespace {

// A PNG that does not compress below the damaged-file size.
std::string NoisyPng(int width, int height) {
    // The fixed seed gives the same picture for the same size on every run. Random colours hardly
    // compress: 20 x 20 pixels carry 1200 random bytes, which keeps that preview above the 800
    // bytes that a test below treats as damaged.
    std::mt19937 rng(3);
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texture.SetPixel32(
                x, y,
                {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), 255});
    auto png = engine::EncodeToPNG(texture);
    // The PNG bytes are already held in their own buffer, so the texture can go before they are
    // copied into the string.
    engine::Object::DestroyImmediate(&texture);
    return std::string(png.begin(), png.end());
}

// Collects what the callbacks report and owns the texture received, which it destroys at the end
// of its scope. The callbacks hold a reference to it, so it must outlive the request, and a copy
// would destroy the same texture a second time.
struct TextureOutcome {
    int successes = 0;
    int failures = 0;
    engine::Texture2D* texture = nullptr;
    std::string error;
    int calls() const { return successes + failures; }
    ~TextureOutcome() {
        if (texture) engine::Object::DestroyImmediate(texture);
    }
};

class PreviewsTest : public backend_testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        store = Object3DLoadingTool::Instance();
    }
    // Fills in just the id and the small fixed-height URL. The URL is built whether or not the
    // file was put on the service, which is how a test asks for a missing one.
    Object3d::Object3d Item(int64_t id, const std::string& file) {
        Object3d::Object3d item;
        item.id = id;
        item.image.versions.fixed_height_small.url = routes.FileUrl(file);
        return item;
    }
    // Asks for the preview and steps frames until one of the two callbacks has run. A failed
    // ASSERT here leaves just this helper, so callers still check the outcome themselves.
    void Preview(const Object3d::Object3d& item, SearchTypes type, TextureOutcome& out) {
        store->GetTexturePreview(
            item, [&out](engine::Texture2D* t) { ++out.successes, out.texture = t; }, nullptr,
            [&out](const std::string& e) { ++out.failures, out.error = e; }, type);
        ASSERT_TRUE(StepUntil([&] { return out.calls() > 0; }));
        // Two more frames give a repeated callback the chance to arrive before the count is
        // checked.
        Frames(2);
        EXPECT_EQ(out.calls(), 1);
    }
    Object3DLoadingTool* store = nullptr;
};

// The picture width tells where a preview came from: 40 is the service's file, 20 the one written
// to disk beforehand.
TEST_F(PreviewsTest, StoredPreviewsAreUsedAndDamagedOnesFetchedAgain) {
    routes.PutFile("p/1.png", NoisyPng(40, 30), "image/png");
    const fs::path stored = store->ObjectsPersistentPath() / "1" / "preview.png";
    struct Case {
        std::string label;
        std::string onDisk;  // empty: no file
        bool fetched;
        int width;
    } cases[] = {
        {"nothing stored", "", true, 40},
        {"a good stored preview", NoisyPng(20, 20), false, 20},
        {"800 bytes: damaged", std::string(800, 'x'), true, 40},
        {"not an image", std::string(4000, 'x'), true, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case uses item 1, so the file left by the case before has to go first. Removing a
        // file that does not exist is no error here.
        fs::remove(stored);
        if (!c.onDisk.empty()) backend_testing::WriteText(stored, c.onDisk);
        service.ClearRequests();
        TextureOutcome out;
        Preview(Item(1, "p/1.png"), SearchTypes::sticker3d, out);
        ASSERT_EQ(out.successes, 1) << out.error;
        EXPECT_EQ(out.texture->width(), c.width);
        EXPECT_EQ(service.requestCount(), c.fetched ? 1u : 0u);
        ASSERT_TRUE(fs::exists(stored));
        // Reading the file back shows what is stored now. For the two damaged cases a width of 40
        // means the fetched preview took the place of the bad bytes.
        auto decoded = engine::DecodeImage(engine::files::ReadFile(stored).value_or(std::vector<uint8_t>{}));
        EXPECT_EQ(decoded.width, c.width) << "the fetched preview was stored";
        EXPECT_GT(fs::file_size(stored), Object3DLoadingTool::kDamagedPreviewBytes);
    }

    // Search results without a preview file fetch every time and store nothing.
    service.ClearRequests();
    // With a stored or cached copy the second round would send no request, and the count below
    // would be 1 instead of 2.
    for (int i = 0; i < 2; ++i) {
        TextureOutcome out;
        Preview(Item(2, "p/1.png"), SearchTypes::stickerAndMask, out);
        EXPECT_EQ(out.successes, 1);
    }
    EXPECT_EQ(RequestsTo("/files/p/1.png").size(), 2u);
    EXPECT_FALSE(fs::exists(store->ObjectsPersistentPath() / "2"));
}

// Each row pairs a file with a fault. The rows with a default fault rely on the file itself: one
// was never put on the service, the other is not an image.
TEST_F(PreviewsTest, AFailedPreviewFetchReportsFailureAndLeavesNoFile) {
    routes.PutFile("p/ok.png", NoisyPng(8, 8), "image/png");
    routes.PutFile("p/bad.png", "garbage", "image/png");
    struct Case {
        std::string label;
        std::string file;
        Fault fault;
        std::string error;
    } cases[] = {
        {"missing", "p/none.png", {}, "HTTP/1.1 404 Not Found"},
        {"201 instead of 200", "p/ok.png", Fault::SuccessCode(201), "The download answered with status 201"},
        {"not an image", "p/bad.png", {}, "The image could not be decoded"},
        {"cut off", "p/ok.png", Fault::Truncated(), "Connection closed before the response was complete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        service.SetFault("GET", devservice::ServiceRoutes::kFilesPattern, c.fault);
        TextureOutcome out;
        Preview(Item(3, c.file), SearchTypes::masks, out);
        EXPECT_EQ(out.failures, 1);
        EXPECT_EQ(out.error, c.error);
        EXPECT_FALSE(fs::exists(store->MasksPersistentPath() / "3" / "preview.png"));
    }
    // The last row's fault is lifted first, so the item without a URL fails for that reason alone.
    service.ClearFault("GET", devservice::ServiceRoutes::kFilesPattern);
    TextureOutcome none;
    Preview(Object3d::Object3d{}, SearchTypes::masks, none);
    EXPECT_EQ(none.error, "Wrong URL");
}

// The order of the rows matters: the first one stores the preview of item 20, which the second
// then finds on disk. A width of 2 means that the caller's texture was left as it was created.
TEST_F(PreviewsTest, StripPreviewsCallDoneOncePerAttempt) {
    auto& controller = engine::GameObject::Create("Requests").AddComponent<Sticker3DRequestController>();
    routes.PutFile("p/strip.png", NoisyPng(500, 510), "image/png");
    routes.AddMedia({.id = 20, .title = "Strip", .preview = "p/strip.png"});
    routes.AddMedia({.id = 21, .title = "No preview", .preview = "p/none.png"});
    struct Case {
        std::string label;
        int64_t id;
        bool withController;
        int done;
        int width;  // of the caller's texture afterwards
    } cases[] = {
        {"fetched: the size after the square rule", 20, true, 1, 512},
        {"stored now: held at 256", 20, true, 1, 256},
        {"the preview download fails", 21, true, 1, 2},
        {"the item is unknown", 22, true, 1, 2},
        {"nothing stored, no controller", 23, false, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh 2 x 2 texture for each row, so a size left by an earlier row cannot pass for a
        // result.
        auto& texture = engine::AssetStore::Create<engine::Texture2D>(2, 2);
        int done = 0;
        store->GetTexturePreviewById(c.id, texture, RecordingContentType::Object,
                                     c.withController ? &controller : nullptr, [&] { ++done; });
        // The wait's own result is not checked, because a callback that does not come shows in the
        // count below.
        if (c.done)
            StepUntil([&] { return done > 0; });
        else
            Frames(30);  // no controller: nothing is asked of the service, so no answer can come
        // Frames after the first callback, so that a second one for the same attempt would be
        // counted.
        Frames(5);
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(texture.width(), c.width);
        EXPECT_EQ(texture.height(), c.width);
        engine::Object::DestroyImmediate(&texture);
    }
    EXPECT_TRUE(fs::exists(store->ObjectsPersistentPath() / "20" / "preview.png"));
    EXPECT_FALSE(fs::exists(store->ObjectsPersistentPath() / "21" / "preview.png"));
}

// The two widths sit on either side of the limit: at 255 the fixed-height rendition is fetched, at
// 256 the fixed-width one.
TEST_F(PreviewsTest, CoversComeFromTheRenditionTheirWidthCallsFor) {
    routes.PutFile("c/height.png", NoisyPng(10, 10), "image/png");
    routes.PutFile("c/width.png", NoisyPng(12, 12), "image/png");
    struct Case {
        int smallWidth;
        std::string fetched;
    } cases[] = {{255, "/files/c/height.png"}, {256, "/files/c/width.png"}};
    // Each case takes its own album, 40 and then 41, so the second cannot be served from the first
    // one's folder and the folder holds a single file.
    int64_t album = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.smallWidth);
        Cover cover;
        cover.id = "cover/../" + std::to_string(album);  // not a plain name: stored under a hash
        cover.image.url = routes.FileUrl("c/width.png");
        cover.image.versions.fixed_width_small.width = c.smallWidth;
        cover.image.versions.fixed_width_small.url = routes.FileUrl("c/width.png");
        cover.image.versions.fixed_height_small.url = routes.FileUrl("c/height.png");
        service.ClearRequests();
        TextureOutcome out;
        store->GetAlbumCover(
            album, cover, [&](engine::Texture2D* t) { ++out.successes, out.texture = t; }, nullptr,
            [&](const std::string& e) { ++out.failures, out.error = e; });
        ASSERT_TRUE(StepUntil([&] { return out.calls() > 0; }));
        ASSERT_EQ(out.successes, 1) << out.error;
        // An ASSERT, because the next line reads the first request and needs it to exist.
        ASSERT_EQ(service.requestCount(), 1u);
        EXPECT_EQ(service.requests()[0].path, c.fetched);
        const auto files = backend_testing::Tree(store->AlbumPersistentPath() / std::to_string(album));
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files.begin()->first, Object3DLoadingTool::CoverFileStem(cover.id) + ".png");

        // The next time it comes from the cache.
        service.ClearRequests();
        TextureOutcome cached;
        store->GetAlbumCover(
            album, cover, [&](engine::Texture2D* t) { ++cached.successes, cached.texture = t; }, nullptr,
            nullptr);
        // No frame is stepped before this check, so a cached cover has to be handed over within
        // the GetAlbumCover call itself.
        EXPECT_EQ(cached.successes, 1);
        EXPECT_EQ(service.requestCount(), 0u);
        ++album;
    }
}

}  // namespace
