#include "platform/ffmpeg/ffmpeg_runner.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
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

// What was at a path before a command ran, to tell whether the command wrote it.
struct FileStamp {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileStamp Of(const std::string& path) {
        FileStamp f;
        struct stat st {};
        if (path.empty() || ::stat(path.c_str(), &st) != 0) return f;
        f.exists = true;
        f.inode = st.st_ino;
        f.size = st.st_size;
        f.modified = st.st_mtim;
        return f;
    }
    bool operator==(const FileStamp& o) const {
        return exists == o.exists && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

// Removes what a command wrote at `path` (a partial file of a killed run, or a result nobody
// receives); a file the command did not touch stays.
void RemoveIfWritten(const std::string& path, const FileStamp& before) {
    if (path.empty()) return;
    const FileStamp now = FileStamp::Of(path);
    if (now.exists && !(now == before)) ::unlink(path.c_str());
}

// The process groups of running commands, ended when the application exits without its runners
// having been destroyed. Never freed: at-exit handlers may run after static destructors.
struct LiveGroups {
    std::mutex mutex;
    std::set<pid_t> groups;
};
LiveGroups& Groups() {
    static auto* groups = new LiveGroups;
    return *groups;
}
void EndLiveGroups() {
    auto& g = Groups();
    std::lock_guard lock(g.mutex);
    for (pid_t group : g.groups) ::kill(-group, SIGKILL);
}
void AddGroup(pid_t group) {
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(EndLiveGroups); });
    auto& g = Groups();
    std::lock_guard lock(g.mutex);
    g.groups.insert(group);
}
// Before the leader is reaped, so its id cannot have been reused.
void EndGroup(pid_t group) {
    ::kill(-group, SIGKILL);
    auto& g = Groups();
    std::lock_guard lock(g.mutex);
    g.groups.erase(group);
}

