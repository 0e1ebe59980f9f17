// The road from a search to a loaded model, against the loopback service: search, fetch by id,
// download and unpack into the store, load with its clips, and the second request served from the
// store; masks likewise; and every way a download can fail, each leaving the store as it was.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/backend/backend_fixture.h"
#include "app/backend/sample_packages.h"
#include "backend/search/sticker3d_request_controller.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/gltf/gltf_importer.h"
#include "platform/services/analytics.h"
#include "backend/analytics/facebook_initializer.h"

using namespace Backend;
using backend_testing::Packages;
using backend_testing::Tree;
using devservice::Fault;
namespace fs = std::filesystem;

namespace {

// Runs the store's downloads against the loopback service and checks three things after each:
// which callbacks came, what is on disk, and what was counted in the analytics log. Get issues one
// request and steps frames until an Outcome has been filled; tests that care about timing call the
// store directly instead. The log and the list of received requests build up during a test, so the
// checks compare with an earlier count or clear the requests first. An item already in the store
// is not downloaded again, and for that reason the cases use fresh ids or make sure the item does
// not count as saved.
constexpr int64_t kItem = 3000000001;  // above 2^31

// Collects what the callbacks report. Successes and failures are counts, not flags, so a callback
// that fires twice is noticed. The callbacks hold a reference to it, so it must outlive the
// request.
struct Outcome {
    int successes = 0;
    int failures = 0;
    std::string path;
    std::string error;
    std::vector<float> progress;
    int calls() const { return successes + failures; }
};

class DownloadsTest : public backend_testing::BackendTest {
protected:
    // The base class goes first, because it starts the service and points the client at it. The
    // analytics hub is needed too: without it a download would leave no FileDownloaded line for
    // DownloadEvents to count.
    void SetUp() override {
        BackendTest::SetUp();
        store = Object3DLoadingTool::Instance();
        packages = std::make_unique<Packages>(root() / "packages");
        engine::GameObject::Create("FacebookInitializer").AddComponent<FacebookInitializer>();
    }

    // Fills in only the id and the archive URL; a test that needs more, such as a rotation fix,
    // sets it on the returned item.
    Object3d::Object3d Item(const std::string& archiveUrl, int64_t id = kItem) {
        Object3d::Object3d item;
        item.id = id;
        item.media_3d_attachment_url = archiveUrl;
        return item;
    }

    // Returns nothing and fills an out parameter because a fatal gtest assertion can only be used
    // in a function returning void. A failed wait therefore ends only this helper, and the calling
    // test goes on.
    void Get(bool mask, const Object3d::Object3d& item, Outcome& out) {
        auto onSuccess = [&out](const std::string& path) { ++out.successes, out.path = path; };
        auto onProgress = [&out](float p) { out.progress.push_back(p); };
        auto onFailure = [&out](const std::string& e) { ++out.failures, out.error = e; };
        if (mask)
            store->GetMaskObject(item, onSuccess, onProgress, onFailure);
        else
            store->Get3dObject(item, onSuccess, onProgress, onFailure);
        ASSERT_TRUE(StepUntil([&] { return out.calls() > 0; })) << "no callback";
        // The extra frames give a late second callback the time to arrive before the count is
        // checked.
        Frames(2);
        EXPECT_EQ(out.calls(), 1) << "exactly one of success or failure";
    }

    // Counts over the whole log, so callers compare it with a count taken before their request.
    // The search text includes the quotes, so a longer name that merely contains it does not
    // match. No log yet counts as 0.
    int DownloadEvents() const {
        int n = 0;
        std::istringstream in(
            engine::files::ReadTextFile(platform::services::AnalyticsLog::path()).value_or(""));
        for (std::string line; std::getline(in, line);)
            if (line.find("\"FileDownloaded\"") != std::string::npos) ++n;
        return n;
    }

