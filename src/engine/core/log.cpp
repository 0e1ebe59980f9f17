/*
 * Sends each message to stderr, to one replaceable sink, or to both; the sink and the echo flag
 * are statics guarded by one mutex. Write copies both under the lock, then prints and calls the
 * sink after releasing it. LogFile appends the same formatted lines to a descriptor under its own
 * mutex. LogCapture installs itself as the sink and puts back the earlier sink and echo flag when
 * destroyed, so nested captures must end in reverse order of creation.
 */
#include "engine/core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/data/files.h"

namespace engine {
namespace {
std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
bool& Echo() {
    static bool echo = true;
    return echo;
}
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "";
}
}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    LogEntry entry{level, std::string(message)};
    Sink sink;
    bool echo;
    {
        std::lock_guard lock(LogMutex());
        sink = CurrentSink();
        // Without a sink the line goes to stderr even when echo is off.
        echo = Echo() || !sink;
    }
    if (echo) std::fprintf(stderr, "%s\n", FormatLogLine(entry).c_str());
    // Runs outside the lock, so a sink may itself log or call SetSink without deadlocking on the
    // non-recursive mutex.
    if (sink) sink(entry);
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(LogMutex());
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetEcho(bool echo) {
    std::lock_guard lock(LogMutex());
    Echo() = echo;
}

std::string FormatLogLine(const LogEntry& entry) {
    return std::string("[") + LevelName(entry.level) + "] " + entry.message;
}

LogFile::~LogFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool LogFile::Open(const std::filesystem::path& path, std::string* error) {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0 && error) *error = "cannot write the log '" + path.string() + "': " + std::strerror(errno);
    return fd_ >= 0;
}

void LogFile::Append(const LogEntry& entry) {
    // The newline is part of the same buffer and the write happens under the lock, so lines from
    // different threads do not mix.
    std::string line = FormatLogLine(entry) + "\n";
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) files::WriteAll(fd_, line.data(), line.size());
}

LogCapture::LogCapture() {
    {
        std::lock_guard lock(LogMutex());
        previousEcho_ = Echo();
        Echo() = false;
    }
    // SetSink takes the log mutex itself, which is why the block above releases it first.
    previous_ = Log::SetSink([this](const LogEntry& entry) {
        std::lock_guard lock(entriesMutex_);
        entries_.push_back(entry);
    });
}

LogCapture::~LogCapture() {
    Log::SetSink(std::move(previous_));
    Log::SetEcho(previousEcho_);
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(entriesMutex_);
    int count = 0;
    for (const auto& e : entries_)
        if (e.message.find(text) != std::string::npos) ++count;
    return count;
}

}  // namespace engine
