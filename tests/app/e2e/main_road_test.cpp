#include <gtest/gtest.h>

#include <filesystem>

#include "app/ostrel_app.h"
#include "engine/core/asset.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "support/engine_fixture.h"

namespace {
std::filesystem::path TempRun() { return testing_support::MakeTempFolder("run"); }
}  // namespace

// The executable's job on a simulated device: start-up, the front camera with scripted faces, a
// mask on them, and a screenshot in which the mask covers the face in the middle of the picture.
TEST(MainRoadTest, MaskCoversTheTrackedFaceInTheScreenshot) {
    auto run = TempRun();
    app::RunOptions options;
    std::string error;
    ASSERT_TRUE(app::ParseRunOptions({"--run-dir", run.string(), "--screen", "360x640"}, options, &error)) << error;
    std::string shot = (run / "shot.png").string();
    ASSERT_TRUE(app::ParseScenario("wait-frames 3\nopen-camera front\nwait-frames 2\nmask Silver\nwait-seconds 0.3\n"
                                   "screenshot ObjectsCamera " + shot + "\nquit\n",
                                   options.scenario.emplace(), &error))
        << error;
    EXPECT_EQ(app::Run(options), 0);

    auto bytes = engine::files::ReadFile(shot, &error);
    ASSERT_TRUE(bytes) << error;
    auto image = engine::DecodeImage(*bytes);
    ASSERT_TRUE(image.ok) << image.error;
    ASSERT_EQ(image.width, 180);
    ASSERT_EQ(image.height, 320);
    // The silver mask is grey, the pattern behind it is saturated: the centre reads as grey.
    auto at = [&](int x, int y) {
        size_t i = (static_cast<size_t>(y) * image.width + x) * 4;
        return std::array<int, 3>{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
    };
    auto centre = at(90, 170);
    int spread = std::max({centre[0], centre[1], centre[2]}) - std::min({centre[0], centre[1], centre[2]});
    EXPECT_LT(spread, 40) << centre[0] << "," << centre[1] << "," << centre[2];
    auto corner = at(5, 5);
    int cornerSpread = std::max({corner[0], corner[1], corner[2]}) - std::min({corner[0], corner[1], corner[2]});
    EXPECT_GT(cornerSpread, 60) << "the camera picture shows around the mask";
    std::filesystem::remove_all(run);
}