    // Names whatever is still in the temporary download folder. A folder that was never created
    // counts as empty, which is what a finished download, good or bad, should leave.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        const fs::path downloads = root() / "cache" / "Downloads";
        if (fs::exists(downloads))
            for (const auto& e : fs::directory_iterator(downloads))
                names.push_back(e.path().filename().string());
        return names;
    }

    // Fetched from Instance() and not owned by the fixture.
    Object3DLoadingTool* store = nullptr;
    std::unique_ptr<Packages> packages;
};

// Walks the whole road twice, for two sample models, each with its own archive and preview.
TEST_F(DownloadsTest, SearchFetchDownloadAndLoadThenServeFromTheStore) {
    for (const std::string sample : {"cube", "cube_glb"}) {
        SCOPED_TRACE(sample);
        // The second sample gets 3000000002; with the same id it would be served from the store
        // and never downloaded.
        const int64_t id = sample == "cube" ? kItem : kItem + 1;
        routes.PutFile("archives/" + sample + ".zip", packages->Model(sample), "application/zip");
        // The archive is given as a path within the service's files; the fetched item must come
        // back with the full URL for it.
        routes.AddMedia({.id = id,
                         .title = "Spinning " + sample,
                         .archive = "archives/" + sample + ".zip",
                         .preview = "previews/" + sample + ".png",
                         .rotationFix = {0, 90, 0}});

        auto& go = engine::GameObject::Create("Sticker3DRequestController");
        auto& requests = go.AddComponent<Sticker3DRequestController>();
        std::optional<Stickers3DJSON> page;
        // No failure callback is passed, so a failed search shows up as page staying empty until
        // the wait runs out.
        requests.Search3dStickers(
            sample, 1, [&](const Stickers3DJSON& p) { page = p; }, nullptr, SearchTypes::sticker3d);
        ASSERT_TRUE(StepUntil([&] { return page.has_value(); }));
        ASSERT_EQ(page->collection.size(), 1u);
        EXPECT_EQ(page->collection[0].id, id);

        std::optional<Object3d::Object3d> item;
        // The search result is not used for the download. The item is fetched again by its id, as
        // text, and that reply supplies the archive URL.
        requests.GetStickerById(
            std::to_string(id), [&](const Object3d::Object3d& i) { item = i; }, nullptr);
        ASSERT_TRUE(StepUntil([&] { return item.has_value(); }));
        EXPECT_EQ(item->media_3d_attachment_url, routes.FileUrl("archives/" + sample + ".zip"));

        // The log keeps the first sample's event, so the second pass starts from 1, not 0.
        const int eventsBefore = DownloadEvents();
        Outcome first;
        Get(false, *item, first);
        ASSERT_EQ(first.successes, 1) << first.error;
        const fs::path marker = store->GetObjectDirectoryById(id) / "object" / "StickerData.json";
        EXPECT_EQ(first.path, marker.string()) << "success names the item's settings file";
        EXPECT_TRUE(store->IsSaved(id));
        // The first report must be 0, so a progress display has a start value before any later one
        // arrives.
        EXPECT_EQ(first.progress.front(), 0.0f);
        // Two separate rotations: the fix of 90 degrees came with the catalogue item and was saved
        // with the download, while the 180 degrees below come from the sticker's own settings.
        // Neither may overwrite the other.
        EXPECT_EQ(store->GetRotationFix(id).ToVector3(), engine::Vector3(0, 90, 0));
        EXPECT_EQ(store->loadStickerData(id)->orientation, engine::Vector3(0, 180, 0));
        EXPECT_EQ(DownloadEvents(), eventsBefore + 1);
        // Archives are fetched as plain files, so the request must not carry the user's
        // credentials.
        for (const auto& r : RequestsTo("/files/archives/" + sample + ".zip"))
            EXPECT_FALSE(r.HasHeader("Authorization"));

        auto model = store->getModelGLTForGLB(id);
        ASSERT_TRUE(model);
        bool loaded = false;
        // Setting loaded before the assertions matters: a failed ASSERT only leaves this callback,
        // and the wait below would otherwise run through all its frames before the test could
        // fail.
        store->LoadModelAsync(*model, [&](const engine::GltfImport& import) {
            loaded = true;
            ASSERT_TRUE(import.ok()) << import.error();
            ASSERT_EQ(import.clips().size(), 1u);
            EXPECT_EQ(import.clips()[0]->name(), "SpinBob");
            EXPECT_TRUE(import.clips()[0]->legacy);
            ASSERT_TRUE(import.root());
            EXPECT_NE(import.root()->GetComponent<engine::Animation>(), nullptr);
            EXPECT_TRUE(import.missingFiles().empty());
            // The import hands over live objects, so the callback destroys the root and then each
            // asset; left alone they would stay in the engine for the next sample.
            engine::Object::DestroyImmediate(import.root().get());
            for (const auto& asset : import.assets()) engine::Object::DestroyImmediate(asset.get());
        });
        // Importing may take many more frames than a small request, hence a bound well above the
        // default of 3000.
        ASSERT_TRUE(StepUntil([&] { return loaded; }, 20000));

        // The second request is served from the store, at once and without the network.
        service.ClearRequests();
        Outcome second;
        // Called directly, not through Get, because Get steps frames. The checks below follow at
        // once, so all the callbacks must have run before this call returns.
        store->Get3dObject(
            *item, [&](const std::string& p) { ++second.successes, second.path = p; },
            [&](float p) { second.progress.push_back(p); },
            [&](const std::string& e) { ++second.failures, second.error = e; });
        EXPECT_EQ(second.successes, 1);
        EXPECT_EQ(second.path, first.path);
        // Progress is still reported for a stored item, as exactly 0 and then 1, so a caller sees
        // the same start as with a download.
        EXPECT_EQ(second.progress, (std::vector<float>{0, 1}));
        EXPECT_EQ(service.requestCount(), 0u);
        EXPECT_EQ(DownloadEvents(), eventsBefore + 1) << "no download, no event";
        // Removes this pass's controller so that the next sample works with a new one alone.
        engine::Object::DestroyImmediate(&go);
    }
    EXPECT_TRUE(Leftovers().empty());
}

