#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/e2e/e2e_support.h"
#include "app/e2e/picture_checks.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/core/engine.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/archive/zip_archive.h"
#include "backend/store/sticker_data.h"
#include "support/gltf_samples.h"
#include "support/temp_folder_listener.h"

namespace {
namespace fs = std::filesystem;
namespace samples = testing_support::gltf_samples;
using ::testing::HasSubstr;

// The cube as one GLB with its settings, packed as the store keeps a mask part.
std::string CubeGlbArchive(const fs::path& work) {
    std::vector<uint8_t> png;
    {
        engine::Engine encoder;
        png = samples::CubeTexturePng();
    }
    samples::GltfWriter cube = samples::CubeWriter("", png);
    cube.doc.erase("animations");
    cube.doc["nodes"][0]["translation"] = {0.0, 0.0, 0.0};
    cube.doc["nodes"][0].erase("rotation");
    cube.doc["nodes"][1]["translation"] = {0.0, 0.0, 0.0};
    const fs::path folder = work / "cube_glb";
    fs::create_directories(folder);
    EXPECT_TRUE(engine::files::WriteFileAtomic(folder / "cube.glb", cube.Glb()));
    // A metre-wide cube shown at 0.9 x 0.05: 4.5 cm on a cheek.
    Sticker3D::StickerData settings;
    settings.scale = {0.05f, 0.05f, 0.05f};
    EXPECT_TRUE(engine::files::WriteFileAtomic(folder / Sticker3D::StickerData::kFileName, engine::json::ToJson(settings)));
    auto zip = engine::ZipArchive::PackFolder(folder, work / "cube_glb.zip");
    EXPECT_TRUE(zip) << zip.error;
    return engine::files::ReadTextFile(work / "cube_glb.zip").value_or("");
}

// The cube's lit magenta face, and its faces in shade (darker than the builder's grey backdrop and
// anything in the camera's pattern).
bool Magenta(const uint8_t* p) { return p[0] > 200 && p[1] < 90 && p[2] > 200; }
bool Shade(const uint8_t* p) { return std::max({p[0], p[1], p[2]}) < 48; }

class MaskBuilderObjectsRoadTest : public e2e::ScreenRoadTest {};

// A cube from the object search hung on the left cheek, mirrored onto the right, spinning once the
// mouth opens; the summary's blocks reopen their choices and keep them: the saved mask holds the
// layer, the head shows both cubes and the worn mask plays the result once.
TEST_P(MaskBuilderObjectsRoadTest, AddsAnObjectOnAnAnchorAndWearsIt) {
    const fs::path run = testing_support::MakeTempFolder("mask-builder-objects");
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    routes.PutFile("archives/cube_glb.zip", CubeGlbArchive(run / "package"), "application/zip");
    routes.AddMedia({.id = 5002, .title = "Box by Bo", .standalone = false, .maskElement = true, .archive = "archives/cube_glb.zip"});
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;

    const std::string shots = (run / "shots").string() + "/";
    const std::string cell = "LibraryCanvas/SearchFrame/LibrarySearch/Results/Grid/Content/ResultCell(Clone)";
    const std::string script =
        "wait-seconds 1\nside-panel masks\nwait-frames 2\n"
        "tap ComplexRecordingPanel/SidePanel/CreateMask\nwait-for MaskBuilderCanvas/Main 10\nwait-frames 2\n"
        "tap MaskBuilderCanvas/Main/Add3DModel\n"
        "wait-for " + cell + " 60\ntap " + cell + "\n"
        "wait-for LibraryCanvas/ItemPreview/Card 60\n"
        "tap LibraryCanvas/ItemPreview/Card/Open\nwait-stored 5002 60\nwait-frames 2\n"
        "tap LibraryCanvas/ItemPreview/Card/Open\n"
        "wait-for MaskBuilderCanvas/Bar/Next 60\nwait-frames 2\n"
        "head-touch 0.778 0.45\n"
        "tap MaskBuilderCanvas/Editor/Mirror\n"
        "tap MaskBuilderCanvas/Bar/Next\nwait-frames 2\ncheck-interface object-animations\n"
        "tap MaskBuilderCanvas/Bar/Back\nwait-frames 2\ncheck-interface object-adjust\n"
        "tap MaskBuilderCanvas/Bar/Next\n"
        "tap MaskBuilderCanvas/AnimationPanel/Rows/Spin/Loop\n"
        "tap MaskBuilderCanvas/Bar/Next\n"
        "tap MaskBuilderCanvas/GestureQuestion/Yes\n"
        "tap MaskBuilderCanvas/GesturePanel/OpenMouth\n"
        "tap MaskBuilderCanvas/Bar/Next\n"
        "tap MaskBuilderCanvas/FinalPanel/Once\nwait-frames 2\n"
        "screenshot-ui MaskBuilderCamera " + shots + "0-summary.png\ncheck-interface object-summary\n"
        "screenshot MaskBuilderCamera " + shots + "1-builder.png\n"
        // Each block opens its choice again; Next without another choice keeps the layer's.
        "tap MaskBuilderCanvas/FinalPanel/Start\nwait-frames 2\ncheck-interface object-repick-animation\n"
        "tap MaskBuilderCanvas/Bar/Next\n"
        "tap MaskBuilderCanvas/FinalPanel/Gesture\nwait-frames 2\ncheck-interface object-repick-gesture\n"
        "tap MaskBuilderCanvas/Bar/Next\n"
        "tap MaskBuilderCanvas/FinalPanel/Result\ntap MaskBuilderCanvas/Bar/Next\nwait-frames 2\n"
        "screenshot-ui MaskBuilderCamera " + shots + "3-summary-again.png\n"
        "tap MaskBuilderCanvas/Bar/Save\n"
        "tap MaskBuilderCanvas/Main/Preview\n"
        // The mask's model loads on a worker and rests on its anchor for a second at least (its
        // gesture watcher listens a second after it is placed); from the mouth's opening it spins.
        "wait-still FaceMasks/UserMask(Clone)/AnchorPoint/defaultAnimationPivot-cube/pivot-cube/cube 60\n"
        "screenshot ObjectsCamera " + shots + "2-worn.png\n"
        // The scripted face opens its mouth for 120 of every 240 frames it processes, one a frame:
        // the result plays within 300 frames of the placing.
        "wait-frames 480\nquit\n";
    const int code = e2e::RunScenario(run, service.baseUrl(), script, screen(),
                                      [](app::DeviceProfile& profile) { profile.trackerConfig = "Gestures Tracker.cfg"; });
    const std::string log = e2e::Read(run / "ostrel.log");
    ASSERT_EQ(code, 0) << log;

    EXPECT_THAT(log, HasSubstr("Snapped"));
    const auto result = log.find("Mask layer 0: result animation Spin");
    ASSERT_NE(result, std::string::npos) << log;
    EXPECT_EQ(log.find("Mask layer 0: start animation", result), std::string::npos) << "trigger once";

    const fs::path folder = run / "persistent" / "CurrentLocalMask";
    auto document = nlohmann::json::parse(e2e::Read(folder / "maskData.json"), nullptr, false);
    ASSERT_TRUE(document.is_object());
    ASSERT_EQ(document["layers"].size(), 1u);
    const auto& layer = document["layers"][0];
    EXPECT_EQ(layer["type"], 1);
    EXPECT_EQ(layer["point"], 185);
    EXPECT_EQ(layer["pointMirrored"], 175);
    EXPECT_EQ(layer["isMirrored"], true);
    EXPECT_EQ(layer["objectID"], 5002);
    for (const char* axis : {"x", "y", "z"})
        EXPECT_FLOAT_EQ(layer["scale_mirrored"][axis].get<float>(),
                        (std::string(axis) == "x" ? -1 : 1) * layer["scale"][axis].get<float>()) << axis;
    EXPECT_GT(layer["scale"]["y"].get<float>(), 0.0f);
    EXPECT_EQ(layer["firstAnim"], nlohmann::json::parse(R"j({"isDefault":true,"loop":false,"name":"None (Static Model)"})j"));
    EXPECT_EQ(layer["secondAnim"], nlohmann::json::parse(R"({"isDefault":true,"loop":true,"name":"Spin"})"));
    EXPECT_EQ(layer["facialExpression"], 2);
    EXPECT_EQ(layer["triggerOnce"], true);
    EXPECT_TRUE(fs::is_regular_file(folder / "layers" / "0" / "cube.glb"));
    EXPECT_TRUE(fs::is_regular_file(folder / "layers" / "0" / "StickerData.json"));
    EXPECT_TRUE(fs::is_directory(run / "persistent" / "3DObjects" / "5002" / "object"));

    // A cube on each cheek in the builder and on the worn face, each on its own side: the viewer's
    // left shows the lit face of the object, the right its mirrored copy in shade.
    for (const char* name : {"1-builder.png", "2-worn.png"}) {
        const auto shot = e2e::LoadPicture(shots + name);
        const auto left = e2e::SpotOf(shot, [&](int x, int, const uint8_t* p) { return x < shot.width / 2 && Magenta(p); });
        const auto right = e2e::SpotOf(shot, [&](int x, int, const uint8_t* p) { return x >= shot.width / 2 && Shade(p); });
        EXPECT_GT(left.count, 20u) << name;
        EXPECT_GT(right.count, 20u) << name;
        EXPECT_NEAR(left.y, right.y, 0.06 * shot.height) << name;
        EXPECT_NEAR(left.x + right.x, shot.width, 0.1 * shot.width) << name << ": placed as mirror images";
    }
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Screens, MaskBuilderObjectsRoadTest, ::testing::ValuesIn(e2e::kScreens), e2e::ScreenName);

}  // namespace
