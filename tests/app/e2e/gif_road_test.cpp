#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/ostrel_app.h"
#include "engine/data/files.h"
#include "engine/media/gif_decoder.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;

// A photo opens the editor; a 3 s GIF of the GIF camera is recorded and saved: it lands in the
// album at 25 fps and 288 x 512, and the status line shows while it is written.
TEST(GifRoadTest, ThreeSecondGifOfTheEditorLandsInTheAlbum) {
    auto run = testing_support::MakeTempFolder("gif-run");
    app::RunOptions options;
    std::string error;
    ASSERT_TRUE(app::ParseRunOptions({"--run-dir", run.string(), "--screen", "360x640"}, options, &error)) << error;
    ASSERT_TRUE(app::ParseScenario("wait-frames 2\nopen-camera front\nwait-seconds 1\n"
                                   "tap ComplexRecordingPanel/Shutter/Track/RecordingButton\n"
                                   "wait-for PostprocessCanvas/PostprocessUI/ControlPanel 120\n"
                                   "gif-record 3\nwait-seconds 3.5\ngif-save 300\nquit\n",
                                   options.scenario.emplace(), &error))
        << error;
    const std::string log = [&] {
        EXPECT_EQ(app::Run(options), 0);
        return engine::files::ReadTextFile(run / "ostrel.log").value_or("");
    }();
    for (const char* line : {"[info] width - 288  height - 512", "[info] max frame was recorded ",
                             "[info] gif status: Recording, please wait", "[info] gif status:  GENERATING ... ",
                             "[info] On recorder pre-processing done.", "[info] OnFileSave: ",
                             "[info] Mobile Media Save Path: "})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;

    fs::path gif;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(run / "gallery" / "Velmorant", ec)) gif = entry.path();
    ASSERT_EQ(gif.extension(), ".gif") << log;
    auto info = engine::ReadGifInfo(gif);
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_EQ(info.width, 288);
    EXPECT_EQ(info.height, 512);
    EXPECT_EQ(info.frameCount, 75);
    EXPECT_DOUBLE_EQ(info.frameDelay, 0.04);

}

}  // namespace
