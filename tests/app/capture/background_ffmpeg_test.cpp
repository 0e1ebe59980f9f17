/*
 * Checks how an ffmpeg job's messages are sorted into success, error and progress, then runs the
 * job queue itself inside the fixture's engine. The queue tests swap the executable for a stub,
 * step engine frames and watch the callbacks, so no real encoding takes place. The last test
 * follows the background task that the queue holds while the application has no focus.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/export/background_ffmpeg.h"
#include "engine/core/game_object.h"
#include "platform/ffmpeg/ffmpeg_runner.h"
#include "platform/tasks/background_tasks.h"
#include "support/engine_fixture.h"
#include "support/step_until.h"

using namespace BackgroundFFMPEG;

TEST(BackgroundFFmpegMessagesTest, MarkersDecideTheKindAndSuccessReportsTheResultPath) {
    const std::string done = std::string(kFinishMarker) + " Output file #0 (/a/b.mp4):";
    EXPECT_EQ(BackgroundWorkerData::GetCallbackType(done), CallbackType::Success);
    EXPECT_EQ(BackgroundWorkerData::GetReturnMessage(done, "/res.mp4"), "/res.mp4");
    EXPECT_EQ(BackgroundWorkerData::GetReturnMessage(kFinishMarker, "/res.mp4"), "/res.mp4");
    // The finish marker wins even when the error marker comes first in the same message, so the
    // order of the two in the text does not matter.
    const std::string both = std::string(kErrorMarker) + " " + kFinishMarker;
    EXPECT_EQ(BackgroundWorkerData::GetCallbackType(both), CallbackType::Success);
    const std::string failed = std::string(kErrorMarker) + " bad input";
    EXPECT_EQ(BackgroundWorkerData::GetCallbackType(failed), CallbackType::Error);
    EXPECT_EQ(BackgroundWorkerData::GetReturnMessage(failed, "/res.mp4"), failed);
    EXPECT_EQ(BackgroundWorkerData::GetCallbackType("frame=3"), CallbackType::Progress);
    EXPECT_EQ(BackgroundWorkerData::GetReturnMessage("frame=3", "/res.mp4"), "frame=3");
}

namespace {
class BackgroundFFmpegTest : public testing_support::EngineTest {
protected:
    // The path is static and would outlast the engine, so a stub left in place would be run by
    // later tests.
    void TearDown() override { platform::FFmpegRunner::SetExecutablePath({}); }
};
}  // namespace

TEST_F(BackgroundFFmpegTest, JobsRunOneAfterAnotherAndReportOnTheMainThread) {
    // This program ignores its arguments and exits with status 0, which the queue reports as
    // success.
    platform::FFmpegRunner::SetExecutablePath("/bin/true");
    auto* queue = BackgroundFFMPEGController::Instance();
    ASSERT_NE(queue, nullptr);
    std::vector<std::string> events;
    // The callbacks append to a plain vector without a lock, which is only correct because the
    // queue calls them on the main thread.
    for (const char* name : {"first", "second"})
        queue->ExecuteCommands({"-version"}, "", [&events, name](const std::string&) { events.push_back(name); },
                               {}, [&events](const std::string& m) { events.push_back("error " + m); });
    Frames(1);
    EXPECT_EQ(queue->queued(), 0u);
    EXPECT_FALSE(queue->working()) << "queued two frames later";
    Frames(1);
    EXPECT_TRUE(queue->working());
    EXPECT_EQ(queue->queued(), 1u) << "one at a time";
    // Waiting for the queue to go idle as well lets the failing job below start from a clean
    // state.
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return events.size() == 2 && !queue->working(); }));
    EXPECT_EQ(events, (std::vector<std::string>{"first", "second"}));

    // Exits with a non-zero status and prints nothing, so the error marker in the message comes
    // from the runner's side.
    platform::FFmpegRunner::SetExecutablePath("/bin/false");
    queue->ExecuteCommands({"-version"}, "", {}, {}, [&events](const std::string& m) { events.push_back(m); });
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return events.size() == 3 && !queue->working(); }));
    EXPECT_NE(events[2].find(kErrorMarker), std::string::npos) << events[2];
}

TEST_F(BackgroundFFmpegTest, FocusLossKeepsOneBackgroundTaskUntilFocusReturns) {
    auto* queue = BackgroundFFMPEGController::Instance();
    ASSERT_NE(queue, nullptr);
    // The counter is never reset here, so the test compares differences: one task from the
    // engine's focus loss and one from the two direct calls give before + 2.
    const int64_t before = platform::BackgroundTasks::begun();
    eng().SetFocus(false);
    EXPECT_EQ(platform::BackgroundTasks::running(), 1);
    eng().SetFocus(true);
    EXPECT_EQ(platform::BackgroundTasks::running(), 0);
    queue->OnApplicationFocus(false);
    queue->OnApplicationFocus(false);
    EXPECT_EQ(platform::BackgroundTasks::running(), 1) << "a second loss starts no second task";
    EXPECT_EQ(platform::BackgroundTasks::begun(), before + 2);
    engine::Object::DestroyImmediate(&queue->gameObject());
    EXPECT_EQ(platform::BackgroundTasks::running(), 0) << "the task ends with the queue";
    EXPECT_FALSE(platform::BackgroundTasks::End(0));
}
