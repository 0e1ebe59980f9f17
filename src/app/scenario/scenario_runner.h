#pragma once
// Plays a scenario over the frame loop from an object that survives scene loads.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/scenario/scenario.h"
#include "engine/core/component.h"
#include "engine/math/vector.h"

class ProGifConroller;

namespace app {

class ScenarioRunner : public engine::Component {
public:
    // Where the builder's head shows the surface point at those texture coordinates, screen pixels.
    static std::optional<engine::Vector2> HeadScreenPoint(engine::Vector2 uv, std::string* error);
    Scenario scenario;
    // The scene the steps wait for; empty: start at once.
    std::string startScene;
    // Where check-interface saves its screenshots (under "interface").
    std::filesystem::path runFolder;
    bool finished() const { return finished_; }
    bool failed() const { return failed_; }
    // A step waits for work that runs in real time beside the frame loop (encoders, ffmpeg).
    bool waitingInRealTime() const { return waitingInRealTime_; }
    const std::vector<std::filesystem::path>& screenshots() const { return screenshots_; }
    // Files the sharing page was opened with, in order.
    const std::vector<std::filesystem::path>& shared() const { return shared_; }

    void Start() override;

private:
    engine::Routine Play();
    void Fail(const ScenarioStep& step, const std::string& why);
    bool OpenCamera(bool front);
    bool PutMask(const std::string& name);
    // withInterface: the screen-overlay interface drawn over the camera's picture.
    bool Screenshot(const std::string& argument, bool withInterface, std::string* error);
    // Checks the shown interface and saves its screenshot; false when it has faults (each logged).
    bool CheckShownInterface(const std::string& name, std::string* error);
    // Logs the GIF's status line when it changes.
    static void LogGifStatus(const ProGifConroller& gif, std::string& last);
    std::vector<std::filesystem::path> screenshots_;
    std::vector<std::filesystem::path> shared_;
    bool finished_ = false;
    bool failed_ = false;
    bool waitingInRealTime_ = false;
    std::string gifStatus_;  // the GIF status line last logged
};

}  // namespace app
