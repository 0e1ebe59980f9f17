#pragma once
// The platform log: plain messages with a level, to stderr by default or to a capturing sink.

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Replaces the sink; returns the previous one. An empty sink restores stderr.
    static Sink SetSink(Sink sink);
    // Echo to stderr as well as the sink (off while a capture runs, on otherwise).
    static void SetEcho(bool echo);
};

// "[level] message", as the log prints it.
std::string FormatLogLine(const LogEntry& entry);

// A log file written line by line as entries come (thread-safe), so it is complete whenever the
// process ends. Open truncates it.
class LogFile {
public:
    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool Open(const std::filesystem::path& path, std::string* error = nullptr);
    void Append(const LogEntry& entry);

private:
    std::mutex mutex_;
    int fd_ = -1;
};

// Captures every log line while alive; restores the previous sink when destroyed.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Read from the main thread once the writers are done.
    const std::vector<LogEntry>& entries() const { return entries_; }
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { entries_.clear(); }

private:
    mutable std::mutex entriesMutex_;
    std::vector<LogEntry> entries_;
    Log::Sink previous_;
    bool previousEcho_ = true;
};

}  // namespace engine
