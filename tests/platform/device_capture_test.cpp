/*
 * Runs still and video capture on a configured 64 by 48 camera called "rear" and checks both the
 * answer passed to the callback and the file left on disk. A test starts a capture, steps engine
 * frames until the callback fills an optional, then decodes the file that the answer's URI points
 * at. Camera configuration goes through static CameraSystem calls, so the fixture configures
 * before each test and resets afterwards to keep tests independent.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/media/video_decoder.h"
#include "platform/camera/camera_system.h"
#include "platform/camera/device_capture.h"
#include "support/engine_fixture.h"
#include "support/step_until.h"

namespace {
using namespace platform::camera;

class DeviceCaptureTest : public testing_support::EngineTest {
protected:
    DeviceCaptureTest() {
        DeviceConfig rear;
        rear.name = "rear";
        rear.source.width = 64;
        rear.source.height = 48;
        CameraSystem::Configure({rear});
    }
    ~DeviceCaptureTest() override { CameraSystem::Reset(); }
};

TEST_F(DeviceCaptureTest, TakePictureWritesTheCurrentFrameAndAnswersWithItsUri) {
    std::optional<CaptureAnswer> answer;
    DeviceCapture::TakePicture("rear", [&](const CaptureAnswer& a) { answer = a; });
    // The callback must not run inside TakePicture itself: a caller may rely on its own code
    // finishing before the answer arrives.
    EXPECT_FALSE(answer) << "in a later frame";
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return answer.has_value(); }, 40));
    ASSERT_EQ(answer->result, "OK") << answer->message;
    ASSERT_TRUE(answer->uri.starts_with("file://"));
    const std::filesystem::path path = answer->uri.substr(7);
    EXPECT_EQ(path.parent_path(), root() / "cache" / "camera");
    auto decoded = engine::DecodeImage(*engine::files::ReadFile(path));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.width, 64);
    EXPECT_EQ(decoded.height, 48);
    int bright = 0;
    for (uint8_t v : decoded.pixels) bright += v > 40;
    EXPECT_GT(bright, 0) << "the pattern, not a cleared frame";
}

TEST_F(DeviceCaptureTest, RecordVideoWritesAShortMp4OfTheCameraAndAnswersWithItsUri) {
    std::optional<CaptureAnswer> answer;
    DeviceCapture::RecordVideo("rear", [&](const CaptureAnswer& a) { answer = a; });
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return answer.has_value(); }, 200));
    ASSERT_EQ(answer->result, "OK") << answer->message;
    ASSERT_TRUE(answer->uri.starts_with("file://"));
    const std::filesystem::path path = answer->uri.substr(7);
    EXPECT_EQ(path.parent_path(), root() / "cache" / "camera");
    EXPECT_EQ(path.extension(), ".mp4");
    engine::VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(path, &error)) << error;
    EXPECT_EQ(decoder.width(), 64);
    EXPECT_EQ(decoder.height(), 48);
    // The count must match exactly, so one dropped or extra frame fails the test.
    EXPECT_EQ(decoder.frameCount(), DeviceCapture::kVideoFrames);
}

TEST_F(DeviceCaptureTest, WithoutPermissionOrCameraTheAnswerHasNoUri) {
    using Capture = void (*)(const std::string&, std::function<void(const CaptureAnswer&)>);
    for (Capture capture : {&DeviceCapture::TakePicture, &DeviceCapture::RecordVideo}) {
        for (std::string device : {"rear", "side"}) {
            // Each case has a single cause of failure: "rear" is configured but denied, while
            // "side" is granted but was never configured by the fixture.
            CameraSystem::SetPermissionPolicy(device == "rear" ? PermissionPolicy::Denied : PermissionPolicy::Granted);
            std::optional<CaptureAnswer> answer;
            capture(device, [&](const CaptureAnswer& a) { answer = a; });
            // One frame has to be enough for a failure to be answered.
            Frames(1);
            ASSERT_TRUE(answer) << device;
            EXPECT_EQ(answer->result, "FAILED") << device;
            EXPECT_TRUE(answer->uri.empty()) << device;
        }
    }
}

}  // namespace
