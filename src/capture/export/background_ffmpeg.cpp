/*
 * Runs ffmpeg jobs in turn and brings their answers back to the main thread. ExecuteCommands packs
 * a job, which joins the queue two frames later; CheckQueue, also called from Update, starts the
 * front job when none is working and polls the current one. The runner's answers are written as
 * marked text into the job's locked inbox, and UpdateCallbacks reads the markers to pick the
 * callback. A success or an error ends the job and frees the place for the next.
 */
#include "capture/export/background_ffmpeg.h"

#include <regex>

#include "engine/core/log.h"
#include "platform/ffmpeg/ffmpeg_runner.h"
#include "platform/tasks/background_tasks.h"

namespace BackgroundFFMPEG {

// The finish marker is tested first, so a message holding both markers counts as a success; text
// with neither is progress.
CallbackType BackgroundWorkerData::GetCallbackType(const std::string& message) {
    if (message.find(kFinishMarker) != std::string::npos) return CallbackType::Success;
    if (message.find(kErrorMarker) != std::string::npos) return CallbackType::Error;
    return CallbackType::Progress;
}

std::string BackgroundWorkerData::GetReturnMessage(const std::string& message, const std::string& resultPath) {
    if (GetCallbackType(message) != CallbackType::Success) return message;
    static const std::regex output(R"(Output file #0 \(([A-Za-z0-9\-_/.]+)\):)", std::regex::icase);
    std::smatch match;
    // For "FFmpeg COMMAND: onFinish Output file #0 (/tmp/a.mp4):" this logs /tmp/a.mp4. A path
    // with other characters, such as a space, does not match and goes unlogged; the returned path
    // is the same either way.
    if (std::regex_search(message, match, output)) engine::Log::Info("ffmpeg output file: " + match[1].str());
    return resultPath;
}

void BackgroundWorkerData::StartProcessing(platform::FFmpegRunner& runner) {
    // The started_ flag stays set after the run ends, so a job object cannot be run a second time.
    if (IsRunning() || started_) return;
    started_ = true;
    {
        std::lock_guard lock(inbox_->mutex);
        // Set before the command is sent; set afterwards, it could overwrite the false of an
        // answer that had already come in.
        inbox_->running = true;
    }
    // The answers hold the inbox weakly, so one that arrives after the job is destroyed finds
    // nothing and is dropped.
    std::weak_ptr<Inbox> weak = inbox_;
    auto park = [weak](std::string message) {
        if (auto inbox = weak.lock()) {
            std::lock_guard lock(inbox->mutex);
            inbox->messages.push_back(std::move(message));
        }
    };
    platform::FFmpegAnswers answers;
    answers.OnProgress = [park](const std::string& text) { park(text); };
    // Success comes as a bare path, so it is wrapped in the marker and the output line that
    // GetCallbackType and GetReturnMessage look for.
    answers.OnSuccess = [park](const std::string& path) {
        park(std::string(kFinishMarker) + " Output file #0 (" + path + "):");
    };
    answers.OnFailure = [park](const std::string& text) { park(std::string(kErrorMarker) + " " + text); };
    answers.OnFinish = [weak] {
        if (auto inbox = weak.lock()) {
            std::lock_guard lock(inbox->mutex);
            inbox->running = false;
        }
    };
    runner.SendFFMpegCommand(commands, resFilePath, std::move(answers));
}

bool BackgroundWorkerData::IsRunning() const {
    std::lock_guard lock(inbox_->mutex);
    return inbox_->running;
}

bool BackgroundWorkerData::UpdateCallbacks() {
    std::deque<std::string> messages;
    {
        std::lock_guard lock(inbox_->mutex);
        // Taking the whole batch at once keeps the lock short and lets the callbacks run without
        // it; messages that arrive meanwhile wait for the next call.
        messages.swap(inbox_->messages);
    }
    bool finished = false;
    for (const std::string& message : messages) {
        const std::string text = GetReturnMessage(message, resFilePath);
        switch (GetCallbackType(message)) {
            case CallbackType::Success:
                if (successCallback) successCallback(text);
                finished = true;
                break;
            case CallbackType::Error:
                if (errorCallback) errorCallback(text);
                finished = true;
                break;
            case CallbackType::Progress:
                if (progressCallback) progressCallback(text);
                break;
        }
        // The general callback hears each delivered message, after the specific one.
        if (staticCallback) staticCallback(text);
        // Whatever follows the final message in this batch is discarded.
        if (finished) break;
    }
    return finished;
}

void BackgroundFFMPEGController::ExecuteCommands(std::vector<std::string> commands, std::string resultPath,
                                                 TextCallback onFinished, TextCallback onProgress,
                                                 TextCallback onFailure, TextCallback staticCallback) {
    auto job = std::make_unique<BackgroundWorkerData>();
    job->commands = std::move(commands);
    job->resFilePath = std::move(resultPath);
    job->successCallback = std::move(onFinished);
    job->progressCallback = std::move(onProgress);
    job->errorCallback = std::move(onFailure);
    job->staticCallback = std::move(staticCallback);
    StartRoutine(QueueLater(std::move(job)));
}

// The routine owns the job during the wait, so it is not yet counted by queued().
engine::Routine BackgroundFFMPEGController::QueueLater(std::unique_ptr<BackgroundWorkerData> job) {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    executionQueue.push_back(std::move(job));
    CheckQueue();
}

void BackgroundFFMPEGController::Update() { CheckQueue(); }

// The runner is made on first use and then shared by the jobs that follow.
platform::FFmpegRunner& BackgroundFFMPEGController::Runner() {
    if (!runner_) runner_ = std::make_unique<platform::FFmpegRunner>();
    return *runner_;
}

// One call can start a job and poll it at once. After a job finishes the next waits for another
// call, so at most one is started per call.
void BackgroundFFMPEGController::CheckQueue() {
    if (!currWorkingCommand && !executionQueue.empty()) {
        engine::Log::Info("\n\n\nBefore Queue Count " + std::to_string(executionQueue.size()) + "\n\n\n");
        currWorkingCommand = std::move(executionQueue.front());
        executionQueue.pop_front();
        engine::Log::Info("\n\n\nAfter Queue Count " + std::to_string(executionQueue.size()) + "\n\n\n");
        currWorkingCommand->StartProcessing(Runner());
    }
    if (!currWorkingCommand) return;
    const bool finished = currWorkingCommand->UpdateCallbacks();
    engine::Log::Info(std::string("\n\n\nIs Finished - ") + (finished ? "True" : "False") + "\n\n\n");
    if (!finished) return;
    engine::Log::Info("\n\n\nBEFORE Set currWorkingCommand to null!!!\n\n\n");
    // Released only after UpdateCallbacks has returned, since the callbacks it runs are stored in
    // the job.
    currWorkingCommand.reset();
    engine::Log::Info("\n\n\nAFTER Set currWorkingCommand to null!!!\n\n\n");
}

void BackgroundFFMPEGController::OnApplicationFocus(bool focused) {
    // Zero stands for no task, so losing focus twice in a row does not begin a second one.
    if (!focused && backgroundTask_ == 0) {
        backgroundTask_ = platform::BackgroundTasks::Begin();
    } else if (focused && backgroundTask_ != 0) {
        platform::BackgroundTasks::End(backgroundTask_);
        backgroundTask_ = 0;
    }
}

void BackgroundFFMPEGController::OnDestroy() {
    if (backgroundTask_ != 0) platform::BackgroundTasks::End(backgroundTask_);
    backgroundTask_ = 0;
    runner_.reset();  // ends a running command
    currWorkingCommand.reset();
    executionQueue.clear();
}

}  // namespace BackgroundFFMPEG
