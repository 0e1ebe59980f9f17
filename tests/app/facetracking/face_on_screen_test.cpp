// Real faces through the whole picture road: a picture seen by the camera stand-in, reduced by the
// tracker, found by the cascade detector, followed by the masks, and projected by the objects camera
// turned with the device: every mask must sit on its face where the screen shows it, at the face's
// width, and a picture without a face must bring no mask.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/camera_view/video_plane_controller.h"
#include "ui/layout/orientation_notifier.h"
#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/cover_fit.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "facetracking/masks/face_mask_controller.h"
#include "facetracking/masks/mask_assets.h"
#include "facetracking/masks/mask_slots.h"
#include "facetracking/tracker/visage_native.h"
#include "platform/facetracker/face_model.h"
#include "shell/modes/mode_controller.h"
#include "support/face_pictures.h"
#include "support/run_program.h"
#include "support/tracker_fixture.h"

using namespace engine;
namespace cam = platform::camera;
namespace fs = std::filesystem;
using testing_support::FacePicture;
using testing_support::FacePlace;
using testing_support::Layer;

namespace {

// A face where the screen shows it: pixels from the screen's top left, and its width on screen.
struct ShownFace {
    double x = 0, y = 0, width = 0;
    bool whole = false;  // entirely on screen
    bool partly = false;  // at least partly on screen
};

// A mask where the objects camera draws it: its origin and the extent of its mesh across the face.
struct ShownMask {
    double x = 0, y = 0, width = 0;
};

// The picture turned a quarter clockwise: what a device held sideways (top to the left) records of
// an upright scene.
FacePicture TurnedClockwise(const FacePicture& p) {
    FacePicture out{p.name + " sideways", testing_support::RgbaPicture(p.height(), p.width()), {}};
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) std::copy_n(p.picture.at(x, y), 4, out.picture.at(p.height() - 1 - y, x));
    for (const FacePlace& f : p.faces) out.faces.push_back({p.height() - f.y, f.x, f.width});
    return out;
}

class FaceOnScreenTest : public testing_support::TrackerTest {
protected:
    FaceOnScreenTest() {
        const fs::path configs = Paths::streamingAssetsPath() / "Visage Tracker";
        fs::copy_file(fs::path(OSTREL_SOURCE_DIR) / "assets" / "Visage Tracker" / kConfig, configs / kConfig,
                      fs::copy_options::overwrite_existing);
        GameObject::Create("OrientationNotifier").AddComponent<OrientationNotifier>();
    }
    ~FaceOnScreenTest() override { Input::SetDeviceOrientation(DeviceOrientation::Portrait); }

    // The screen, whose shape the tracker asks the camera's frame for: a phone's by default.
    void UseScreen(int width, int height) { screenWidth_ = width, screenHeight_ = height; }

    // The picture's faces where the screen shows them. The camera's frame has the screen's shape and
    // covers it; the picture covers the frame. Held sideways, the upright scene is the frame turned
    // back, so the front camera's mirror runs along the screen's height.
    std::vector<ShownFace> FacesOnScreen(const FacePicture& seen, bool front, bool sideways) const {
        const int screenW = screenWidth_, screenH = screenHeight_;
        const CoverRegion fit = CoverFit(seen.width(), seen.height(), screenW, screenH);
        std::vector<ShownFace> out;
        for (const FacePlace& f : seen.faces) {
            ShownFace s{(f.x - fit.x0) * fit.scale, (f.y - fit.y0) * fit.scale, f.width * fit.scale};
            if (front && !sideways) s.x = screenW - s.x;
            if (front && sideways) s.y = screenH - s.y;
            const double half = s.width / 2;
            s.whole = s.x - half >= 0 && s.x + half <= screenW && s.y - half >= 0 && s.y + half <= screenH;
            s.partly = s.x + half > 0 && s.x - half < screenW && s.y + half > 0 && s.y - half < screenH;
            out.push_back(s);
        }
        return out;
    }

