// The picture quad: its texture-coordinate table, its sizing, and what the picture camera films.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "capture/camera_view/video_plane_controller.h"
#include "capture/orientation/orientation_notifier.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/renderer.h"
#include "shell/modes/mode_controller.h"
#include "support/tracker_fixture.h"

using namespace engine;

namespace {

TEST(VideoPlaneTable, TextureCoordinatesPerAngleAndMirroring) {
    // D0..D3 = (0,0), (0,1), (1,1), (1,0); each row lists the defaults the four vertices take.
    struct Case {
        int angle;
        bool mirrored;
        std::array<int, 4> order;
    };
    for (const Case& c : {Case{0, false, {1, 0, 3, 2}}, Case{0, true, {2, 3, 0, 1}}, Case{90, false, {0, 3, 2, 1}},
                          Case{90, true, {1, 2, 3, 0}}, Case{180, false, {3, 2, 1, 0}}, Case{180, true, {0, 1, 2, 3}},
                          Case{270, false, {2, 1, 0, 3}}, Case{270, true, {3, 0, 1, 2}}}) {
        std::array<int, 4> order{};
        ASSERT_TRUE(VideoPlaneController::UVTable(c.angle, c.mirrored, order)) << c.angle;
        EXPECT_EQ(order, c.order) << c.angle << (c.mirrored ? " mirrored" : "");
    }
    std::array<int, 4> untouched{7, 7, 7, 7};
    for (int angle : {45, -90, 360}) EXPECT_FALSE(VideoPlaneController::UVTable(angle, false, untouched)) << angle;
    EXPECT_EQ(untouched, (std::array<int, 4>{7, 7, 7, 7}));
}

TEST(VideoPlaneTable, QuadScaleAndOrthographicSize) {
    struct Case {
        int width, height;  // the tracker's working image
        bool landscape, external;
        int rotation;
        Vector3 scale;
        float size;
    };
    for (const Case& c : {
             Case{320, 240, false, false, 0, {75, 1, 100}, 50},    // a 640 x 480 camera image, portrait
             Case{240, 320, false, false, 0, {75, 1, 100}, 50},    // the same on its side
             Case{540, 960, false, false, 0, {56.25f, 1, 100}, 50},
             Case{540, 960, true, false, 0, {100, 1, 56.25f}, 50},  // landscape: the long side across
             Case{150, 200, false, true, 0, {75, 1, 100}, 50},     // a portrait gallery picture
             Case{200, 150, false, true, 0, {100, 1, 75}, 37.5f},  // a landscape one fits the width
             Case{200, 150, false, true, 90, {75, 1, 100}, 50},    // ... unless turned a quarter
             Case{200, 150, false, true, -270, {75, 1, 100}, 50},
             Case{150, 200, false, true, 90, {75, 1, 100}, 50},
             Case{200, 150, true, true, 0, {100, 1, 75}, 50},
             Case{100, 100, false, true, 0, {100, 1, 100}, 50}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.landscape ? " landscape" : "") +
                     (c.external ? " gallery " + std::to_string(c.rotation) : " camera"));
        Vector3 scale = VideoPlaneController::QuadScale(static_cast<float>(c.width) / c.height, c.landscape, c.external,
                                                        c.rotation);
        EXPECT_NEAR(scale.x, c.scale.x, 1e-3);
        EXPECT_EQ(scale.y, 1);
        EXPECT_NEAR(scale.z, c.scale.z, 1e-3);
        EXPECT_NEAR(VideoPlaneController::OrthographicSize(scale, c.landscape), c.size, 1e-3);
    }
}

// A tracker showing a picture of four coloured quarters through the quad, filmed by the picture
// camera into a screen of the picture's shape.
class VideoPlaneTest : public testing_support::TrackerTest {
protected:
    static constexpr Color32 kBottomLeft{255, 0, 0, 255}, kBottomRight{0, 255, 0, 255}, kTopLeft{0, 0, 255, 255},
                             kTopRight{255, 255, 0, 255};

