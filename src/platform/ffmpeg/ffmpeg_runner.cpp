#include "platform/ffmpeg/ffmpeg_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <set>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"

extern char** environ;

namespace platform {
namespace {

std::mutex gExecutableMutex;
std::filesystem::path gExecutable;

std::filesystem::path ResolveExecutable() {
    std::filesystem::path configured = FFmpegRunner::executablePath();
    if (!configured.empty()) return configured;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = std::min(dirs.find(':', start), dirs.size());
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            std::filesystem::path candidate = std::filesystem::path(dir) / "ffmpeg";
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

std::string SecondsText(double seconds) {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << seconds;
    return s.str();
}

// The last `maxLines` non-empty lines of `text`.
std::string LastLines(const std::string& text, size_t maxLines) {
    std::deque<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        lines.push_back(line);
        if (lines.size() > maxLines) lines.pop_front();
    }
    std::string out;
    for (const auto& l : lines) out += (out.empty() ? "" : "\n") + l;
    return out;
}

bool NonEmptyFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

}  // namespace

// State shared between the runner and the answers it has queued on the main thread.
struct FFmpegRunner::Shared {
    std::mutex mutex;
    bool alive = true;
    std::set<FFmpegCommandId> active;  // started, last answer not yet delivered
};

struct FFmpegRunner::Command {
    FFmpegCommandId id = 0;
    std::thread thread;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> threadDone{false};

    ~Command() {
        if (wakeRead >= 0) ::close(wakeRead);
        if (wakeWrite >= 0) ::close(wakeWrite);
    }
};

namespace {

struct RunRequest {
    std::vector<std::string> argv;  // full, program first
    std::string resultPath;
    FFmpegCommandOptions options;
    std::shared_ptr<FFmpegAnswers> answers;
};

// Hands one answer to the main thread; dropped once the runner is gone. `last` ends the command.
void Post(const std::shared_ptr<FFmpegRunner::Shared>& shared, FFmpegCommandId id, std::function<void()> answer,
          bool last = false) {
    engine::MainThreadQueue::Post([shared, id, answer = std::move(answer), last] {
        {
            std::lock_guard lock(shared->mutex);
            if (!shared->alive) return;
            if (last) shared->active.erase(id);
        }
        if (answer) answer();
    });
}

// Runs on the command's own thread: spawns ffmpeg, reads its progress and errors, enforces the time
// limit, reaps the child and queues the answers.
void RunCommand(std::shared_ptr<FFmpegRunner::Shared> shared, FFmpegRunner::Command* command, RunRequest request) {
    const FFmpegCommandId id = command->id;
    auto answers = request.answers;
    auto fail = [&](std::string message) {
        Post(shared, id, [answers, message] {
            if (answers->OnFailure) answers->OnFailure(message);
        });
        Post(shared, id, [answers] {
            if (answers->OnFinish) answers->OnFinish();
        }, true);
    };

    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            if (fd >= 0) ::close(fd);
        fail(std::string("could not start ffmpeg: ") + std::strerror(errno));
        command->threadDone = true;
        return;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::vector<char*> argv;
    for (auto& a : request.argv) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = ::posix_spawn(&pid, request.argv[0].c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawned != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        fail("could not start " + request.argv[0] + ": " + std::strerror(spawned));
        command->threadDone = true;
        return;
    }
    Post(shared, id, [answers] {
        if (answers->OnStart) answers->OnStart();
    });

    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const auto deadline = started + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(request.options.timeLimitSeconds));
    Clock::time_point killAt{};
    bool timedOut = false;
    bool cancelled = false;

    std::string errText, outLine, frame, outTime;
    int outFd = outPipe[0], errFd = errPipe[0];
    int status = 0;
    bool reaped = false;
    bool exited = false;
    char buffer[4096];

    while (!(reaped && outFd < 0 && errFd < 0)) {
        auto now = Clock::now();
        if (!exited && !timedOut && !cancelled && now >= deadline) {
            timedOut = true;
            ::kill(-pid, SIGTERM);
            killAt = now + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(request.options.terminateGraceSeconds));
        }
        if (!exited && timedOut && now >= killAt) ::kill(-pid, SIGKILL);

        pollfd fds[3];
        nfds_t count = 0;
        fds[count++] = {command->wakeRead, POLLIN, 0};
        if (outFd >= 0) fds[count++] = {outFd, POLLIN, 0};
        if (errFd >= 0) fds[count++] = {errFd, POLLIN, 0};
        int waitMs = 50;
        if (!timedOut) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
            if (left < waitMs) waitMs = static_cast<int>(std::max<long long>(left, 0));
        }
        if (outFd < 0 && errFd < 0) waitMs = std::min(waitMs, 10);
        if (exited) waitMs = 0;
        int ready = ::poll(fds, count, waitMs);
        if (ready < 0 && errno != EINTR) break;