    // The camera scene's picture road: the tracker, the cameras' parent turned by the picture quad,
    // the objects camera drawing into the screen, and a mask on every slot.
    struct Road {
        FaceTracker::TrackerBasic* tracker = nullptr;
        RenderTexture* screen = nullptr;
        Camera* objects = nullptr;
        GameObject* parent = nullptr;
        GameObject* plane = nullptr;
        GameObject* maskTemplate = nullptr;
        std::vector<FaceTracker::FaceMaskController*> masks;
        bool sideways = false;
    };

    // Opens the named camera seeing `source`, with the device upright or held sideways (top to the
    // left); with an external picture instead when one is given (the tracker owns it from then on).
    Road Open(const cam::CameraSource& source, bool front, bool sideways, Texture2D* external = nullptr) {
        // The frame the application asks for: the camera offers any size.
        cam::DeviceConfig device{front ? "front" : "rear", front, source};
        cam::CameraSystem::Configure({device});
        Screen::Configure(screenWidth_, screenHeight_, 420);
        Input::SetDeviceOrientation(sideways ? DeviceOrientation::LandscapeLeft : DeviceOrientation::Portrait);
        Road road;
        road.sideways = sideways;
        road.tracker = &MakeTracker(kConfig);
        // The masks are measured through the objects camera; a target of the screen's shape at half
        // its size keeps the drawing quick.
        road.screen = &AssetStore::Create<RenderTexture>(screenWidth_ / 2, screenHeight_ / 2, 24);
        road.objects = road.tracker->Data.ObjectsCamera.get();
        road.objects->targetTexture = road.screen;
        road.objects->nearClipPlane = 0.01f;
        road.parent = &GameObject::Create("CamerasParent");
        road.objects->transform().SetParent(&road.parent->transform());
        road.plane = &GameObject::Create("VideoPlane");
        road.plane->transform().SetPosition({0, 0, 1});
        auto& quad = road.plane->AddComponent<VideoPlaneController>();
        quad.Tracker = road.tracker;
        quad.CamerasParent = &road.parent->transform();
        road.maskTemplate = &FaceTracker::CreateFaceMaskTemplate("Mask", FaceTracker::MaskLook::FacePaint);
        road.masks = FaceTracker::SpawnMaskOnAllSlots(*road.maskTemplate, nullptr);
        EXPECT_EQ(road.masks.size(), 4u);
        road.tracker->masksEnabled = true;
        ModeController::TrackingFromExternalMedia.get() = external != nullptr;
        if (external)
            road.tracker->LoadTexture(external, 0, false);
        else
            road.tracker->ChangeCamera(front);
        return road;
    }

    // The masks of the tracked slots where the objects camera draws them.
    std::vector<ShownMask> Shown(const Road& road) const {
        const int screenW = screenWidth_, screenH = screenHeight_;
        std::vector<ShownMask> shown;
        for (auto* m : road.masks) {
            if (road.tracker->Data.TrackerStatus[m->FaceMaskIndex()] != 1) continue;
            const Vector3 origin = road.objects->WorldToViewportPoint(m->transform().position());
            ShownMask s{origin.x * screenW, (1 - origin.y) * screenH, 0};
            // The mask's extent across the face: along the screen's width upright, its height sideways.
            double low = 1e9, high = -1e9;
            if (auto* renderer = m->faceSMR.get(); renderer && renderer->sharedMesh) {
                for (const Vector3& v : renderer->sharedMesh->vertices()) {
                    const Vector3 p = road.objects->WorldToViewportPoint(renderer->transform().TransformPoint(v));
                    const double across = road.sideways ? p.y * screenH : p.x * screenW;
                    low = std::min(low, across), high = std::max(high, across);
                }
            }
            s.width = high - low;
            shown.push_back(s);
        }
        return shown;
    }

