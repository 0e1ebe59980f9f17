// One frame of the tracking road at the application's 1080 x 1920 camera frame and screen: a picture
// of four faces seen by the camera, reduced to the tracker picture, the faces found by the cascade
// detector of the application's tracker configuration (the whole frame searched for the smallest
// faces every few frames, for larger ones and around the tracked faces in between), four masks
// updated, the picture and the masks drawn by their two cameras. Averaged over many frames, so that
// the time holds several full searches. The set-up is checked (tracker ready, four faces tracked,
// four masks shown) before anything is timed. Its baseline is a plain copy of a frame of the same
// size, BM_FrameMemcpy1080x1920.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture/camera_view/video_plane_controller.h"
#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/render_texture.h"
#include "facetracking/masks/face_mask_controller.h"
#include "facetracking/masks/mask_assets.h"
#include "facetracking/masks/mask_slots.h"
#include "facetracking/tracker/tracker_basic.h"
#include "platform/camera/camera_system.h"
#include "frame_copy.h"
#include "support/face_pictures.h"
#include "support/temp_folder.h"

namespace {
namespace fs = std::filesystem;
// Shared by the camera source, the screen and the baseline copy, so the sizes compared stay equal.
constexpr int kWidth = 1080, kHeight = 1920;

void BM_TrackingFrame(benchmark::State& state) {
    const fs::path root = testing_support::MakeTempFolder("tracking-bench");
    constexpr const char* kConfig = "Facial Features Tracker - High.cfg";
    const fs::path configs = root / "streaming" / "Visage Tracker";
    fs::create_directories(configs);
    fs::copy_file(fs::path(OSTREL_SOURCE_DIR) / "assets" / "Visage Tracker" / kConfig, configs / kConfig);
    // The astronaut's head and shoulders four times, faces 160 to 190 px wide (15 to 18 % of the width).
    const auto head = [](float x, float y, float faceWidth) {
        testing_support::Layer l{&testing_support::Astronaut(), 98, 0, 252, 250};
        l.x = x, l.y = y, l.scale = faceWidth / 95.0f;
        return l;
    };
    const testing_support::FacePicture picture = testing_support::Compose(
        "four faces", kWidth, kHeight,
        {head(290, 640, 170), head(790, 700, 190), head(300, 1250, 160), head(780, 1300, 180)});
    std::string error;
    if (!engine::files::WriteFileAtomic(root / "four-faces.png", picture.Png(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Engine engine;
    engine::Paths::Configure(root / "persistent", root / "cache", root / "streaming");
    namespace cam = platform::camera;
    engine::Screen::Configure(kWidth, kHeight, 420);
    cam::DeviceConfig front{"front", true, {}};
    front.source.kind = cam::SourceKind::Image;
    front.source.path = root / "four-faces.png";
    front.source.width = kWidth;
    front.source.height = kHeight;
    cam::CameraSystem::Configure({front});

    auto& screen = engine::AssetStore::Create<engine::RenderTexture>(kWidth, kHeight, 24);
    screen.Create();
    auto& videoGo = engine::GameObject::Create("VideoCamera");
    auto& video = videoGo.AddComponent<engine::Camera>();
    video.orthographic = true;
    video.orthographicSize = 1;
    video.cullingMask = 1 << 8;
    video.clearFlags = engine::CameraClearFlags::SolidColor;
    video.targetTexture = &screen;
    auto& objects = engine::GameObject::Create("ObjectsCamera").AddComponent<engine::Camera>();
    objects.cullingMask = ~(1 << 8);
    objects.depth = 1;
    objects.clearFlags = engine::CameraClearFlags::Depth;
    objects.nearClipPlane = 0.01f;
    objects.targetTexture = &screen;

    auto& trackerGo = engine::GameObject::Create("Tracker");
    trackerGo.SetActive(false);
    auto& tracker = trackerGo.AddComponent<FaceTracker::TrackerBasic>();
    tracker.Data.ConfigFileAndroid = kConfig;
    tracker.Data.RGB2GrayMat = &engine::AssetStore::Create<engine::Material>("Unlit/Texture");
    auto& view = engine::AssetStore::Create<engine::Material>("Unlit/Texture");
    tracker.Data.CameraViewMaterial = &view;
    tracker.Data.ObjectsCamera = &objects;
    tracker.debugEnabled = false;
    trackerGo.SetActive(true);
    tracker.masksEnabled = true;
    tracker.ChangeCamera(true);

    auto& plane = engine::GameObject::Create("VideoPlane");
    plane.layer = 8;
    plane.transform().SetPosition({0, 0, 1});
    plane.AddComponent<engine::MeshRenderer>().SetSharedMaterial(&view);
    auto& planeController = plane.AddComponent<VideoPlaneController>();
    planeController.Tracker = &tracker;
    planeController.VideoCamera = &video;

    auto& maskTemplate = FaceTracker::CreateFaceMaskTemplate("Bench", FaceTracker::MaskLook::FacePaint);
    const std::vector<FaceTracker::FaceMaskController*> masks = FaceTracker::SpawnMaskOnAllSlots(maskTemplate, nullptr);
    for (int i = 0; i < 8; ++i) engine.Step(1.0 / 60);

    std::string fault;
    if (!tracker.IsTrackerReady()) fault = "tracker not ready";
    for (int slot = 0; fault.empty() && slot < 4; ++slot) {
        if (tracker.Data.TrackerStatus[slot] != 1) fault = "face " + std::to_string(slot) + " not tracked";
    }
    if (fault.empty() && masks.size() != 4) fault = std::to_string(masks.size()) + " masks instead of 4";
    for (size_t i = 0; fault.empty() && i < masks.size(); ++i) {
        if (!masks[i]->isShowed) fault = "mask " + std::to_string(i) + " not shown";
    }
    if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
    } else {
        // Each tracked face logs every frame; keep only warnings and errors while timing.
        engine::Log::Sink previous = engine::Log::SetSink([](const engine::LogEntry& entry) {
            if (entry.level != engine::LogLevel::Info) std::fprintf(stderr, "%s\n", entry.message.c_str());
        });
        for (auto _ : state) engine.Step(1.0 / 60);
        engine::Log::SetSink(previous);
        state.SetItemsProcessed(state.iterations());
    }
    cam::CameraSystem::Reset();
    fs::remove_all(root);
}
BENCHMARK(BM_TrackingFrame)->Unit(benchmark::kMillisecond);

void BM_FrameMemcpy1080x1920(benchmark::State& state) {
    CopyFrames(state, kWidth, kHeight);
}
BENCHMARK(BM_FrameMemcpy1080x1920)->Unit(benchmark::kMicrosecond);

}  // namespace
