/*
 * Holds the application's folders in one process-wide record behind a mutex. Configure does its
 * disk work before taking the lock and then sets its three paths together, so no reader meets a
 * half-made change to one path. Readers get copies, which stay valid when a path is set again. The
 * data path is stored as given, without checks.
 */
#include "engine/data/paths.h"

#include <mutex>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
struct Folders {
    std::mutex mutex;
    fs::path persistent;
    fs::path cache;
    fs::path streaming;
    fs::path data;
};
// Built on first use, so it is ready even for a call made during static initialisation.
Folders& TheFolders() {
    static Folders folders;
    return folders;
}

bool EnsureFolder(const char* what, const fs::path& path, std::string& error) {
    if (path.empty()) {
        error = std::string("Paths: the ") + what + " folder is empty";
        return false;
    }
    std::error_code ec;
    // A folder that already exists is no error. The test below catches a path that exists as
    // something else.
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path, ec)) {
        error = std::string("Paths: cannot create the ") + what + " folder '" + path.string() +
                "': " + (ec ? ec.message() : "not a folder");
        return false;
    }
    return true;
}
}  // namespace

bool Paths::Configure(fs::path persistent, fs::path cache, fs::path streaming, std::string* error) {
    std::string message;
    // Stops at the first failure, so the cache folder is not created when the persistent one
    // fails. The streaming folder need only be named, not exist.
    bool ok = EnsureFolder("persistent data", persistent, message) && EnsureFolder("cache", cache, message);
    if (ok && streaming.empty()) {
        message = "Paths: the streaming assets folder is empty";
        ok = false;
    }
    if (!ok) {
        Log::Error(message);
        if (error) *error = message;
        return false;
    }
    auto& f = TheFolders();
    std::lock_guard lock(f.mutex);
    f.persistent = std::move(persistent);
    f.cache = std::move(cache);
    f.streaming = std::move(streaming);
    return true;
}

fs::path Paths::persistentDataPath() {
    auto& f = TheFolders();
    std::lock_guard lock(f.mutex);
    return f.persistent;
}

fs::path Paths::temporaryCachePath() {
    auto& f = TheFolders();
    std::lock_guard lock(f.mutex);
    return f.cache;
}

fs::path Paths::streamingAssetsPath() {
    auto& f = TheFolders();
    std::lock_guard lock(f.mutex);
    return f.streaming;
}

void Paths::SetDataPath(fs::path path) {
    auto& f = TheFolders();
    std::lock_guard lock(f.mutex);
    f.data = std::move(path);
}

fs::path Paths::dataPath() {
    auto& f = TheFolders();
    std::lock_guard lock(f.mutex);
    return f.data;
}

}  // namespace engine