    static void Close(Road& road) {
        for (auto* m : road.masks) Object::DestroyImmediate(&m->gameObject());
        Object::DestroyImmediate(road.maskTemplate);
        Object::DestroyImmediate(road.plane);
        Object::DestroyImmediate(&road.objects->gameObject());
        Object::DestroyImmediate(road.parent);
        Object::DestroyImmediate(&road.tracker->gameObject());
        Object::DestroyImmediate(road.screen);
    }

    // Frames, each tracking at most `limit` faces.
    void Step(const Road& road, int frames, size_t limit) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            const auto& status = road.tracker->Data.TrackerStatus;
            EXPECT_LE(static_cast<size_t>(std::count(status.begin(), status.end(), 1)), limit) << "frame " << i;
        }
    }

    // A camera source showing `seen`, written as a PNG.
    cam::CameraSource ImageSource(const FacePicture& seen) {
        std::string file = seen.name + ".png";
        std::replace(file.begin(), file.end(), ' ', '-');
        std::string error;
        EXPECT_TRUE(files::WriteFileAtomic(root() / file, seen.Png(), &error)) << error;
        cam::CameraSource source;
        source.kind = cam::SourceKind::Image;
        source.path = root() / file;
        return source;
    }

    // Shows `seen` (through the camera, or handed over as an external picture, shown mirrored as the
    // front camera's) and returns the masks drawn after `frames` frames.
    std::vector<ShownMask> MasksOnScreen(const FacePicture& seen, bool front, bool sideways, int frames = 8,
                                         size_t limit = 4, bool external = false) {
        const cam::CameraSource source = ImageSource(seen);
        Texture2D* picture = nullptr;
        if (external) {
            picture = &AssetStore::Create<Texture2D>(seen.width(), seen.height());
            EXPECT_TRUE(picture->LoadRawTextureData(seen.RgbaBottomFirst()));
        }
        Road road = Open(source, front, sideways, picture);
        Step(road, frames, limit);
        EXPECT_EQ(road.tracker->NeedApplyMirroring(), front || external);
        std::vector<ShownMask> shown = Shown(road);
        Close(road);
        return shown;
    }

    // Every face wholly on screen has a mask within 0.15 face widths of it (and, when asked, of its
    // width within 15%); every mask is on a face at least partly on screen.
    void ExpectMasksOnFaces(const FacePicture& seen, bool front, bool sideways, bool width = true,
                            bool external = false) {
        SCOPED_TRACE(seen.name + (external ? ", external" : front ? ", front" : ", rear") +
                     (sideways ? ", held sideways" : ""));
        ExpectOnFaces(FacesOnScreen(seen, front || external, sideways),
                      MasksOnScreen(seen, front, sideways, 8, 4, external), width);
    }
    static void ExpectOnFaces(const std::vector<ShownFace>& faces, const std::vector<ShownMask>& masks, bool width) {
        for (const ShownFace& f : faces) {
            if (!f.whole) continue;
            auto near = std::find_if(masks.begin(), masks.end(), [&](const ShownMask& m) {
                return std::hypot(m.x - f.x, m.y - f.y) < 0.15 * f.width;
            });
            std::string all;
            for (const ShownMask& m : masks)
                all += " (" + std::to_string(m.x) + ", " + std::to_string(m.y) + ", " + std::to_string(m.width) + ")";
            ASSERT_NE(near, masks.end()) << "no mask on the face at (" << f.x << ", " << f.y << "), " << f.width
                                         << " wide; masks:" << all;
            if (width) EXPECT_NEAR(near->width, f.width, 0.15 * f.width) << "the face at (" << f.x << ", " << f.y << ")";
        }
        for (const ShownMask& m : masks) {
            EXPECT_TRUE(std::any_of(faces.begin(), faces.end(), [&](const ShownFace& f) {
                return f.partly && std::hypot(m.x - f.x, m.y - f.y) < 0.15 * f.width;
            })) << "a mask at (" << m.x << ", " << m.y << ") on no face";
        }
    }

    static constexpr const char* kConfig = "Facial Features Tracker - High.cfg";

private:
    int screenWidth_ = 1080, screenHeight_ = 1920;
};

