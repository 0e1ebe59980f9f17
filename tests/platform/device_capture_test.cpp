#include <gtest/gtest.h>

#include <filesystem>

#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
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

TEST_F(DeviceCaptureTest, WithoutPermissionOrCameraTheAnswerHasNoUri) {
    for (std::string device : {"rear", "side"}) {
        CameraSystem::SetPermissionPolicy(device == "rear" ? PermissionPolicy::Denied : PermissionPolicy::Granted);
        std::optional<CaptureAnswer> answer;
        DeviceCapture::TakePicture(device, [&](const CaptureAnswer& a) { answer = a; });
        Frames(1);
        ASSERT_TRUE(answer) << device;
        EXPECT_EQ(answer->result, "FAILED") << device;
        EXPECT_TRUE(answer->uri.empty()) << device;
    }
}

}  // namespace
