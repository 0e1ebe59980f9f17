// The picture quad: its texture-coordinate table, its sizing, and what the picture camera films.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "capture/camera_view/video_plane_controller.h"
#include "capture/photo/photo_taking_controller.h"
#include "ui/layout/orientation_notifier.h"
#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/renderer.h"
#include "engine/gui/rect_transform.h"
#include "shell/modes/mode_controller.h"
#include "support/step_until.h"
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

TEST(VideoPlaneTable, QuadScaleCoverAndFieldOfView) {
    // The quad keeps the picture's proportions; the picture camera shows as much of it as covers a view
    // of the screen's aspect; the objects camera's field of view spans what that shows along the
    // screen's height, at the tracker's focal length of 1.5 shorter sides: tan(fov / 2) below.
    struct Case {
        int width, height;  // the tracker's working image
        bool landscape, external;
        int rotation;
        float aspect;  // the view's width / height
        Vector3 scale;
        float size, tanHalf;
    };
    constexpr float kPhone = 9.0f / 16, kTall = 9.0f / 21, kWide = 21.0f / 9;
    for (const Case& c : {
             // A 640 x 480 camera on a portrait screen delivers its frame portrait, 480 x 640.
             Case{240, 320, false, false, 0, kPhone, {75, 1, 100}, 50, 100 / 225.0f},
             Case{540, 960, false, false, 0, kPhone, {56.25f, 1, 100}, 50, 100 / 168.75f},
             Case{960, 540, true, false, 0, kPhone, {100, 1, 56.25f}, 50, 100 / 168.75f},  // held sideways
             Case{540, 1260, false, false, 0, kTall, {300 / 7.0f, 1, 100}, 50, 100 / (900 / 7.0f)},
             // Frames of the screen's shape on wider screens fill them edge to edge.
             Case{540, 720, false, false, 0, 0.75f, {75, 1, 100}, 50, 100 / 225.0f},
             Case{540, 540, false, false, 0, 1, {100, 1, 100}, 50, 1 / 3.0f},
             Case{960, 540, false, false, 0, 16.0f / 9, {100, 1, 56.25f}, 28.125f, 1 / 3.0f},
             Case{1260, 540, false, false, 0, kWide, {100, 1, 300 / 7.0f}, 150 / 7.0f, 1 / 3.0f},
             // A frame of another shape is cropped: a portrait one on a square screen, a 16:9 one at 21:9.
             Case{540, 960, false, false, 0, 1, {56.25f, 1, 100}, 28.125f, 1 / 3.0f},
             Case{960, 540, false, false, 0, kWide, {100, 1, 56.25f}, 150 / 7.0f, (300 / 7.0f) / 168.75f},
             Case{150, 200, false, true, 0, kPhone, {75, 1, 100}, 50, 100 / 225.0f},  // a portrait gallery picture
             Case{200, 150, false, true, 0, kPhone, {100, 1, 75}, 37.5f, 1 / 3.0f},  // a landscape one, cropped
             Case{200, 150, false, true, 0, 16.0f / 9, {100, 1, 75}, 28.125f, 56.25f / 225},
             Case{200, 150, false, true, 90, kPhone, {75, 1, 100}, 50, 100 / 225.0f},  // ... turned a quarter
             Case{200, 150, false, true, -270, kPhone, {75, 1, 100}, 50, 100 / 225.0f},
             Case{150, 200, false, true, 90, kPhone, {75, 1, 100}, 50, 100 / 225.0f},
             Case{200, 150, true, true, 0, kPhone, {100, 1, 75}, 50, 100 / 225.0f},
             Case{100, 100, false, true, 0, kPhone, {100, 1, 100}, 50, 1 / 3.0f}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.landscape ? " landscape" : "") +
                     (c.external ? " gallery " + std::to_string(c.rotation) : " camera") + " on a view of " +
                     std::to_string(c.aspect));
        Vector3 scale = VideoPlaneController::QuadScale(static_cast<float>(c.width) / c.height, c.landscape, c.external,
                                                        c.rotation);
        EXPECT_NEAR(scale.x, c.scale.x, 1e-3);
        EXPECT_EQ(scale.y, 1);
        EXPECT_NEAR(scale.z, c.scale.z, 1e-3);
        const float size = VideoPlaneController::OrthographicSize(scale, c.landscape, c.aspect);
        EXPECT_NEAR(size, c.size, 1e-3);
        EXPECT_NEAR(std::tan(VideoPlaneController::FieldOfView(scale, size) * 3.14159265f / 360), c.tanHalf, 1e-4);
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

namespace {

// The camera scene's picture road on a screen of each shape: a camera seeing a bright picture, the
// tracker asking it for a frame, the quad filmed into the screen under the objects camera, and the
// photo the shutter takes of both cameras.
class ScreenShapesTest : public testing_support::TrackerTest {
protected:
    // The tracker fixture puts the screen back afterwards.
    ScreenShapesTest() {
        Input::SetDeviceOrientation(DeviceOrientation::Portrait);
        ModeController::TrackingFromExternalMedia.get() = false;
        WriteScriptedConfig("M1.cfg", "");
        // Bright everywhere, no two places alike: a black pixel can only be a bar.
        Texture2D picture(300, 200);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                picture.SetPixel32(x, y, Color32{static_cast<uint8_t>(80 + x * 175 / 299),
                                                 static_cast<uint8_t>(80 + y * 175 / 199), 160, 255});
        picture.Apply();
        std::string error;
        EXPECT_TRUE(files::WriteFileAtomic(root() / "bright.png", EncodeToPNG(picture), &error)) << error;
    }

    struct Road {
        FaceTracker::TrackerBasic* tracker = nullptr;
        VideoPlaneController* quad = nullptr;
        RenderTexture* screen = nullptr;
        PhotoTakingController* photo = nullptr;
    };

    Road Open(int width, int height, const std::vector<platform::camera::FrameSize>& offered) {
        Screen::Configure(width, height, 400);
        platform::camera::DeviceConfig device{"front", true, {}};
        device.source.kind = platform::camera::SourceKind::Image;
        device.source.path = root() / "bright.png";
        device.source.frameSizes = offered;
        platform::camera::CameraSystem::Configure({device});
        GameObject::Create("OrientationNotifier").AddComponent<OrientationNotifier>();
        Road road;
        road.tracker = &MakeTracker();
        road.screen = &AssetStore::Create<RenderTexture>(width, height, 24);
        road.screen->Create();
        auto& parent = GameObject::Create("CamerasParent");
        auto& video = GameObject::Create("VideoCamera", &parent.transform()).AddComponent<Camera>();
        video.orthographic = true;
        video.cullingMask = 1 << 8;
        video.clearFlags = CameraClearFlags::SolidColor;
        video.backgroundColor = Color{0, 0, 0, 1};
        video.targetTexture = road.screen;
        Camera& objects = *road.tracker->Data.ObjectsCamera;
        objects.transform().SetParent(&parent.transform());
        objects.clearFlags = CameraClearFlags::Depth;
        objects.cullingMask = ~(1 << 8);
        objects.depth = 1;
        objects.targetTexture = road.screen;
        auto& plane = GameObject::Create("VideoPlane");
        plane.layer = 8;
        plane.transform().SetPosition({0, 0, 1});
        plane.AddComponent<MeshRenderer>().SetSharedMaterial(road.tracker->Data.CameraViewMaterial.get());
        road.quad = &plane.AddComponent<VideoPlaneController>();
        road.quad->Tracker = road.tracker;
        road.quad->CamerasParent = &parent.transform();
        road.quad->VideoCamera = &video;

        auto* frame = AsRectTransform(CreateUIObject("CaptureFrame").transform());
        frame->SetSizeDelta({static_cast<float>(width), static_cast<float>(height)});
        auto& taker = GameObject::Create("PhotoTaking");
        road.photo = &taker.AddComponent<PhotoTakingController>();
        road.photo->renderingCameras = {&video, &objects};
        road.photo->photoRect = frame;
        road.photo->photoWiderSideSize = 640;
        road.photo->cameraSound = &taker.AddComponent<AudioSource>();

        road.tracker->ChangeCamera(true);
        EXPECT_TRUE(testing_support::StepUntil(eng(), [&] { return road.tracker->camInited && road.tracker->device; }));
        Frames(2);
        return road;
    }

    // Pixels along the picture's four edges that are black (no channel above 30).
    template <class At>
    static int BlackOnEdges(int width, int height, At at) {
        int black = 0;
        auto check = [&](int x, int y) {
            const Color32 c = at(x, y);
            if (std::max({c.r, c.g, c.b}) <= 30) ++black;
        };
        for (int x = 0; x < width; ++x) check(x, 0), check(x, height - 1);
        for (int y = 0; y < height; ++y) check(0, y), check(width - 1, y);
        return black;
    }
};

TEST_F(ScreenShapesTest, ThePictureCoversEveryScreenShapeLiveAndInThePhoto) {
    using platform::camera::FrameSize;
    struct Case {
        int width, height;              // the screen
        std::vector<FrameSize> offered;  // by the camera; empty: any size
        FrameSize frame;
    };
    for (const Case& c : {
             Case{1080, 1920, {}, {1080, 1920}},
             Case{720, 1280, {}, {1080, 1920}},
             Case{480, 640, {}, {1080, 1440}},
             Case{720, 720, {}, {1080, 1080}},
             Case{1280, 720, {}, {1920, 1080}},
             Case{1920, 1080, {}, {1920, 1080}},
             Case{720, 1680, {}, {1080, 2520}},  // 9:21
             Case{1680, 720, {}, {2520, 1080}},  // 21:9
             Case{2048, 512, {}, {2520, 1080}},  // wider still: the frame stays 21:9, cropped
             // A camera of other sizes delivers the nearest in the screen's orientation, cropped to fit.
             Case{1080, 1920, {{640, 480}}, {480, 640}},
             Case{1680, 720, {{1440, 1080}, {640, 480}}, {1440, 1080}},
             Case{720, 720, {{1920, 1080}}, {1920, 1080}},
             Case{720, 1680, {{1280, 720}}, {720, 1280}},
         }) {
        SCOPED_TRACE("screen " + std::to_string(c.width) + "x" + std::to_string(c.height) + ", offered " +
                     std::to_string(c.offered.size()));
        Road road = Open(c.width, c.height, c.offered);
        ASSERT_TRUE(road.tracker->device);
        EXPECT_EQ((FrameSize{road.tracker->device->width(), road.tracker->device->height()}), c.frame);
        // Never stretched: the quad has the frame's proportions.
        const Vector3 scale = road.quad->transform().localScale();
        EXPECT_NEAR(scale.x / scale.z, static_cast<float>(c.frame.width) / c.frame.height, 1e-3);

        const uint8_t* shown = road.screen->GetRawTextureData().data();
        EXPECT_EQ(BlackOnEdges(c.width, c.height,
                               [&](int x, int y) {
                                   const uint8_t* p = shown + (static_cast<size_t>(y) * c.width + x) * 4;
                                   return Color32{p[0], p[1], p[2], p[3]};
                               }),
                  0)
            << "the live view";

        Texture2D* photo = nullptr;
        road.photo->editorEntry = [&](Texture2D& picture, RecordingPanelType) { photo = &picture; };
        road.photo->MakePhoto();
        ASSERT_NE(photo, nullptr);
        // The photo's size is on its wider side, with the screen's proportions.
        EXPECT_NEAR(std::max(photo->width(), photo->height()), 640, 1);
        EXPECT_NEAR(photo->width(), static_cast<float>(photo->height()) * c.width / c.height, 2);
        EXPECT_EQ(BlackOnEdges(photo->width(), photo->height(),
                               [&](int x, int y) { return Color32(photo->GetPixel(x, y)); }),
                  0)
            << "the photo";
        Object::DestroyImmediate(photo);
        platform::camera::CameraSystem::Reset();
        for (const char* name : {"OrientationNotifier", "Tracker", "ObjectsCamera", "CamerasParent", "VideoPlane",
                                 "CaptureFrame", "PhotoTaking"})
            if (auto* go = GameObject::Find(name)) Object::DestroyImmediate(go);
        Object::DestroyImmediate(road.screen);
    }
}

}  // namespace