// The astronaut's head and shoulders scaled so that the face is `faceWidth` wide, centred at (x, y).
Layer Head(float x, float y, float faceWidth) {
    Layer l{&testing_support::Astronaut(), 98, 0, 252, 250};
    l.x = x, l.y = y, l.scale = faceWidth / 95.0f;
    return l;
}

// The set's face widths are the photographs' own measures; the widths are checked on the pictures
// below, whose faces are the cascade's measure of the astronaut's.
TEST_F(FaceOnScreenTest, EveryPictureOfTheSetPutsItsMasksOnItsFacesWithTheFrontCamera) {
    for (const FacePicture& picture : testing_support::FacePictureSet()) ExpectMasksOnFaces(picture, true, false, false);
}

TEST_F(FaceOnScreenTest, EveryPictureOfTheSetPutsItsMasksOnItsFacesWithTheRearCamera) {
    for (const FacePicture& picture : testing_support::FacePictureSet()) ExpectMasksOnFaces(picture, false, false, false);
}

TEST_F(FaceOnScreenTest, LandscapeSquareAndGroupPhotographsOfOtherSizes) {
    using testing_support::Compose;
    const std::vector<FacePicture> pictures = {
        // One face 63 px wide in a 1280 x 720 photograph; four faces 53 to 66 px wide in the part of
        // another that a portrait screen shows; a 360 x 360 crop with a face 59 px wide.
        Compose("landscape one face", 1280, 720, {Head(618, 300, 63)}),
        Compose("landscape four faces", 1280, 720,
                {Head(560, 170, 53), Head(720, 250, 66), Head(580, 480, 58), Head(710, 560, 62)}),
        Compose("small square", 360, 360, {Head(160, 140, 59)}),
        Compose("full hd", 1920, 1080, {Head(1000, 400, 120)}),
        Compose("small portrait", 480, 640, {Head(200, 380, 70)}),
        Compose("square near the edge", 1000, 1000, {Head(700, 150, 90)}),
        Compose("portrait near the edge", 720, 1280, {Head(70, 1180, 100)}),
    };
    for (const FacePicture& picture : pictures)
        for (bool front : {true, false}) ExpectMasksOnFaces(picture, front, false);
}

TEST_F(FaceOnScreenTest, ALandscapeScreenShowsTheWholeLandscapePictureWithAMaskOnEveryFace) {
    // The frame is the default's landscape form, 1920 x 1080: a 16:9 picture is shown whole, a 4:3 one
    // loses only a strip at the top and the bottom.
    UseScreen(1920, 1080);
    using testing_support::Compose;
    const std::vector<FacePicture> pictures = {
        Compose("wide four faces", 1280, 720,
                {Head(150, 260, 70), Head(560, 420, 80), Head(1000, 230, 75), Head(1150, 540, 70)}),
        Compose("four by three two faces", 960, 720, {Head(120, 360, 80), Head(820, 330, 90)}),
    };
    for (const FacePicture& picture : pictures)
        for (bool front : {true, false}) ExpectMasksOnFaces(picture, front, false);
}

TEST_F(FaceOnScreenTest, ThePhotographsHelmetAndSuitBringNoMask) {
    // The whole photograph in a portrait frame: the body below the face is no face.
    const FacePicture picture = testing_support::Compose(
        "portrait photograph", 720, 1280, {Layer::Whole(testing_support::Astronaut(), 360, 580, 400.0f / 512)});
    for (bool front : {true, false}) ExpectMasksOnFaces(picture, front, false, false);
}

TEST_F(FaceOnScreenTest, HeldSidewaysTheMasksStayOnTheFacesAtTheirWidth) {
    using testing_support::Compose;
    const std::vector<FacePicture> upright = {
        Compose("sideways one face", 1280, 720, {Head(500, 330, 90)}),
        Compose("sideways two faces", 1280, 720, {Head(330, 300, 80), Head(930, 420, 110)}),
    };
    for (const FacePicture& picture : upright)
        for (bool front : {true, false}) ExpectMasksOnFaces(TurnedClockwise(picture), front, true);
}

