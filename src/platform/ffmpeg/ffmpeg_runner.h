#pragma once
// The Android-side ffmpeg runner: runs the ffmpeg executable on an argument array (never through a
// shell), one watcher thread per command, and answers each command on the main thread through the
// engine's main-thread queue. The runner adds its own safety arguments (no stdin, no banner, local
// file and pipe protocols only, progress on a pipe) around the caller's arguments, which it passes on
// otherwise unchanged; inputs and the output are limited to local files and pipes. A command that
// outlives its time limit is ended (SIGTERM, then SIGKILL after a grace period); destroying the
// runner ends its children and drops their pending answers.
//
// Each command runs in a process group of its own, ended as a whole when the command finishes, times
// out or is dropped, and when the application exits; ffmpeg is also killed when the application dies
// outright (the parent-death signal). What a killed command wrote at its result path, and a result
// whose answer is never delivered, is removed.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

using FFmpegCommandId = uint64_t;

// The answers of one command; each is optional and runs on the main thread, in this order:
// OnStart, OnProgress (any number), OnSuccess or OnFailure, OnFinish.
struct FFmpegAnswers {
    std::function<void()> OnStart;
    std::function<void(const std::string& text)> OnProgress;     // e.g. "frame=25 out_time=00:00:01.000000"
    std::function<void(const std::string& resultPath)> OnSuccess;
    std::function<void(const std::string& message)> OnFailure;   // last lines of stderr, or "timed out after N s"
    std::function<void()> OnFinish;
};

// Seconds below 0 or NaN are refused (the command fails at once); 1e9 s or more means no limit.
struct FFmpegCommandOptions {
    double timeLimitSeconds = 600;
    double terminateGraceSeconds = 2;  // between SIGTERM and SIGKILL once the limit is passed
    // The demuxer to force for each input, in the order of the "-i" arguments ("image2", "gif",
    // "mov", "matroska", ...); an empty entry, or no entry, lets ffmpeg probe that input.
    std::vector<std::string> inputFormats;
};

class FFmpegRunner {
public:
    FFmpegRunner();
    ~FFmpegRunner();  // ends running children and waits for them
    FFmpegRunner(const FFmpegRunner&) = delete;
    FFmpegRunner& operator=(const FFmpegRunner&) = delete;

    // The executable to run: a setting shared by all runners; empty (the default) means "ffmpeg"
    // found on PATH.
    static void SetExecutablePath(std::filesystem::path path);
    static std::filesystem::path executablePath();

    // Starts `arguments` (without the program name). Success means exit status 0 and, when
    // `resultPath` is not empty, a non-empty file there; OnSuccess then receives `resultPath`.
    FFmpegCommandId SendFFMpegCommand(std::vector<std::string> arguments, std::string resultPath,
                                      FFmpegAnswers answers, FFmpegCommandOptions options = {});

    // The full argument vector the runner executes for `arguments` (without the program name).
    static std::vector<std::string> FullArguments(const std::vector<std::string>& arguments,
                                                  const FFmpegCommandOptions& options);

    // True from the start of a command until its last answer (OnFinish) has been delivered.
    bool IsRunning(FFmpegCommandId id) const;
    size_t runningCount() const;

    // Internal: one running command, and the state its queued answers share with the runner.
    struct Command;
    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    FFmpegCommandId nextId_ = 1;
    std::map<FFmpegCommandId, std::unique_ptr<Command>> commands_;
    void ReapFinished();
};

}  // namespace platform
