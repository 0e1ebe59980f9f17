// A real face through the whole picture road: a photograph of another shape seen by the camera
// stand-in, reduced by the tracker, found by the cascade detector, followed by a mask, and
// projected by the objects camera: the mask must sit on the face where the screen shows it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/cover_fit.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/render_texture.h"
#include "facetracking/masks/face_mask_controller.h"
#include "facetracking/masks/mask_assets.h"
#include "facetracking/masks/mask_slots.h"
#include "support/tracker_fixture.h"

using namespace engine;
namespace cam = platform::camera;
namespace fs = std::filesystem;

namespace {

// The astronaut photograph (512 x 512, face centred at (223.5, 113.5) from the top left, 95 wide)
// scaled to `side` and laid at (left, top) on a grey canvas of the source's size.
struct Source {
    const char* name;
    int width, height;
    int side, left, top;
    double faceX() const { return left + 223.5 * side / 512; }  // from the left
    double faceY() const { return top + 113.5 * side / 512; }   // from the top
    double faceWidth() const { return 95.0 * side / 512; }
};

class FaceOnScreenTest : public testing_support::TrackerTest {
protected:
    static constexpr int kFrameWidth = 540, kFrameHeight = 960;  // a phone's shape, kept small

    void WritePicture(const Source& s) {
        auto bytes = files::ReadFile(fs::path(OSTREL_SHARED_DIR) / "testdata" / "faces" / "astronaut.png");
        ASSERT_TRUE(bytes);
        DecodedImage astronaut = DecodeImage(*bytes);
        ASSERT_TRUE(astronaut && astronaut.format == TextureFormat::RGBA32);
        std::vector<uint8_t> scaled(static_cast<size_t>(s.side) * s.side * 4);
        ScaleToCoverRgba(astronaut.pixels.data(), astronaut.width, astronaut.height, scaled.data(), s.side, s.side);
        Texture2D& canvas = AssetStore::Create<Texture2D>(s.width, s.height);
        std::vector<uint8_t> pixels(static_cast<size_t>(s.width) * s.height * 4, 128);
        for (int y = 0; y < s.side; ++y) {
            const int row = s.height - 1 - (s.top + y);  // rows kept bottom first
            std::copy_n(&scaled[static_cast<size_t>(s.side - 1 - y) * s.side * 4], s.side * 4,
                        &pixels[(static_cast<size_t>(row) * s.width + s.left) * 4]);
        }
        ASSERT_TRUE(canvas.LoadRawTextureData(pixels));
        std::string error;
        ASSERT_TRUE(files::WriteFileAtomic(root() / (std::string(s.name) + ".png"), EncodeToPNG(canvas), &error)) << error;
    }
};

TEST_F(FaceOnScreenTest, TheMaskLandsOnTheFaceForEveryShapeAndBothCameras) {
    const fs::path configs = Paths::streamingAssetsPath() / "Visage Tracker";
    const char* config = "Facial Features Tracker - High.cfg";
    fs::copy_file(fs::path(OSTREL_SOURCE_DIR) / "assets" / "Visage Tracker" / config, configs / config,
                  fs::copy_options::overwrite_existing);
    const Source sources[] = {
        {"landscape", 1280, 720, 340, 470, 190},  // face at (618, 265), 63 wide
        {"square", 360, 360, 318, 21, 21},        // face at (160, 92), 59 wide
        {"portrait", 720, 1280, 400, 160, 380},   // face at (335, 469), 74 wide
    };
    for (const Source& s : sources) {
        WritePicture(s);
        for (bool front : {true, false}) {
            SCOPED_TRACE(std::string(s.name) + (front ? " front" : " rear"));
            cam::DeviceConfig device{front ? "front" : "rear", front, {}};
            device.source.kind = cam::SourceKind::Image;
            device.source.path = root() / (std::string(s.name) + ".png");
            device.source.frameSizes = {{kFrameWidth, kFrameHeight}};
            cam::CameraSystem::Configure({device});

            auto& tracker = MakeTracker(config);
            auto& screen = AssetStore::Create<RenderTexture>(kFrameWidth, kFrameHeight, 24);
            Camera& objects = *tracker.Data.ObjectsCamera;
            objects.targetTexture = &screen;
            auto& maskTemplate = FaceTracker::CreateFaceMaskTemplate("Mask", FaceTracker::MaskLook::FacePaint);
            auto masks = FaceTracker::SpawnMaskOnAllSlots(maskTemplate, nullptr);
            ASSERT_FALSE(masks.empty());
            tracker.masksEnabled = true;
            tracker.ChangeCamera(front);
            Frames(12);  // the mask moves 0.9 of the way each frame
            ASSERT_EQ(tracker.NeedApplyMirroring(), front);

            // Where the screen shows the face: the frame covers the screen (same shape), the source
            // covers the frame, and the front camera's picture is mirrored.
            CoverRegion fit = CoverFit(s.width, s.height, kFrameWidth, kFrameHeight);
            double x = (s.faceX() - fit.x0) * fit.scale;
            double yFromTop = (s.faceY() - fit.y0) * fit.scale;
            if (front) x = kFrameWidth - x;
            const double faceWidth = s.faceWidth() * fit.scale;

            ASSERT_EQ(tracker.Data.TrackerStatus[0], 1) << "the face is tracked";
            FaceTracker::FaceMaskController* mask = nullptr;
            for (auto* m : masks)
                if (m->FaceMaskIndex() == 0) mask = m;
            ASSERT_TRUE(mask);
            Vector3 shown = objects.WorldToViewportPoint(mask->transform().position());
            EXPECT_NEAR(shown.x * kFrameWidth, x, 0.15 * faceWidth);
            // The frontal cascade is not symmetric: on the mirrored face its box sits up to about
            // 0.2 face widths lower than on the face as photographed (the detector's, not the mapping's).
            EXPECT_NEAR((1 - shown.y) * kFrameHeight, yFromTop, (front ? 0.25 : 0.15) * faceWidth);

            for (auto* m : masks) Object::DestroyImmediate(&m->gameObject());
            Object::DestroyImmediate(&maskTemplate);
            Object::DestroyImmediate(&tracker.Data.ObjectsCamera->gameObject());
            Object::DestroyImmediate(&tracker.gameObject());
            Object::DestroyImmediate(&screen);
        }
    }
}

}  // namespace
