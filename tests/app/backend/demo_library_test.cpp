// The demo library of `devservice --demo` through the service's HTTP API: the default searches of
// the library and the sticker picker find content, the account's albums list after signing in, and
// the files behind the answers download as packages the content store unpacks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/backend/backend_fixture.h"
#include "backend/store/object3d_loading_tool.h"
#include "devservice/demo_library.h"
#include "engine/data/json_parse.h"
#include "engine/data/json_value.h"
#include "engine/media/gif_decoder.h"
#include "engine/net/web_form.h"

namespace {
namespace fs = std::filesystem;
using engine::json::Json;
using ::testing::ElementsAre;
using Ids = devservice::DemoIds;

// Loads the demo library into the loopback service and uses it as a client would, through HTTP
// only. Get builds a request, Answered sends it and steps frames until it is done, and JsonOf and
// Download turn the answer into a document or a body. The first test searches without signing in;
// the second signs in, walks the albums and unpacks what they link to into the content store.
class DemoLibraryTest : public backend_testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        std::string error;
        ASSERT_TRUE(devservice::LoadDemoLibrary(routes, OSTREL_DEMO_ASSETS_DIR, &error)) << error;
    }

    // Sends the request and steps frames until it is answered.
    engine::WebRequest& Answered(engine::WebRequest::Ptr request) {
        // A time-out is only recorded as a failure, so the caller still gets the request back and
        // its own checks on the status report what it held.
        request->Send();
        EXPECT_TRUE(StepUntil([&] { return request->isDone(); })) << "no answer";
        // The caller gets a plain reference while its pointer may be a temporary, as with
        // Get(...), so the fixture keeps a share until the test ends. Without it the reference
        // would dangle.
        held_.push_back(request);
        return *request;
    }
    // The body is added to each failure message, so a refusal from the service can be read in the
    // test output. If parsing fails, the test goes on with whatever j holds.
    Json JsonOf(engine::WebRequest::Ptr request) {
        auto& done = Answered(std::move(request));
        EXPECT_EQ(done.responseCode(), 200) << done.downloadHandler().text();
        Json j;
        EXPECT_TRUE(engine::json::ParseChecked(done.downloadHandler().text(), j)) << done.downloadHandler().text();
        return j;
    }
    engine::WebRequest::Ptr Get(const std::string& relative, const std::string& token = "") {
        // The path is appended as it is, so relative must not begin with a slash: the base already
        // ends with one.
        auto request = engine::WebRequest::Get(routes.BaseUrl() + relative);
        if (!token.empty()) request->SetRequestHeader("Authorization", "Bearer " + token);
        return request;
    }
    // Keeps the order of the page, which the ElementsAre checks depend on. A missing or non-text
    // title throws and so fails the test.
    static std::vector<std::string> Titles(const Json& page) {
        std::vector<std::string> titles;
        for (const auto& item : page["collection"]) titles.push_back(item["title"].get<std::string>());
        return titles;
    }
    // The body of a file URL an answer carried.
    std::string Download(const std::string& url) {
        // Takes the complete URL from an answer, not a path below the base, and sends no token:
        // the files have to be readable without signing in.
        auto& done = Answered(engine::WebRequest::Get(url));
        EXPECT_EQ(done.responseCode(), 200) << url;
        return done.downloadHandler().text();
    }

    std::vector<engine::WebRequest::Ptr> held_;
};

