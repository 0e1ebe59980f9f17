#pragma once
// A camera scene piece for face-tracking tests: a generated-pattern camera, the scripted native
// tracker with a configuration written by the test, and the driver.

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/data/paths.h"
#include "facetracking/tracker/tracker_basic.h"
#include "platform/camera/camera_system.h"
#include "support/engine_fixture.h"

namespace testing_support {

class TrackerTest : public EngineTest {
protected:
    TrackerTest() : savedW_(engine::Screen::width()), savedH_(engine::Screen::height()), savedDpi_(engine::Screen::dpi()) {
        namespace cam = platform::camera;
        // A phone's screen: the driver asks the camera for a frame of its shape.
        engine::Screen::Configure(1080, 1920, 420);
        // Small portrait frames keep the tests quick; the driver asks for more.
        cam::DeviceConfig front{"front", true, {}};
        front.source.width = 640;
        front.source.height = 480;
        front.source.frameSizes = {{480, 640}};
        cam::DeviceConfig rear = front;
        rear.name = "rear";
        rear.isFrontFacing = false;
        cam::CameraSystem::Configure({front, rear});
        cam::CameraSystem::SetPermissionPolicy(cam::PermissionPolicy::Granted);
        std::filesystem::create_directories(engine::Paths::streamingAssetsPath() / "Visage Tracker");
    }
    ~TrackerTest() override {
        platform::camera::CameraSystem::Reset();
        engine::Screen::Configure(savedW_, savedH_, savedDpi_);
    }

    // A scripted configuration: for each slot, a status and translation held from frame 0.
    void WriteScriptedConfig(const std::string& name, const std::string& faces) {
        std::ofstream(engine::Paths::streamingAssetsPath() / "Visage Tracker" / name)
            << R"({"mode": "scripted", "faces": [)" << faces << "]}";
    }
    static std::string Face(int slot, float x, float y, float z, float jaw = 0) {
        std::string aus = "[0,0,0," + std::to_string(jaw) + ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
        return R"({"slot": )" + std::to_string(slot) + R"(, "keyframes": [{"frame": 0, "status": 1, "translation": [)" +
               std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) +
               R"(], "rotation": [0, 0, 0], "actionUnits": )" + aus + "}]}";
    }

    FaceTracker::TrackerBasic& MakeTracker(const std::string& config = "M1.cfg") {
        auto& go = engine::GameObject::Create("Tracker");
        go.SetActive(false);
        auto& tracker = go.AddComponent<FaceTracker::TrackerBasic>();
        tracker.Data.ConfigFileAndroid = config;
        tracker.Data.RGB2GrayMat = &engine::AssetStore::Create<engine::Material>("Unlit/Texture");
        tracker.Data.CameraViewMaterial = &engine::AssetStore::Create<engine::Material>("Unlit/Texture");
        tracker.Data.ObjectsCamera = &engine::GameObject::Create("ObjectsCamera").AddComponent<engine::Camera>();
        go.SetActive(true);
        return tracker;
    }

private:
    int savedW_, savedH_;
    float savedDpi_;
};

}  // namespace testing_support