// Masks land directly in the folder named by their id, without the "object" subfolder that models
// have.
TEST_F(DownloadsTest, AMaskIsUnpackedIntoItsFolder) {
    routes.PutFile("archives/mask.zip", packages->Mask());
    Outcome first;
    Get(true, Item(routes.FileUrl("archives/mask.zip"), 55), first);
    ASSERT_EQ(first.successes, 1) << first.error;
    EXPECT_EQ(first.path, (store->MasksPersistentPath() / "55" / "maskData.json").string());
    EXPECT_TRUE(store->IsMaskSaved(55));
    EXPECT_TRUE(fs::exists(store->MasksPersistentPath() / "55/layers/0/texture.png"));

    // A packed catalogue mask counts by its "_a.mask" model, and the path names it.
    routes.PutFile("archives/model-mask.zip", packages->Raw({{"56_a.mask", "model"}, {"preview.png", "p"}}));
    // This archive has no maskData.json. The model's file name must carry the item's own id, here
    // 56_a.mask for item 56.
    Outcome packed;
    Get(true, Item(routes.FileUrl("archives/model-mask.zip"), 56), packed);
    ASSERT_EQ(packed.successes, 1) << packed.error;
    EXPECT_EQ(packed.path, (store->MasksPersistentPath() / "56" / "56_a.mask").string());

    service.ClearRequests();
    Outcome again;
    // The same item again: the path must match the first answer and the service must see no
    // request.
    Get(true, Item(routes.FileUrl("archives/mask.zip"), 55), again);
    EXPECT_EQ(again.path, first.path);
    EXPECT_EQ(service.requestCount(), 0u);
}