TEST_F(FaceOnScreenTest, ExternalPicturesPutTheMasksOnTheFacesAtTheirWidth) {
    using testing_support::Compose;
    for (const FacePicture& picture : {Compose("external landscape", 1280, 720, {Head(700, 330, 90)}),
                                       Compose("external portrait", 720, 1280, {Head(300, 500, 110)})})
        ExpectMasksOnFaces(picture, false, false, true, true);
}

TEST_F(FaceOnScreenTest, AVideoCameraSourcePutsTheMaskOnTheFaceAsItMoves) {
    // A 1280 x 720 clip made with the ffmpeg tool: half a second of the face on the left of the
    // middle, then half a second of it on the right.
    const auto ffmpeg = testing_support::FindOnPath("ffmpeg");
    if (!ffmpeg) GTEST_SKIP() << "the ffmpeg tool is not installed; cannot make the test video";
    using testing_support::Compose;
    const FacePicture left = Compose("video left", 1280, 720, {Head(560, 300, 80)});
    const FacePicture right = Compose("video right", 1280, 720, {Head(730, 420, 100)});
    std::string error;
    ASSERT_TRUE(files::WriteFileAtomic(root() / "left.png", left.Png(), &error)) << error;
    ASSERT_TRUE(files::WriteFileAtomic(root() / "right.png", right.Png(), &error)) << error;
    const fs::path clip = root() / "face.mp4";
    ASSERT_EQ(testing_support::RunProgram(
                  *ffmpeg, {"-nostdin", "-y", "-loop", "1", "-framerate", "10", "-t", "0.5", "-i",
                            (root() / "left.png").string(), "-loop", "1", "-framerate", "10", "-t", "0.5", "-i",
                            (root() / "right.png").string(), "-filter_complex", "[0:v][1:v]concat=n=2:v=1[v]",
                            "-map", "[v]", "-c:v", "libx264", "-pix_fmt", "yuv420p", clip.string()}),
              0);
    for (bool front : {true, false}) {
        SCOPED_TRACE(front ? "front" : "rear");
        cam::CameraSource source;
        source.kind = cam::SourceKind::Video;
        source.path = clip;
        Road road = Open(source, front, false);
        Step(road, 24, 1);  // 0.4 s
        ExpectOnFaces(FacesOnScreen(left, front, false), Shown(road), true);
        // For a few frames after the jump the slot that lost the face holds its last pose.
        Step(road, 30, 2);  // 0.9 s
        ExpectOnFaces(FacesOnScreen(right, front, false), Shown(road), true);
        Close(road);
    }
}