        if (!exited && !cancelled && command->cancelled.load()) {
            cancelled = true;
            ::kill(-pid, SIGKILL);
        }
        for (nfds_t i = 1; i < count; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                ::close(fds[i].fd);
                (fds[i].fd == outFd ? outFd : errFd) = -1;
                continue;
            }
            if (fds[i].fd == errFd) {
                errText.append(buffer, static_cast<size_t>(n));
                if (errText.size() > 16384) errText.erase(0, errText.size() - 8192);
                continue;
            }
            // Progress: blocks of key=value lines, each closed by "progress=continue|end".
            for (ssize_t k = 0; k < n; ++k) {
                if (buffer[k] != '\n') {
                    if (outLine.size() < 1024) outLine += buffer[k];
                    continue;
                }
                auto eq = outLine.find('=');
                if (eq != std::string::npos) {
                    std::string key = outLine.substr(0, eq), value = outLine.substr(eq + 1);
                    if (key == "frame") frame = value;
                    else if (key == "out_time") outTime = value;
                    else if (key == "progress" && !cancelled) {
                        std::string text = "frame=" + frame + " out_time=" + outTime;
                        Post(shared, id, [answers, text] {
                            if (answers->OnProgress) answers->OnProgress(text);
                        });
                    }
                }
                outLine.clear();
            }
        }
        // Once the child has gone, read what is left in the pipes and stop: a descendant that
        // kept them open must not hold the answer back.
        if (exited && ready <= 0) break;
        if (!exited) {
            pid_t r = ::waitpid(pid, &status, WNOHANG);
            if (r == pid || (r < 0 && errno == ECHILD)) exited = reaped = true;
        }
    }
    if (outFd >= 0) ::close(outFd);
    if (errFd >= 0) ::close(errFd);
    if (!reaped) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }

    if (!cancelled) {
        if (timedOut) {
            fail("timed out after " + SecondsText(request.options.timeLimitSeconds) + " s");
        } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            if (request.resultPath.empty() || NonEmptyFile(request.resultPath)) {
                std::string result = request.resultPath;
                Post(shared, id, [answers, result] {
                    if (answers->OnSuccess) answers->OnSuccess(result);
                });
                Post(shared, id, [answers] {
                    if (answers->OnFinish) answers->OnFinish();
                }, true);
            } else {
                fail("ffmpeg finished without writing the result " + request.resultPath);
            }
        } else {
            std::string how = WIFEXITED(status) ? "ffmpeg failed with exit code " + std::to_string(WEXITSTATUS(status))
                                                : "ffmpeg was ended by signal " + std::to_string(WTERMSIG(status));
            std::string tail = LastLines(errText, 8);
            fail(tail.empty() ? how : how + ": " + tail);
        }
    }
    command->threadDone = true;
}

}  // namespace

void FFmpegRunner::SetExecutablePath(std::filesystem::path path) {
    std::lock_guard lock(gExecutableMutex);
    gExecutable = std::move(path);
}

std::filesystem::path FFmpegRunner::executablePath() {
    std::lock_guard lock(gExecutableMutex);
    return gExecutable;
}

FFmpegRunner::FFmpegRunner() : shared_(std::make_shared<Shared>()) {}

FFmpegRunner::~FFmpegRunner() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->alive = false;
        shared_->active.clear();
    }
    for (auto& [id, command] : commands_) {
        command->cancelled = true;
        char c = 1;
        [[maybe_unused]] ssize_t n = ::write(command->wakeWrite, &c, 1);
    }
    for (auto& [id, command] : commands_)
        if (command->thread.joinable()) command->thread.join();
}

std::vector<std::string> FFmpegRunner::FullArguments(const std::vector<std::string>& arguments,
                                                     const FFmpegCommandOptions& options) {
    std::vector<std::string> full{"-nostdin", "-hide_banner", "-nostats", "-loglevel", "error", "-progress", "pipe:1"};
    size_t input = 0;
    for (const auto& a : arguments) {
        if (a == "-i") {
            full.insert(full.end(), {"-protocol_whitelist", "file,pipe"});
            const std::string format = input < options.inputFormats.size() ? options.inputFormats[input] : "";
            if (!format.empty()) {
                full.insert(full.end(), {"-f", format});
                // A file name is a file name, never a pattern of several.
                if (format == "image2") full.insert(full.end(), {"-pattern_type", "none"});
            }
            ++input;
        }
        full.push_back(a);
    }
    return full;
}

FFmpegCommandId FFmpegRunner::SendFFMpegCommand(std::vector<std::string> arguments, std::string resultPath,
                                                FFmpegAnswers answers, FFmpegCommandOptions options) {
    ReapFinished();
    const FFmpegCommandId id = nextId_++;
    auto shared = shared_;
    auto sharedAnswers = std::make_shared<FFmpegAnswers>(std::move(answers));
    {
        std::lock_guard lock(shared->mutex);
        shared->active.insert(id);
    }

    std::filesystem::path program = ResolveExecutable();
    auto command = std::make_unique<Command>();
    command->id = id;
    int wake[2];
    if (program.empty() || ::pipe2(wake, O_CLOEXEC) != 0) {
        std::string message = program.empty() ? "the ffmpeg executable was not found"
                                              : std::string("could not start ffmpeg: ") + std::strerror(errno);
        engine::Log::Error("[FFmpegRunner] " + message);
        Post(shared, id, [sharedAnswers, message] {
            if (sharedAnswers->OnFailure) sharedAnswers->OnFailure(message);
        });
        Post(shared, id, [sharedAnswers] {
            if (sharedAnswers->OnFinish) sharedAnswers->OnFinish();
        }, true);
        return id;
    }
    command->wakeRead = wake[0];
    command->wakeWrite = wake[1];

    RunRequest request;
    request.argv.push_back(program.string());
    for (auto& a : FullArguments(arguments, options)) request.argv.push_back(std::move(a));
    request.resultPath = std::move(resultPath);
    request.options = std::move(options);
    request.answers = sharedAnswers;

    Command* raw = command.get();
    command->thread = std::thread(RunCommand, shared, raw, std::move(request));
    commands_.emplace(id, std::move(command));
    return id;
}

bool FFmpegRunner::IsRunning(FFmpegCommandId id) const {
    std::lock_guard lock(shared_->mutex);
    return shared_->active.count(id) != 0;
}

size_t FFmpegRunner::runningCount() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->active.size();
}

void FFmpegRunner::ReapFinished() {
    for (auto it = commands_.begin(); it != commands_.end();) {
        if (it->second->threadDone.load()) {
            if (it->second->thread.joinable()) it->second->thread.join();
            it = commands_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