// Every case asks for the same id in turn, so each failure has to leave the store in a state where
// the next request downloads again.
TEST_F(DownloadsTest, EveryFailureEndsInTheFailureCallbackAndLeavesTheStoreAsItWas) {
    routes.PutFile("good.zip", packages->Model("cube"));
    const std::string good = packages->Model("cube");
    // An empty url means the service's own a.zip, and "-" means an item without any URL. The error
    // is a part of the expected message, not the whole. The two cut-off cases differ:
    // Fault::Truncated breaks the connection, so the transfer itself fails, while half of the good
    // bytes arrive as a complete response and fail only when the archive is opened.
    struct Case {
        std::string label;
        bool mask = false;
        std::string archive;  // served as "a.zip"; empty serves nothing
        Fault fault;
        std::string url;  // instead of the service's "a.zip"
        std::string error;
    } cases[] = {
        {"refused connection",
         false,
         good,
         {},
         ClosedUrl("/files/a.zip"),
         "Cannot connect to destination host"},
        {"time-out", false, good, Fault::Stall(), "", "Request timeout"},
        {"4xx with an error body", false, good,
         Fault::StatusCode(403, R"({"errors":[{"title":"Forbidden"}]})", "application/json"), "",
         "HTTP/1.1 403 Forbidden"},
        {"missing archive", false, "", {}, "", "HTTP/1.1 404 Not Found"},
        {"5xx", false, good, Fault::StatusCode(503, "down"), "", "HTTP/1.1 503 Service Unavailable"},
        {"empty success body", false, good, Fault::EmptyBody(), "", "The archive cannot be read"},
        {"garbage success body", false, good, Fault::Garbage(), "", "The archive cannot be read"},
        {"201 instead of 200", false, good, Fault::SuccessCode(201), "",
         "The download answered with status 201"},
        {"cut off mid-transfer", false, good, Fault::Truncated(), "",
         "Connection closed before the response"},
        {"truncated archive", false, good.substr(0, good.size() / 2), {}, "", "The archive cannot be read"},
        {"escaping entry",
         false,
         packages->Raw({{"StickerData.json", "{}"}, {"cube.glb", "x"}, {"../evil.txt", "gotcha"}}),
         {},
         "",
         "climbs out with '..'"},
        {"absolute entry",
         false,
         packages->Raw({{"StickerData.json", "{}"}, {"cube.glb", "x"}, {"/tmp/evil", "x"}}),
         {},
         "",
         "absolute name"},
        {"linked entry",
         false,
         packages->Raw({{"StickerData.json", "{}"}, {"cube.glb", "x"}, {"link", "/etc/passwd", true}}),
         {},
         "",
         "symbolic link"},
        {"no settings file",
         false,
         packages->Model("cube", false),
         {},
         "",
         "The archive holds no StickerData.json"},
        {"no model",
         false,
         packages->Raw({{"StickerData.json", "{}"}, {"readme.txt", "x"}}),
         {},
         "",
         "The archive holds no .gltf or .glb model"},
        {"model with a missing buffer",
         false,
         packages->Model("missing_buffer"),
         {},
         "",
         "The model names a missing file: missing_buffer.bin"},
        {"no archive URL", false, good, {}, "-", "Wrong URL"},
        {"plain http from the internet", false, good, {}, "http://example.org/a.zip", "not https"},
        {"mask: escaping entry",
         true,
         packages->Raw({{"maskData.json", "{}"}, {"../../escape.png", "x"}}),
         {},
         "",
         "climbs out with '..'"},
        {"mask: no document",
         true,
         packages->Raw({{"preview.png", "x"}}),
         {},
         "",
         "The archive holds neither maskData.json nor " + std::to_string(kItem) + "_a.mask"},
        {"mask: 5xx", true, good, Fault::StatusCode(500, "x"), "", "HTTP/1.1 500 Internal Server Error"},
        {"mask: time-out", true, good, Fault::Stall(), "", "Request timeout"},
    };
    // Stalled responses never finish, so the limit is cut to 0.3 seconds to keep those cases
    // short. It holds for the other cases as well.
    store->downloadTimeout = 0.3;

    // What was there before: a partly unpacked earlier attempt and a preview.
    backend_testing::WriteText(store->ObjectsPersistentPath() / std::to_string(kItem) / "object" / "cube.glb",
                               "old");
    // Neither folder holds its settings or mask document, so the item does not count as saved and
    // each case really starts a download.
    backend_testing::WriteText(store->ObjectsPersistentPath() / std::to_string(kItem) / "preview.png",
                               "preview");
    backend_testing::WriteText(store->MasksPersistentPath() / std::to_string(kItem) / "preview.png",
                               "preview");
    auto storeTree = [&] {
        auto objects = Tree(store->ObjectsPersistentPath());
        auto masks = Tree(store->MasksPersistentPath());
        objects.insert(masks.begin(), masks.end());
        return objects;
    };
    // Taken once, after the earlier files are in place. Every case is compared with this same
    // snapshot, so damage done by one case cannot become the starting point of the next.
    const auto before = storeTree();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.archive.empty())
            routes.RemoveFile("a.zip");
        else
            routes.PutFile("a.zip", c.archive);
        // The fault is set for all file downloads, whatever their name. A case without one passes
        // an empty Fault, and the service then answers normally.
        service.SetFault("GET", devservice::ServiceRoutes::kFilesPattern, c.fault);
        const std::string url = c.url.empty() ? routes.FileUrl("a.zip") : (c.url == "-" ? "" : c.url);
        const int eventsBefore = DownloadEvents();

        Outcome out;
        Get(c.mask, Item(url), out);
        // Get has already checked that there was one callback in total, so one failure also means
        // no success.
        EXPECT_EQ(out.failures, 1);
        EXPECT_NE(out.error.find(c.error), std::string::npos) << out.error;
        EXPECT_FALSE(c.mask ? store->IsMaskSaved(kItem) : store->IsSaved(kItem));
        EXPECT_EQ(storeTree(), before) << "the store is as it was";
        EXPECT_TRUE(Leftovers().empty());
        // This holds even for the item without a URL, which never reaches the network: the event
        // counts the attempt, not the result.
        EXPECT_EQ(DownloadEvents(), eventsBefore + 1) << "the download was counted before it began";
        // Cleared after each case so that a fault does not last beyond the case that asked for it.
        service.ClearFault("GET", devservice::ServiceRoutes::kFilesPattern);
    }
}

