#pragma once
// Scratch folders for tests and benchmarks: "ostrel-<tag>-<pid>-<n>" under the temporary directory.
// Each is removed for its maker: at the end of the test that made it, passed or failed, when the
// test listener of temp_folder_listener.h is installed; otherwise when the process exits. The first
// folder a process makes sweeps away the folders left by earlier processes that are gone.

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

namespace temp_folder_detail {

namespace fs = std::filesystem;

// The owner's process id in "ostrel-<tag>-<pid>-<n>" or "ostrel-<tag>-<pid>", or 0.
inline long OwnerOf(std::string_view name) {
    constexpr std::string_view prefix = "ostrel-";
    if (name.substr(0, prefix.size()) != prefix) return 0;
    auto number = [](std::string_view s, long& out) {
        if (s.empty()) return false;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && end == s.data() + s.size();
    };
    const auto last = name.rfind('-');
    if (last == std::string_view::npos || last < prefix.size()) return 0;
    long tail = 0, before = 0;
    if (!number(name.substr(last + 1), tail)) return 0;
    const auto prev = name.rfind('-', last - 1);
    if (prev >= prefix.size() && number(name.substr(prev + 1, last - prev - 1), before)) return before;
    return tail;
}

inline bool ProcessGone(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

inline void SweepStale() {
    std::error_code ec;
    for (fs::directory_iterator it(fs::temp_directory_path(ec), ec), end; !ec && it != end; it.increment(ec)) {
        const long pid = OwnerOf(it->path().filename().string());
        std::error_code ignored;
        if (pid != ::getpid() && ProcessGone(pid)) fs::remove_all(it->path(), ignored);
    }
}

inline void RemoveEach(std::vector<fs::path>& folders) {
    for (const auto& folder : folders) {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    folders.clear();
}

// The folders still to remove: those made during the running test, and the rest.
class Registry {
public:
    static Registry& Get() {
        static Registry* registry = [] {
            SweepStale();
            std::atexit([] { Get().RemoveAll(); });
            return new Registry;  // reachable until exit, used by the exit handler
        }();
        return *registry;
    }

    void Add(fs::path folder) {
        std::lock_guard lock(mutex_);
        (inTest_ ? test_ : rest_).push_back(std::move(folder));
    }
    void TestStarted() {
        std::lock_guard lock(mutex_);
        inTest_ = true;
    }
    void TestEnded() {
        std::lock_guard lock(mutex_);
        inTest_ = false;
        RemoveEach(test_);
    }
    void SuiteEnded() {
        std::lock_guard lock(mutex_);
        RemoveEach(rest_);
    }
    void RemoveAll() {
        std::lock_guard lock(mutex_);
        RemoveEach(test_);
        RemoveEach(rest_);
    }

private:
    std::mutex mutex_;
    bool inTest_ = false;
    std::vector<fs::path> test_, rest_;
};

}  // namespace temp_folder_detail

// A new empty folder "ostrel-<tag>-<pid>-<n>", removed for its maker as above.
inline std::filesystem::path MakeTempFolder(const std::string& tag) {
    namespace fs = std::filesystem;
    static std::atomic<int> counter{0};
    auto& registry = temp_folder_detail::Registry::Get();
    auto folder = fs::temp_directory_path() /
                  ("ostrel-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(folder);
    fs::create_directories(folder);
    registry.Add(folder);
    return folder;
}

}  // namespace testing_support
