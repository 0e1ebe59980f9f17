// The head builder from the side panel: the packs fetched from the loopback storage, "She" and the
// preset named with a blank dressed in its downloaded texture, a base form and a nose shape, an
// advanced slider dragged, undone and redone pixel for pixel, and the exit question back to the
// camera; a second opening fetches no pack and starts with nothing to undo.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/e2e/avatar_pack_support.h"
#include "app/e2e/e2e_support.h"
#include "app/e2e/picture_checks.h"
#include "devservice/dev_service.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/asset.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "support/temp_folder.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

using e2e::Png;
using e2e::PutPack;

bool SamePixels(const engine::DecodedImage& a, const engine::DecodedImage& b) {
    return a.ok && b.ok && a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

size_t Fetches(const devservice::DevService& service, const std::string& name) {
    size_t n = 0;
    for (const auto& r : service.requests()) n += r.path == "/storage/avatars/" + name;
    return n;
}

// The preset texture's green on the lit face.
bool Green(const uint8_t* p) { return p[1] > p[0] + 40 && p[1] > p[2] + 40; }

class HeadBuilderRoadTest : public e2e::ScreenRoadTest {};

TEST_P(HeadBuilderRoadTest, BuildsAHeadFromAPresetAndStepsThroughItsHistory) {
    const fs::path run = testing_support::MakeTempFolder("head-builder");
    devservice::DevService service;
    service.ServeBlobs("/storage");
    service.PutBlob("avatars/versions.json",
                    R"({"PreviewsVersion": 3, "PresetTexturesVersion": 1, "MorphTexturesVersion": 1})");
    PutPack(service, run / "packs", "previewTextures.zip",
            {{"Presets/mira rose.png", Png({0.9f, 0.5f, 0.6f, 1})}});
    PutPack(service, run / "packs", "Avatars.zip", {{"Bodies/901/object/BodyData.json", "{}"}});
    PutPack(service, run / "packs", "mira+rose.zip",
            {{"mira rose/Face_BaseColor.png", Png({0.2f, 0.8f, 0.25f, 1})}});
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;

    const std::string shots = (run / "shots").string() + "/";
    const std::string canvas = "HeadBuilderCanvas/";
    const std::string types = canvas + "TypePanel/Types/";
    const std::string panel = canvas + "FaceBuilderPanel/";
    const std::string slider = panel + "SlidersPanel/Sliders/Nose width";
    const std::string script =
        "wait-seconds 1\nside-panel avatars\nwait-frames 2\n"
        "tap ComplexRecordingPanel/SidePanel/CreateHead\n"
        "wait-for " +
        types +
        "Gender-1 60\nwait-frames 2\ncheck-interface head-builder-types\n"
        "tap " +
        types +
        "Gender-1\nwait-frames 2\ncheck-interface head-builder-presets\n"
        "tap " +
        types + "Preset-1\nwait-for " + panel + "PartsPanel 60\nwait-gone " + canvas +
        "LoadingPanel 60\n"
        "wait-frames 2\nscreenshot-ui HeadBuilderCamera " +
        shots +
        "0-preset.png\ncheck-interface head-builder-parts\n"
        "tap " +
        panel +
        "PartsPanel/Parts/Part-0\nwait-frames 2\ncheck-interface head-builder-options\n"
        "tap " +
        panel + "OptionsPanel/Options/Option-1\ntap " + panel +
        "Back\n"
        "tap " +
        panel + "PartsPanel/Parts/Part-3\ntap " + panel +
        "OptionsPanel/Options/Option-1\nwait-frames 2\n"
        "screenshot HeadBuilderCamera " +
        shots +
        "1-nose.png\n"
        "tap " +
        panel +
        "Advanced\nwait-frames 2\ncheck-interface head-builder-sliders\n"
        "screenshot HeadBuilderCamera " +
        shots +
        "2-before-drag.png\n"
        "drag " +
        slider +
        " 120 0\nwait-frames 2\n"
        "screenshot HeadBuilderCamera " +
        shots +
        "3-dragged.png\n"
        "tap " +
        canvas + "TopBar/Undo\nwait-frames 2\nscreenshot HeadBuilderCamera " + shots +
        "4-undone.png\n"
        "tap " +
        canvas + "TopBar/Redo\nwait-frames 2\nscreenshot HeadBuilderCamera " + shots +
        "5-redone.png\n"
        "tap " +
        canvas +
        "Tabs/Tab-2\nwait-frames 2\ncheck-interface head-builder-morphs\n"
        "tap " +
        canvas +
        "MorphPanel/MorphDone\n"
        "tap " +
        canvas +
        "TopBar/Exit\nwait-frames 2\ncheck-interface head-builder-exit\n"
        "tap " +
        canvas + "ExitQuestion/Box/Yes\nwait-gone " + canvas +
        "TopBar 10\nwait-frames 2\n"
        "screenshot-ui ObjectsCamera " +
        shots +
        "6-camera.png\n"
        "side-panel avatars\nwait-frames 2\ntap ComplexRecordingPanel/SidePanel/CreateHead\n"
        "wait-for " +
        types +
        "Gender-1 60\nwait-frames 2\n"
        "screenshot-ui HeadBuilderCamera " +
        shots + "7-reopened.png\nquit\n";
    const int code = e2e::RunScenario(run, service.baseUrl(), script, screen(), nullptr,
                                      {"--storage", service.Url("/storage/")});
    const std::string log = e2e::Read(run / "ostrel.log");
    // The pictures outlive the run folder, beside the tests, for anyone to look at.
    std::error_code ec;
    const fs::path kept = fs::current_path() / "head-builder-shots" / screen().Arg();
    fs::remove_all(kept, ec);
    fs::create_directories(kept, ec);
    fs::copy(run / "shots", kept, fs::copy_options::recursive, ec);
    fs::copy(run / "interface", kept, fs::copy_options::recursive, ec);
    ASSERT_EQ(code, 0) << log;

    for (const char* name :
         {"head-builder-types", "head-builder-presets", "head-builder-parts", "head-builder-options",
          "head-builder-sliders", "head-builder-morphs", "head-builder-exit"})
        EXPECT_THAT(log, HasSubstr("interface " + std::string(name) + ": passes")) << name;
    // One version check per opening; the packs and the set once.
    EXPECT_EQ(Fetches(service, "versions.json"), 2u);
    EXPECT_EQ(Fetches(service, "previewTextures.zip"), 1u);
    EXPECT_EQ(Fetches(service, "Avatars.zip"), 1u);
    EXPECT_EQ(Fetches(service, "mira+rose.zip"), 1u);
    EXPECT_TRUE(fs::is_directory(run / "persistent" / "PresetTextures" / "mira rose"));

    const auto preset = e2e::LoadPicture(shots + "0-preset.png");
    EXPECT_GT(e2e::SpotOf(preset, [](int, int, const uint8_t* p) { return Green(p); }).count, 200u)
        << "the preset's texture on the head";
    const auto nose = e2e::LoadPicture(shots + "1-nose.png"),
               before = e2e::LoadPicture(shots + "2-before-drag.png");
    const auto dragged = e2e::LoadPicture(shots + "3-dragged.png");
    const auto undone = e2e::LoadPicture(shots + "4-undone.png"),
               redone = e2e::LoadPicture(shots + "5-redone.png");
    EXPECT_TRUE(SamePixels(nose, before));
    EXPECT_FALSE(SamePixels(dragged, before)) << "the drag moves the head";
    EXPECT_TRUE(SamePixels(undone, before)) << "undo restores the head before the drag";
    EXPECT_TRUE(SamePixels(redone, dragged)) << "redo restores the dragged head";
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HeadBuilderRoadTest, ::testing::ValuesIn(e2e::kPortraitScreens),
                         e2e::ScreenName);
}  // namespace
