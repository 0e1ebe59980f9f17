#pragma once
// A queue of ffmpeg jobs run one after another. Each job runs through the ffmpeg runner (an
// argument array with a time limit, never a shell); its messages are parked in the job's locked
// queue and handed to its callbacks on the main thread, classified by their markers.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "ui/core/singleton.h"

namespace platform {
class FFmpegRunner;
}

namespace BackgroundFFMPEG {

enum class CallbackType { Progress = 0, Success = 1, Error = 2 };

inline constexpr const char* kFinishMarker = "FFmpeg COMMAND: onFinish";
inline constexpr const char* kErrorMarker = "FFmpeg COMMAND: onError";

using TextCallback = std::function<void(const std::string&)>;

class BackgroundWorkerData {
public:
    std::vector<std::string> commands;
    std::string resFilePath;
    TextCallback successCallback, errorCallback, progressCallback, staticCallback;

    // Starts the job on the runner, once: nothing while it runs.
    void StartProcessing(platform::FFmpegRunner& runner);
    // Hands the parked messages to the callbacks; true once a success or an error was delivered.
    bool UpdateCallbacks();
    bool IsRunning() const;

    static CallbackType GetCallbackType(const std::string& message);
    // A success reports resFilePath (the path the output-file line names is only logged); progress
    // and errors the message itself.
    static std::string GetReturnMessage(const std::string& message, const std::string& resultPath);

private:
    struct Inbox {
        std::mutex mutex;
        std::deque<std::string> messages;
        bool running = false;
    };
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    bool started_ = false;
};

class BackgroundFFMPEGController : public UniUtils::Singleton<BackgroundFFMPEGController> {
public:
    double timeLimitSeconds = 600;

    // Queues the job two frames from now.
    void ExecuteCommands(std::vector<std::string> commands, std::string resultPath, TextCallback onFinished,
                         TextCallback onProgress, TextCallback onFailure, TextCallback staticCallback = {});
    void Update() override;
    void OnDestroy() override;
    // Losing focus begins the platform's background task; regaining it ends that task.
    void OnApplicationFocus(bool focused) override;

    size_t queued() const { return executionQueue.size(); }
    bool working() const { return currWorkingCommand != nullptr; }
    std::string typeName() const override { return "BackgroundFFMPEGController"; }

private:
    engine::Routine QueueLater(std::unique_ptr<BackgroundWorkerData> job);
    void CheckQueue();
    platform::FFmpegRunner& Runner();

    std::deque<std::unique_ptr<BackgroundWorkerData>> executionQueue;
    std::unique_ptr<BackgroundWorkerData> currWorkingCommand;
    std::unique_ptr<platform::FFmpegRunner> runner_;
    int64_t backgroundTask_ = 0;
};

}  // namespace BackgroundFFMPEG