    void Build() {
        WriteScriptedConfig("M1.cfg", "");
        GameObject::Create("OrientationNotifier").AddComponent<OrientationNotifier>();
        tracker = &MakeTracker();
        picture = &AssetStore::Create<Texture2D>(48, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 48; ++x)
                picture->SetPixel32(x, y, y < 32 ? (x < 24 ? kBottomLeft : kBottomRight) : (x < 24 ? kTopLeft : kTopRight));
        picture->Apply();
        tracker->LoadTexture(picture, 0, false);

        auto& parent = GameObject::Create("CamerasParent");
        camera = &GameObject::Create("VideoCamera", &parent.transform()).AddComponent<Camera>();
        camera->orthographic = true;
        camera->cullingMask = 1 << 8;
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color{0, 0, 0, 1};
        screen = &AssetStore::Create<RenderTexture>(48, 64, 24);
        screen->Create();
        camera->targetTexture = screen;
        auto& plane = GameObject::Create("VideoPlane");
        plane.layer = 8;
        plane.transform().SetPosition({0, 0, 1});
        plane.AddComponent<MeshRenderer>().SetSharedMaterial(tracker->Data.CameraViewMaterial.get());
        quad = &plane.AddComponent<VideoPlaneController>();
        quad->Tracker = tracker;
        quad->CamerasParent = &parent.transform();
        quad->VideoCamera = camera;
        cameras = &parent.transform();
    }
    Color32 Shown(int x, int y) const {
        const uint8_t* p = screen->GetRawTextureData().data() + (static_cast<size_t>(y) * screen->width() + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // The colours at the middle of the screen's four quarters: bottom left, bottom right, top left, top right.
    std::array<Color32, 4> Quarters() const {
        const int w = screen->width(), h = screen->height();
        return {Shown(w / 4, h / 4), Shown(3 * w / 4, h / 4), Shown(w / 4, 3 * h / 4), Shown(3 * w / 4, 3 * h / 4)};
    }

    FaceTracker::TrackerBasic* tracker = nullptr;
    Texture2D* picture = nullptr;
    Camera* camera = nullptr;
    RenderTexture* screen = nullptr;
    VideoPlaneController* quad = nullptr;
    Transform* cameras = nullptr;
};

TEST_F(VideoPlaneTest, ThePictureFillsTheScreenUprightAndMirroredAsAsked) {
    Build();
    Frames(2);
    EXPECT_NEAR(quad->transform().localScale().x, 75, 1e-3) << "48 x 64";
    EXPECT_NEAR(quad->transform().localScale().z, 100, 1e-3);
    EXPECT_NEAR(camera->orthographicSize, 50, 1e-4);
    // A gallery picture is mirrored (the tracker's setting is on).
    EXPECT_EQ(Quarters(), (std::array<Color32, 4>{kBottomRight, kBottomLeft, kTopRight, kTopLeft}));
    // Edge to edge: the corners are the picture's, not the background.
    EXPECT_EQ(Shown(0, 0), kBottomRight);
    EXPECT_EQ(Shown(47, 63), kTopLeft);

    tracker->Data.isMirrored = false;
    Frames(1);
    EXPECT_EQ(Quarters(), (std::array<Color32, 4>{kBottomLeft, kBottomRight, kTopLeft, kTopRight}));
}

TEST_F(VideoPlaneTest, HeldSidewaysTheCamerasTurnAndThePictureStaysAsTheCameraDelivers) {
    Build();
    // The picture as camera input: it turns with the device.
    tracker->ImageFromGallery = false;
    tracker->camInited = false;
    tracker->Data.isMirrored = false;
    Input::SetDeviceOrientation(DeviceOrientation::LandscapeLeft);
    Frames(3);
    EXPECT_EQ(tracker->Data.rotationAngle, 90);
    EXPECT_LT(Quaternion::Angle(cameras->rotation(), Quaternion::Euler(0, 0, 90)), 0.01f);
    EXPECT_NEAR(quad->transform().localScale().x, 100, 1e-3);
    EXPECT_NEAR(quad->transform().localScale().z, 75, 1e-3);
    EXPECT_NEAR(camera->orthographicSize, 50, 1e-4);
    // The picture turned on the quad and the turned cameras cancel: the screen shows the frame as
    // delivered, which a device held sideways sees turned.
    EXPECT_EQ(Quarters(), (std::array<Color32, 4>{kBottomLeft, kBottomRight, kTopLeft, kTopRight}));

    Input::SetDeviceOrientation(DeviceOrientation::Portrait);
    Frames(2);
    EXPECT_LT(Quaternion::Angle(cameras->rotation(), Quaternion::identity), 0.01f);
    EXPECT_EQ(Quarters(), (std::array<Color32, 4>{kBottomLeft, kBottomRight, kTopLeft, kTopRight}));
}

}  // namespace