// Asking again for an item whose download runs joins that download: one archive request, counted
// once, and every asker hears the outcome; a later request after it ended starts afresh.
TEST_F(DownloadsTest, ASecondRequestForAnItemJoinsTheRunningDownload) {
    routes.PutFile("model.zip", packages->Model("cube"));
    // This file downloads without trouble and fails only on unpacking, so the askers must stay
    // joined until the whole job has ended and not just the transfer.
    routes.PutFile("broken.zip", "not an archive");
    struct Case {
        const char* label;
        bool mask;
        const char* file;
        bool ok;
    };
    // Raised before use, giving 501, 502 and 503. With separate ids no case can meet an item or a
    // running download from another.
    int64_t id = 500;
    for (const Case& c : {Case{"model", false, "model.zip", true}, Case{"failing model", false, "broken.zip", false},
                          Case{"failing mask", true, "broken.zip", false}}) {
        SCOPED_TRACE(c.label);
        service.ClearRequests();
        const int eventsBefore = DownloadEvents();
        const auto item = Item(routes.FileUrl(c.file), ++id);
        Outcome outs[3];
        // All three requests go out before a single frame is stepped, so the second and third find
        // the first still running. Get would not do here, since it waits for each outcome.
        for (auto& out : outs) {
            auto onSuccess = [&out](const std::string& path) { ++out.successes, out.path = path; };
            auto onProgress = [&out](float p) { out.progress.push_back(p); };
            auto onFailure = [&out](const std::string& e) { ++out.failures, out.error = e; };
            if (c.mask)
                store->GetMaskObject(item, onSuccess, onProgress, onFailure);
            else
                store->Get3dObject(item, onSuccess, onProgress, onFailure);
        }
        // Waits for all three askers, as nothing here promises that they hear the outcome in the
        // same frame.
        ASSERT_TRUE(StepUntil([&] { return outs[0].calls() && outs[1].calls() && outs[2].calls(); }));
        Frames(2);
        for (const auto& out : outs) {
            EXPECT_EQ(out.successes, c.ok ? 1 : 0);
            EXPECT_EQ(out.failures, c.ok ? 0 : 1);
            // Compared with the first asker's values: those who joined must get the same path or
            // error text, not a substitute of their own.
            EXPECT_EQ(out.path, outs[0].path);
            EXPECT_EQ(out.error, outs[0].error);
        }
        EXPECT_EQ(RequestsTo("/files/" + std::string(c.file)).size(), 1u);
        EXPECT_EQ(DownloadEvents(), eventsBefore + 1);
        // Only the failing cases can show a fresh start over the network; a model that succeeded
        // would be served from the store, and the request count would stay at 1.
        if (!c.ok) {
            Outcome again;
            Get(c.mask, item, again);
            EXPECT_EQ(again.failures, 1);
            EXPECT_EQ(RequestsTo("/files/" + std::string(c.file)).size(), 2u) << "an ended download is not joined";
        }
    }
}