// A face of 5%, 6%, 8% or 30% of the frame's shorter side, in the middle or near the top left corner,
// on a gradient or a flat wall (where a small face is all the contrast there is), in frames of the
// sizes the application asks for on screens of their shape, seen by the rear camera: exactly one face
// is tracked, at the face's place and about its width in the frame, and exactly its mask is shown.
TEST_F(FaceOnScreenTest, SmallAndLargeFacesInEveryFrameShapeBringTheirOneMask) {
    using testing_support::Compose;
    using testing_support::Wall;
    struct Shape {
        const char* name;
        int width, height;
    };
    for (const Shape shape : {Shape{"portrait", 1080, 1920}, Shape{"landscape", 1920, 1080}, Shape{"square", 1440, 1440}}) {
        const float shorter = static_cast<float>(std::min(shape.width, shape.height));
        for (const float fraction : {0.05f, 0.06f, 0.08f, 0.3f}) {
            const float width = fraction * shorter;
            for (const auto& [corner, wall] : {std::pair{false, Wall::Gradient}, std::pair{true, Wall::Gradient},
                                               std::pair{false, Wall::Flat}, std::pair{true, Wall::Flat}}) {
                const float x = corner ? 0.9f * width + 0.02f * shorter : 0.5f * shape.width;
                const float y = corner ? 0.9f * width + 0.02f * shorter : 0.5f * shape.height;
                const FacePicture picture =
                    Compose(std::string(shape.name) + " face of " + std::to_string(fraction) + (corner ? " corner" : " centre") +
                                (wall == Wall::Flat ? " flat wall" : ""),
                            shape.width, shape.height, {Head(x, y, width)}, wall);
                SCOPED_TRACE(picture.name);
                // A screen of the frame's shape, so the application asks for a frame of that shape.
                UseScreen(shape.width, shape.height);
                Road road = Open(ImageSource(picture), false, false);
                Step(road, 8, 1);
                const auto& status = road.tracker->Data.TrackerStatus;
                ASSERT_EQ(std::count(status.begin(), status.end(), 1), 1);
                const int slot = static_cast<int>(std::find(status.begin(), status.end(), 1) - status.begin());
                // The tracked head where the tracker picture shows it, as fractions of the picture.
                const Texture2D& seen = *road.tracker->trackerTexture;
                const double focal = 1.5 * std::min(seen.width(), seen.height());
                float t[3] = {0, 0, 1};
                FaceTracker::VisageNative::Library().GetHeadTranslation(t, slot);
                const double u = 0.5 - t[0] * focal / t[2] / seen.width();
                const double v = 0.5 - t[1] * focal / t[2] / seen.height();
                const double across = focal * 0.16 / (t[2] - platform::facemodel::kOutlineDepth) / seen.width();
                EXPECT_NEAR(u * shape.width, x, 0.15 * width);
                EXPECT_NEAR(v * shape.height, y, 0.15 * width);
                // The cascade's box is not the face's measure to the pixel.
                EXPECT_GT(across * shape.width, 0.7 * width);
                EXPECT_LT(across * shape.width, 1.4 * width);
                for (auto* m : road.masks) EXPECT_EQ(m->isShowed, m->FaceMaskIndex() == slot) << "mask " << m->FaceMaskIndex();
                Close(road);
            }
        }
    }
}

TEST_F(FaceOnScreenTest, PicturesWithoutAFaceBringNoMaskOverManyFrames) {
    for (const FacePicture& picture : testing_support::FacePictureSet()) {
        if (!picture.faces.empty()) continue;
        for (bool front : {true, false}) {
            SCOPED_TRACE(picture.name + (front ? ", front" : ", rear"));
            EXPECT_TRUE(MasksOnScreen(picture, front, false, 24, 0).empty());
        }
    }
}

}  // namespace

namespace {

// One face, small and large, and three side by side in the part a portrait screen shows, in pictures
// from 240 to 1080 lines, landscape and portrait, handed to the tracker as gallery pictures.
TEST_F(FaceOnScreenTest, ExternalPicturesOfEverySizeTrackTheirFaces) {
    using testing_support::Compose;
    struct Size {
        int width, height;
    };
    for (const Size s : {Size{320, 240}, Size{321, 241}, Size{480, 360}, Size{640, 480}, Size{1280, 720},
                         Size{1920, 1080}, Size{240, 320}, Size{360, 640}, Size{1080, 1920}}) {
        const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
        const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
        for (float fraction : {0.25f, 0.5f})
            ExpectMasksOnFaces(Compose(size + " one face of " + std::to_string(fraction), s.width, s.height,
                                       {Head(w * 0.5f, h * 0.5f, std::min(w, h) * fraction)}),
                               false, false, false, true);
        // Each face with little around it, so that the three fit side by side.
        std::vector<Layer> three;
        for (int k = -1; k <= 1; ++k) {
            Layer l{&testing_support::Astronaut(), 223.5f - 62, 43.5f, 124, 150};
            l.x = w * 0.5f + k * 0.17f * h, l.y = h * 0.5f, l.scale = 0.13f * h / 95.0f;
            three.push_back(l);
        }
        ExpectMasksOnFaces(Compose(size + " three faces", s.width, s.height, three), false, false, false, true);
    }
}

}  // namespace
