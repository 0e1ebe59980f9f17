#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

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
        echo = Echo() || !sink;
    }
    if (echo) std::fprintf(stderr, "[%s] %s\n", LevelName(level), entry.message.c_str());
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

LogCapture::LogCapture() {
    {
        std::lock_guard lock(LogMutex());
        previousEcho_ = Echo();
        Echo() = false;
    }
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
