/*
 * Runs the whole app once per screen with a scripted scenario, then judges the run from outside,
 * by its log and by the GIF left in the album folder. The scenario opens the editor through a tap
 * on the shutter, records, waits for the recording to end and then saves. The expected size is
 * worked out from the screen before the run and checked twice, in the recorder's log line and in
 * the decoded file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/e2e/e2e_support.h"
#include "app/ostrel_app.h"
#include "engine/data/files.h"
#include "engine/media/gif_decoder.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;

class GifRoadTest : public e2e::ScreenRoadTest {};

// A photo opens the editor; a 3 s GIF of the GIF camera is recorded and saved: it lands in the
// album at 25 fps and the screen's shape with its long side 512 (288 x 512 upright), and the status
// line shows while it is written.
TEST_P(GifRoadTest, ThreeSecondGifOfTheEditorLandsInTheAlbum) {
    auto run = testing_support::MakeTempFolder("gif-run");
    const bool wide = screen().width > screen().height;
    // 288 is 512 x 9 / 16, so the expected size holds for 9:16 and 16:9 screens; another shape in
    // the screen list would need its own numbers.
    const int width = wide ? 512 : 288, height = wide ? 288 : 512;
    app::RunOptions options;
    std::string error;
    ASSERT_TRUE(app::ParseRunOptions({"--run-dir", run.string(), "--screen", screen().Arg()}, options, &error)) << error;
    ASSERT_TRUE(app::ParseScenario("wait-frames 2\nopen-camera front\nwait-seconds 1\n"
                                   "tap ComplexRecordingPanel/Shutter/Track/RecordingButton\n"
                                   "wait-for PostprocessCanvas/PostprocessUI/ControlPanel 120\n"
                                   "gif-record 3\nwait-seconds 3.5\ngif-save 300\nquit\n",
                                   options.scenario.emplace(), &error))
        << error;
    // The lambda makes sure the app has finished before its log is read. It uses EXPECT because
    // ASSERT needs a function returning void, so a failed run still goes on to the log checks.
    const std::string log = [&] {
        EXPECT_EQ(app::Run(options), 0);
        return engine::files::ReadTextFile(run / "ostrel.log").value_or("");
    }();
    const std::string size = "[info] width - " + std::to_string(width) + "  height - " + std::to_string(height);
    for (const std::string& line : {size, std::string("[info] max frame was recorded "),
                                    std::string("[info] gif status: Recording, please wait"),
                                    std::string("[info] gif status:  GENERATING ... "),
                                    std::string("[info] On recorder pre-processing done."),
                                    std::string("[info] OnFileSave: "), std::string("[info] Mobile Media Save Path: ")})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;

    fs::path gif;
    std::error_code ec;
    // With the error code, a missing album folder gives no entries instead of an exception; the
    // path then stays empty and the extension check fails with the log printed.
    for (const auto& entry : fs::directory_iterator(run / "gallery" / "Velmorant", ec)) gif = entry.path();
    ASSERT_EQ(gif.extension(), ".gif") << log;
    auto info = engine::ReadGifInfo(gif);
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_EQ(info.width, width);
    EXPECT_EQ(info.height, height);
    // 3 s x 25 fps = 75 frames, each shown for 1 / 25 = 0.04 s.
    EXPECT_EQ(info.frameCount, 75);
    EXPECT_DOUBLE_EQ(info.frameDelay, 0.04);
}

INSTANTIATE_TEST_SUITE_P(Screens, GifRoadTest, ::testing::ValuesIn(e2e::kScreens), e2e::ScreenName);

}  // namespace