TEST_F(DemoLibraryTest, TheDefaultSearchesFindModelsMasksStickersGifsAndAvatarParts) {
    // The four titles are compared in order, so the sorting of the results is tested along with
    // the matching.
    const Json models = JsonOf(Get("api/media?page=1&q=by&type=media_3d&provider=velmorant&is_standalone=true"));
    EXPECT_THAT(Titles(models),
                ElementsAre("Silver horn by Dev", "Cube by Dev", "Solid cube by Dev", "Silver burst by Dev"));
    EXPECT_EQ(models["total_pages"], 1);
    // The %2A is an encoded asterisk, so the service receives the query "paint*".
    const Json masks = JsonOf(Get("api/media?page=1&q=paint%2A&type=mask&provider=velmorant&is_standalone=true"));
    EXPECT_EQ(Titles(masks).size(), 3u);
    const Json stickers = JsonOf(Get("api/images?page=1&q=love&type=sticker&provider=velmorant"));
    EXPECT_EQ(Titles(stickers).size(), 4u);
    // The same word, love, finds four results as stickers and two as GIFs, so the type has to
    // narrow the search.
    const Json gifs = JsonOf(Get("api/images?page=1&q=love&type=gif&provider=velmorant"));
    ASSERT_EQ(Titles(gifs).size(), 2u);
    EXPECT_TRUE(gifs["collection"][0]["image"]["animated"].get<bool>());
    // With the provider changed to giphy the same GIF search finds one result instead of two.
    EXPECT_EQ(Titles(JsonOf(Get("api/images?page=1&q=love&type=gif&provider=giphy"))).size(), 1u);
    for (const char* component : {"head", "body", "hair", "avatar_animation"})
        EXPECT_EQ(Titles(JsonOf(Get(std::string("api/avatar/?page=1&q=by&component_type=") + component +
                                    "&provider=velmorant")))
                      .size(),
                  1u)
            << component;

    // The GIF behind a result has several frames.
    const fs::path gif = root() / "sticker.gif";
    // ReadGifInfo works on a file, so the downloaded bytes are written to disk first.
    backend_testing::WriteText(gif, Download(gifs["collection"][0]["image"]["url"].get<std::string>()));
    const engine::GifInfo info = engine::ReadGifInfo(gif);
    EXPECT_TRUE(info.ok) << info.error;
    EXPECT_GT(info.frameCount, 1);
}

TEST_F(DemoLibraryTest, TheAccountSignsInAndListsItsAlbumsWhoseItemsDownloadIntoTheStore) {
    engine::WebForm form;
    form.AddField("session[email]", "dev@example.org");
    form.AddField("session[password]", "secret");
    const Json session = JsonOf(engine::WebRequest::Post(routes.BaseUrl() + "api/auth/session", form));
    // value() gives an empty string when the answer has no token, and the assertion then stops the
    // test before the signed requests.
    const std::string token = session.value("token", "");
    ASSERT_FALSE(token.empty());

    const Json albums = JsonOf(Get("api/albums?page=1", token));
    EXPECT_THAT(Titles(albums), ElementsAre("My models", "Face paints"));
    EXPECT_TRUE(albums["collection"][0]["is_default"].get<bool>());
    EXPECT_TRUE(albums["collection"][1]["published"].get<bool>());

    const Json models = JsonOf(Get("api/albums/" + std::to_string(Ids::kModelsAlbum) + "/images?page=1", token));
    ASSERT_EQ(models["collection"].size(), 4u);
    auto* store = Backend::Object3DLoadingTool::Instance();
    ASSERT_NE(store, nullptr);
    for (const auto& item : models["collection"]) {
        const int64_t id = item["id"].get<int64_t>();
        // Each archive gets its own name from the item's id, so one download does not overwrite
        // another.
        const fs::path archive = root() / ("model-" + std::to_string(id) + ".zip");
        backend_testing::WriteText(archive, Download(item["media_3d_attachment_url"].get<std::string>()));
        // The item is unpacked under the id the service gave it, and IsSaved must then find it by
        // the same number.
        auto unpacked = store->UnpackModel(archive, std::to_string(id));
        EXPECT_TRUE(unpacked.ok) << id << ": " << unpacked.error;
        EXPECT_TRUE(store->IsSaved(id)) << id;
        // The preview is a picture.
        const std::string preview = Download(item["image"]["url"].get<std::string>());
        // Decoding the preview proves it is a real image, which a 200 status alone would not.
        EXPECT_TRUE(engine::DecodeImage(std::vector<uint8_t>(preview.begin(), preview.end())).ok) << id;
    }

    const Json masks = JsonOf(Get("api/albums/" + std::to_string(Ids::kMasksAlbum) + "/images?page=1", token));
    ASSERT_EQ(masks["collection"].size(), 3u);
    const Json& mask = masks["collection"][0];
    const fs::path archive = root() / "mask.zip";
    backend_testing::WriteText(archive, Download(mask["media_3d_attachment_url"].get<std::string>()));
    auto unpacked = store->UnpackFaceMask(archive, std::to_string(mask["id"].get<int64_t>()));
    EXPECT_TRUE(unpacked.ok) << unpacked.error;
    // The mask was unpacked under the id from the answer but is looked up by the library's
    // constant, so this also checks that the first mask in the album is the expected one.
    EXPECT_TRUE(store->IsMaskSaved(Ids::kTigerMask));
}

}  // namespace