// Starts `args` (program first) in a process group of its own: stdin from /dev/null, stdout and
// stderr on the given pipes, no other descriptors, default signals. The child gets SIGKILL when the
// thread that started it ends (PR_SET_PDEATHSIG), so an application killed outright takes its
// ffmpeg with it. Returns 0 or the errno of the failed fork or exec.
int SpawnInOwnGroup(const std::vector<std::string>& args, int outFd, int errFd, pid_t* pid) {
    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull < 0) return errno;
    int report[2];  // the exec's errno, or end of file once exec succeeded
    if (::pipe2(report, O_CLOEXEC) != 0) {
        int e = errno;
        ::close(devNull);
        return e;
    }
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);  // the application died before the line above
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::sigaction(sig, &dfl, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (::dup2(devNull, 0) < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0) {
            int e = errno;
            [[maybe_unused]] ssize_t n = ::write(report[1], &e, sizeof e);
            ::_exit(127);
        }
        // The rest close on exec; the report pipe tells the parent whether exec happened.
        ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
        ::execve(argv[0], argv.data(), environ);
        int e = errno;
        [[maybe_unused]] ssize_t n = ::write(report[1], &e, sizeof e);
        ::_exit(127);
    }
    const int forkError = child < 0 ? errno : 0;
    ::close(devNull);
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        return forkError;
    }
    ::setpgid(child, child);  // also here, so the group exists before anyone signals it
    AddGroup(child);
    int execError = 0;
    ssize_t n;
    while ((n = ::read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (n > 0) {
        EndGroup(child);
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return execError;
    }
    *pid = child;
    return 0;
}

// Seconds from the options as a point in time; at or beyond kNoLimitSeconds, never.
using Clock = std::chrono::steady_clock;
constexpr double kNoLimitSeconds = 1e9;
Clock::time_point After(Clock::time_point from, double seconds) {
    if (seconds >= kNoLimitSeconds) return Clock::time_point::max();
    return from + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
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

// A written result on its way to the main thread; removed if the answer is dropped.
struct UndeliveredResult {
    std::string path;
    FileStamp before;
    bool delivered = false;
    UndeliveredResult(std::string p, FileStamp b) : path(std::move(p)), before(b) {}
    ~UndeliveredResult() {
        if (!delivered) RemoveIfWritten(path, before);
    }
};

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

    const FileStamp resultBefore = FileStamp::Of(request.resultPath);
    pid_t pid = 0;
    int spawned = SpawnInOwnGroup(request.argv, outPipe[1], errPipe[1], &pid);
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

    // Readable once the child has ended, so its end wakes the loop at once (even while a descendant
    // holds the pipes open); without one (an older kernel) the loop looks again at short intervals.
    const int exitFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));

    const auto deadline = After(Clock::now(), request.options.timeLimitSeconds);
    Clock::time_point killAt{};
    bool timedOut = false;
    bool cancelled = false;

    std::string errText, outLine, frame, outTime;
    int outFd = outPipe[0], errFd = errPipe[0];
    int status = 0;
    bool exited = false;  // the child has ended; it is reaped once its group is ended
    char buffer[4096];

    while (!(exited && outFd < 0 && errFd < 0)) {
        auto now = Clock::now();
        if (!exited && !timedOut && !cancelled && now >= deadline) {
            timedOut = true;
            ::kill(-pid, SIGTERM);
            killAt = After(now, request.options.terminateGraceSeconds);
        }
        if (!exited && timedOut && now >= killAt) ::kill(-pid, SIGKILL);

        pollfd fds[4];
        nfds_t count = 0;
        fds[count++] = {command->wakeRead, POLLIN, 0};
        if (outFd >= 0) fds[count++] = {outFd, POLLIN, 0};
        if (errFd >= 0) fds[count++] = {errFd, POLLIN, 0};
        const nfds_t pipes = count;
        if (exitFd >= 0 && !exited) fds[count++] = {exitFd, POLLIN, 0};
        int waitMs = 50;
        if (!timedOut) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
            if (left < waitMs) waitMs = static_cast<int>(std::max<long long>(left, 0));
        }
        if (outFd < 0 && errFd < 0 && exitFd < 0) waitMs = std::min(waitMs, 10);
        if (exited) waitMs = 0;
        int ready = ::poll(fds, count, waitMs);
        if (ready < 0 && errno != EINTR) break;

        if (!exited && !cancelled && command->cancelled.load()) {
            cancelled = true;
            ::kill(-pid, SIGKILL);
        }
        for (nfds_t i = 1; i < pipes; ++i) {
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
            siginfo_t info{};
            if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == pid)
                exited = true;
        }
    }
    if (outFd >= 0) ::close(outFd);
    if (errFd >= 0) ::close(errFd);
    if (exitFd >= 0) ::close(exitFd);
    // Whatever the child left running in its group (holding the pipes or not) ends with it.
    EndGroup(pid);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (cancelled || timedOut) RemoveIfWritten(request.resultPath, resultBefore);

    if (!cancelled) {
        if (timedOut) {
            fail("timed out after " + SecondsText(request.options.timeLimitSeconds) + " s");
        } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            if (request.resultPath.empty() || NonEmptyFile(request.resultPath)) {
                // Removed unless it reaches the caller (the runner may be gone before it would).
                auto result = std::make_shared<UndeliveredResult>(request.resultPath, resultBefore);
                Post(shared, id, [answers, result] {
                    result->delivered = true;
                    if (answers->OnSuccess) answers->OnSuccess(result->path);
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
    // The output (the last argument) is limited the same way: a path that reads as a URL is refused.
    if (!arguments.empty()) {
        const std::string& last = arguments.back();
        const bool isOutput = (last == "-" || last.rfind('-', 0) != 0) &&
                              (arguments.size() < 2 || arguments[arguments.size() - 2] != "-i");
        if (isOutput) full.insert(full.end() - 1, {"-protocol_whitelist", "file,pipe"});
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
    const auto badLimit = [](double seconds) { return std::isnan(seconds) || seconds < 0; };
    const bool limitsOk = !badLimit(options.timeLimitSeconds) && !badLimit(options.terminateGraceSeconds);
    int wake[2];
    if (!limitsOk || program.empty() || ::pipe2(wake, O_CLOEXEC) != 0) {
        std::string message = !limitsOk ? "the time limit " + SecondsText(options.timeLimitSeconds) +
                                              " s or grace period " + SecondsText(options.terminateGraceSeconds) +
                                              " s is not a number of seconds of at least 0"
                              : program.empty() ? "the ffmpeg executable was not found"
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
