#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/ostrel_app.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;

const std::string kUi = "PostprocessCanvas/PostprocessUI";
const std::string kPicker = "PostprocessCanvas/StickerPicker/PickerPanel";

fs::path FindFile(const fs::path& root, const std::string& name) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it)
        if (it->path().filename() == name) return it->path();
    return {};
}
}  // namespace

// A user opens the picker on a photo, types "cat", taps the first sticker and saves; the next run on
// the same folder lists that sticker first in the recent row's file.
TEST(StickerPickerRoadTest, TypedSearchPickAndRecentRowAcrossRuns) {
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;
    {
        engine::Engine scratch;  // textures need an engine
        auto& picture = engine::AssetStore::Create<engine::Texture2D>(16, 16);
        picture.Apply();
        auto png = engine::EncodeToPNG(picture);
        routes.PutFile("p.png", std::string(png.begin(), png.end()), "image/png");
    }
    for (int i = 0; i < 3; ++i)
        routes.AddSticker({.id = 70 + i, .title = "cat", .type = "sticker", .provider = "velmorant", .image = "p.png"});
    routes.AddSticker({.id = 5, .title = "love", .type = "sticker", .provider = "velmorant", .image = "p.png"});

    auto run = testing_support::MakeTempFolder("picker-run");
    auto runOnce = [&](const std::string& script) {
        app::RunOptions options;
        std::string e;
        ASSERT_TRUE(app::ParseRunOptions({"--run-dir", run.string(), "--screen", "720x1280", "--dpi", "240",
                                          "--server", routes.BaseUrl()},
                                         options, &e))
            << e;
        ASSERT_TRUE(app::ParseScenario(script, options.scenario.emplace(), &e)) << e;
        ASSERT_EQ(app::Run(options), 0) << engine::files::ReadTextFile(run / "ostrel.log").value_or("");
    };
    const std::string toEditor =
        "wait-frames 2\nopen-camera front\nwait-seconds 2\n"
        "tap ComplexRecordingPanel/Shutter/Track/RecordingButton\n"
        "wait-for " + kUi + "/ControlPanel 60\n"
        "tap " + kUi + "/Tools/AddSticker\nwait-seconds 2\n";
    runOnce(toEditor + "tap " + kPicker + "/Search\nwait-frames 2\ntype cat\nwait-seconds 2\n"
            "tap " + kPicker + "/Grids/StickersGrid/Content/StickerCell(Clone)\nwait-seconds 2\n"
            "wait-for " + kUi + "/Deselect 10\ntap " + kUi + "/Deselect\n"
            "tap " + kUi + "/ControlPanel/Save/SaveButton\nwait-shared 120\nquit\n");

    std::vector<std::string> searches;
    for (const auto& r : service.requests())
        if (r.path == "/api/images") searches.push_back(r.target);
    ASSERT_FALSE(searches.empty());
    EXPECT_NE(searches.front().find("q=love"), std::string::npos) << "opens with the default search";
    EXPECT_NE(searches.back().find("q=cat"), std::string::npos);
    const fs::path recent = FindFile(run, "recentStickers.json");
    ASSERT_FALSE(recent.empty()) << "the pick was recorded";
    auto text = engine::files::ReadTextFile(recent);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->rfind("{\"collection\":[{\"id\":70,", 0), 0u) << *text;

    // The next run reads it back (and writes it unchanged).
    runOnce(toEditor + "wait-seconds 1\nquit\n");
    EXPECT_EQ(engine::files::ReadTextFile(recent).value_or(""), *text);
    EXPECT_TRUE(routes.violations().empty());
    service.Stop();
}
