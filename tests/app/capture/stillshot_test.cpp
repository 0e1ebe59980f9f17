/*
 * Runs the still camera against a simulated rear device and checks the live view, the photo and
 * the handling of a missing or slow camera. A test configures the camera system, starts a
 * Stillshot and runs frames until the texture is ready, then compares the view's size or the
 * photo's pixels with it. The device list is static state shared by the tests, so it is set before
 * each one and reset after it.
 */
#include <gtest/gtest.h>

#include "capture/photo/stillshot.h"
#include "engine/core/game_object.h"
#include "engine/gui/rect_transform.h"
#include "platform/camera/camera_system.h"
#include "support/engine_fixture.h"

using namespace engine;
using platform::camera::CameraSystem;

namespace {
class StillshotTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        platform::camera::DeviceConfig device;
        device.name = "rear";
        device.source.width = 1280;
        device.source.height = 720;
        device.source.frameSizes = {{1280, 720}};
        CameraSystem::Configure({device});
    }
    void TearDown() override { CameraSystem::Reset(); }
};
}  // namespace

TEST_F(StillshotTest, PhotoIsTheFrameTurnedClockwise) {
    auto& view = CreateUIObject("View").AddComponent<RawImage>();
    PhotoCapture::Stillshot still(&view, 1920);
    still.RunCamera();
    Frames(3);
    ASSERT_NE(still.WebcamTexture(), nullptr);
    EXPECT_EQ(view.texture.get(), still.WebcamTexture());
    EXPECT_TRUE(still.isPlaying);
    const Vector2 size = AsRectTransform(view.transform())->sizeDelta();
    EXPECT_FLOAT_EQ(size.x, 1920);
    // The height follows from the 1280 by 720 source: 1920 * 720 / 1280 = 1080.
    EXPECT_FLOAT_EQ(size.y, 1080) << "as wide as the screen is high, of the camera's aspect";

    auto& frame = *still.WebcamTexture();
    Texture2D& photo = still.TakePhoto();
    ASSERT_EQ(photo.width(), 720);
    ASSERT_EQ(photo.height(), 1280);
    // The photo's left column is the frame's bottom row; its top row the frame's left column.
    for (int x : {0, 400, 1279}) EXPECT_EQ(photo.GetPixel(0, 1279 - x), frame.GetPixel(x, 0));
    for (int y : {0, 300, 719}) EXPECT_EQ(photo.GetPixel(y, 1279), frame.GetPixel(0, y));
    // The photo belongs to the caller, who has to destroy it.
    Object::DestroyImmediate(&photo);

    still.StopCamera();
    EXPECT_EQ(still.WebcamTexture(), nullptr);
    EXPECT_FALSE(still.isPlaying);
}

TEST_F(StillshotTest, WithoutACameraThePhotoIsEmpty) {
    // Replaces the device from SetUp with an empty list. The view is null as well, and RunCamera()
    // is not called before the photo is taken.
    CameraSystem::Configure({});
    PhotoCapture::Stillshot still(nullptr, 1920);
    Texture2D& photo = still.TakePhoto();
    EXPECT_EQ(photo.width() * photo.height(), 0);
    Frames(2);
    EXPECT_FALSE(still.isPlaying);
}

TEST_F(StillshotTest, ViewIsSizedOnlyOnceTheCameraReportsItsRealSize) {
    platform::camera::DeviceConfig device;
    device.name = "rear";
    device.source.width = 1280;
    device.source.height = 720;
    device.source.frameSizes = {{1280, 720}};
    device.source.frameRate = 60;
    device.source.warmUpFrames = 5;
    CameraSystem::Configure({device});
    auto& view = CreateUIObject("View").AddComponent<RawImage>();
    const Vector2 unsized = AsRectTransform(view.transform())->sizeDelta();
    PhotoCapture::Stillshot still(&view, 1920);
    still.RunCamera();
    // Four frames fall short of the five warm-up frames, so the texture still has its placeholder
    // width of 16. Sizing the view now would use a wrong aspect. The three frames further down
    // bring the total to seven, past the warm-up.
    Frames(4);
    ASSERT_NE(still.WebcamTexture(), nullptr);
    EXPECT_EQ(still.WebcamTexture()->width(), 16) << "still warming up";
    EXPECT_EQ(AsRectTransform(view.transform())->sizeDelta(), unsized);
    EXPECT_EQ(view.texture.get(), nullptr);
    Frames(3);
    const Vector2 size = AsRectTransform(view.transform())->sizeDelta();
    EXPECT_FLOAT_EQ(size.x, 1920);
    EXPECT_FLOAT_EQ(size.y, 1080);
    EXPECT_EQ(view.texture.get(), still.WebcamTexture());
}
