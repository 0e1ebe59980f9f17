// The library road on the loopback service, signed in: the side column's explore button opens the
// search on the default results, a typed query and one without results, a result's preview card
// downloads the model and opens it into the AR view, a tag searches itself, and an item link opens
// the link dialog, which downloads and places its model.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/e2e/ar_road_support.h"
#include "app/e2e/e2e_support.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/engine.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "backend/store/sticker_data.h"
#include "support/engine_fixture.h"
#include "support/gltf_samples.h"

namespace {
namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;

std::string Png(int w, int h, engine::Color32 color) {
    engine::Engine scratch;
    auto& picture = engine::AssetStore::Create<engine::Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.SetPixel32(x, y, color);
    auto png = engine::EncodeToPNG(picture);
    return std::string(png.begin(), png.end());
}

class LibraryRoadTest : public e2e::ScreenRoadTest {};

TEST_P(LibraryRoadTest, SearchPreviewDownloadTagAndLink) {
    auto run = testing_support::MakeTempFolder("library-run");
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    routes.PutFile("archives/cube.zip", ar_road::StandingCubeArchive(run / "package"), "application/zip");
    routes.PutFile("previews/bunny.png", Png(64, 64, {220, 120, 40, 255}), "image/png");
    routes.PutFile("previews/cat.png", Png(64, 64, {40, 120, 220, 255}), "image/png");
    routes.PutFile("profiles/author.png", Png(32, 16, {250, 250, 250, 255}), "image/png");
    // Three items for the default query "by": two pages of two.
    routes.AddMedia({.id = 5001, .title = "Bunny by Ann", .tags = {"rabbit", "pet"}, .archive = "archives/cube.zip",
                     .preview = "previews/bunny.png", .authorName = "Ann Dev"});
    routes.AddMedia({.id = 5002, .title = "Box by Bo", .archive = "archives/cube.zip", .preview = "previews/bunny.png"});
    routes.AddMedia({.id = 5003, .title = "Ball by Cy", .archive = "archives/cube.zip", .preview = "previews/bunny.png"});
    routes.AddMedia({.id = 5004, .title = "Cat", .tags = {"pet"}, .archive = "archives/cube.zip",
                     .preview = "previews/cat.png"});
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;

    const std::string search = "LibraryCanvas/SearchFrame/LibrarySearch";
    const std::string cell = search + "/Results/Grid/Content/ResultCell(Clone)";
    const std::string card = "LibraryCanvas/ItemPreview/Card";
    const std::string place = "ARInstantiateController/ARPlacementCanvas/Placing3DBtns";
    const fs::path shots = run / "shots";
    const std::string script =
        "wait-frames 3\ntap ComplexRecordingPanel/AccountButton\n" + e2e::EmailSignIn("secret") +
        "wait-for AccountCanvas/SignedInNotice 120\nwait-seconds 1\n"
        "open-camera ar\nwait-seconds 1.5\n"
        "side-panel models\nwait-frames 2\n"
        "tap ComplexRecordingPanel/SidePanel/Explore\n"
        // The first page fills less than the grid, so the second is asked for; both answered.
        "wait-for " + cell + " 120\nwait-seconds 1\nwait-idle 120\nlog road: default shown\n"
        // A typed query, sent once half a second after typing.
        "tap " + search + "/Field\nwait-frames 1\ntype cat\nwait-seconds 1.5\nwait-idle 120\nlog road: cat shown\n"
        // A query without results: the line over the default results, the text kept.
        "type zz\nwait-seconds 1.5\nwait-for " + search + "/NoMatches 120\nsubmit\nwait-seconds 1\n"
        "log road: no matches shown\n"
        // The preview card of the first result: download, then open into the AR view and place.
        "tap " + cell + "\nwait-for " + card + " 120\nwait-seconds 1\n"
        "tap " + card + "/Open\nwait-file " + (run / "persistent/3DObjects/5001/object/StickerData.json").string() +
        " 120\nwait-idle 120\nlog road: downloaded\n"
        "tap " + card + "/Open\nwait-for " + place + " 120\nwait-frames 3\n"
        "screenshot ARCamera " + (shots / "held.png").string() + "\n"
        "tap " + place + "/Place\nwait-frames 3\n"
        "screenshot ARCamera " + (shots / "placed.png").string() + "\n"
        // A tag of the card searches itself.
        "tap ComplexRecordingPanel/SidePanel/Explore\nwait-for " + cell + " 120\nwait-seconds 1\n"
        "tap " + cell + "\nwait-for " + card + " 120\nwait-seconds 1\n"
        "tap " + card + "/Tags/Tag(Clone)\nwait-seconds 1\nwait-idle 120\nlog road: tag searched\n"
        "tap " + search + "/Close\nwait-frames 2\n"
        // An item link opens the link dialog; confirming downloads and places it.
        "open-link https://velmorant.example/item%3Fimage_id%3D5004%26ref%3Dshare\n"
        "wait-for LibraryCanvas/LinkDialog 120\ntap LibraryCanvas/LinkDialog/Open\n"
        "wait-for " + place + " 120\nwait-seconds 1\nlog road: link opened\nquit\n";
    ASSERT_EQ(e2e::RunScenario(run, routes.BaseUrl(), script, screen()), 0) << e2e::Read(run / "ostrel.log");
    const std::string log = e2e::Read(run / "ostrel.log");

    std::vector<std::string> media;
    std::vector<std::string> asked;
    for (const auto& r : service.requests()) {
        asked.push_back(r.method + " " + r.path);
        if (r.path != "/api/media" || r.method != "GET") continue;
        std::string line = r.path.substr(1);
        for (size_t i = 0; i < r.query.size(); ++i) line += (i ? "&" : "?") + r.query[i].first + "=" + r.query[i].second;
        media.push_back(line + " " + r.Header("Authorization"));
    }
    const std::string bearer = " Bearer dev-token-1";
    ASSERT_FALSE(media.empty());
    EXPECT_EQ(media.front(), "api/media?page=1&q=by&type=media_3d&provider=velmorant&is_standalone=true" + bearer);
    EXPECT_EQ(std::count(media.begin(), media.end(),
                         "api/media?page=1&q=cat*&type=media_3d&provider=velmorant&is_standalone=true" + bearer),
              1)
        << ::testing::PrintToString(media);
    EXPECT_THAT(media, Contains("api/media?page=2&q=by&type=media_3d&provider=velmorant&is_standalone=true" + bearer));
    for (const char* never : {"q=c&", "q=ca&", "q=ca*"})
        for (const auto& m : media) EXPECT_THAT(m, ::testing::Not(HasSubstr(never)));
    // Each listing asks for page 2 once: never twice in a row.
    for (size_t i = 1; i < media.size(); ++i) EXPECT_FALSE(media[i] == media[i - 1] && media[i].find("page=2") != std::string::npos);
    EXPECT_THAT(media, Contains(HasSubstr("q=catzz&")));
    EXPECT_THAT(media, Contains(HasSubstr("q=rabbit&"))) << "the tag searched as it is";
    EXPECT_THAT(asked, Contains("GET /api/images/5001")) << "the author record";
    EXPECT_THAT(asked, Contains("GET /files/profiles/author.png"));
    EXPECT_THAT(asked, Contains("GET /api/images/5004")) << "the link's item";
    EXPECT_TRUE(fs::exists(run / "persistent/3DObjects/5001/object/StickerData.json"));
    EXPECT_TRUE(fs::exists(run / "persistent/3DObjects/5004/object/StickerData.json"));
    EXPECT_THAT(log, HasSubstr("AR placement: pivot-cube placed on Anchor"));
    EXPECT_THAT(log, HasSubstr("link receiveed: https://velmorant.example/item%3Fimage_id%3D5004%26ref%3Dshare"));
    EXPECT_THAT(routes.violations(), ::testing::IsEmpty());
    service.Stop();
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Screens, LibraryRoadTest, ::testing::ValuesIn(e2e::kScreens), e2e::ScreenName);

}  // namespace