// A turn of 1e-6 is treated like 0 and writes no file, while 0.5 is kept, so the test for "turns
// something" has a tolerance instead of comparing exactly with zero.
TEST_F(DownloadsTest, ARotationFixIsStoredOnlyWhenItTurnsSomething) {
    routes.PutFile("a.zip", packages->Model("cube"));
    struct Case {
        float y;
        bool stored;
    } cases[] = {{0, false}, {1e-6f, false}, {0.5f, true}};
    int64_t id = 10;
    for (const auto& c : cases) {
        auto item = Item(routes.FileUrl("a.zip"), id);
        item.rotation_fix = {0, c.y, 0};
        Outcome out;
        Get(false, item, out);
        ASSERT_EQ(out.successes, 1) << out.error;
        // Looks for the file itself, since a fix read back through the store would not tell an
        // absent file from one holding zeros.
        EXPECT_EQ(fs::exists(store->ObjectsPersistentPath() / std::to_string(id) / "rotationFix.json"),
                  c.stored)
            << c.y;
        // Each case needs its own id: 10, 11 and 12. A stored item would be answered without a
        // download, and the new rotation would not be written.
        ++id;
    }
}

// Here the archive is already on disk, so the unpacking is tested without any request.
TEST_F(DownloadsTest, UploadedPackagesAreUnpackedIntoTheStore) {
    const fs::path archive = root() / "upload.zip";
    backend_testing::WriteText(archive, packages->Model("cube_glb"));
    // The name becomes a folder in the store, so one that would lead out of it is refused although
    // the archive is good.
    EXPECT_FALSE(store->UnpackModel(archive, "../1"));
    auto unpacked = store->UnpackModel(archive, "77");
    // The result tests as true or false and carries the reason for a failure, which is printed if
    // unpacking did not work.
    ASSERT_TRUE(unpacked) << unpacked.error;
    EXPECT_TRUE(store->IsSaved(77));
    EXPECT_EQ(store->getModelGLTForGLB(77), store->ObjectsPersistentPath() / "77/object/cube.glb");

    const fs::path mask = root() / "mask.zip";
    backend_testing::WriteText(mask, packages->Mask());
    // A separator in the name is refused as well, since it would put the mask a level deeper than
    // the one folder per id that lookups expect. The same archive then unpacks under a plain name,
    // so the name alone was the cause.
    EXPECT_FALSE(store->UnpackFaceMask(mask, "a/b"));
    ASSERT_TRUE(store->UnpackFaceMask(mask, "78"));
    EXPECT_TRUE(store->IsMaskSaved(78));
}

}  // namespace
