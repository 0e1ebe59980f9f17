#include "platform/android/received_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/core/guid.h"
#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/net/web_form.h"

namespace platform::android {
namespace {
namespace fs = std::filesystem;

std::mutex gRootMutex;
fs::path gRoot;

struct Limits {
    int64_t maxBytes = ReceivedFiles::kDefaultMaxBytes;
};
engine::PerRun<Limits> limits;

std::optional<std::string> Refuse(std::string reason, std::string* why) {
    engine::Log::Warning("received file refused: " + reason);
    if (why) *why = std::move(reason);
    return std::nullopt;
}

std::string LowerExtension(const fs::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

bool AllowedExtension(const std::string& ext) {
    return std::find(std::begin(ReceivedFiles::kExtensions), std::end(ReceivedFiles::kExtensions), ext) !=
           std::end(ReceivedFiles::kExtensions);
}

// True when no component from `root` down to `path` is a link.
bool NoLinksBelow(const fs::path& root, const fs::path& path) {
    fs::path walk = root;
    std::error_code ec;
    if (fs::is_symlink(walk, ec)) return false;
    for (const auto& part : path.lexically_relative(root)) {
        walk /= part;
        if (fs::is_symlink(walk, ec)) return false;
    }
    return true;
}

// Reads a regular file without following a final link and without blocking on a special file.
std::optional<std::vector<uint8_t>> ReadRegular(const fs::path& path, int64_t maxBytes, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = "cannot open " + path.string() + " (missing or a link)";
        return std::nullopt;
    }
    struct stat info {};
    std::vector<uint8_t> bytes;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = path.string() + " is not a regular file";
    } else if (info.st_size > maxBytes) {
        reason = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        if (got != bytes.size()) reason = "cannot read " + path.string();
    }
    ::close(fd);
    if (!reason.empty()) return std::nullopt;
    return bytes;
}

std::optional<std::string> CopyIn(const fs::path& path, std::string* why) {
    const std::string ext = LowerExtension(path);
    if (!AllowedExtension(ext)) return Refuse("the extension \"" + ext + "\" is not one the application opens", why);
    std::string reason;
    auto bytes = ReadRegular(path, limits->maxBytes, reason);
    if (!bytes) return Refuse(reason, why);
    const fs::path folder = engine::Paths::temporaryCachePath() / "received";
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path copy = folder / (engine::NewGuid() + ext);
    if (!engine::files::WriteFileAtomic(copy, *bytes, &reason)) return Refuse(reason, why);
    return copy.string();
}

}  // namespace

void ReceivedFiles::SetSharedRoot(fs::path root) {
    std::lock_guard lock(gRootMutex);
    gRoot = std::move(root);
}

fs::path ReceivedFiles::sharedRoot() {
    {
        std::lock_guard lock(gRootMutex);
        if (!gRoot.empty()) return gRoot;
    }
    const fs::path persistent = engine::Paths::persistentDataPath();
    return persistent.empty() ? fs::path() : persistent.parent_path() / "shared";
}

void ReceivedFiles::SetMaxBytes(int64_t bytes) { limits->maxBytes = std::max<int64_t>(bytes, 0); }

// A file URI names a file in the device's shared storage or in the camera screen's hand-over
// folder (what the phone's camera answers with); nothing else of the device, nor of the application.
static bool InFileUriPlace(const fs::path& path) {
    for (const fs::path& root : {ReceivedFiles::sharedRoot(), engine::Paths::temporaryCachePath() / "camera"}) {
        if (root.empty()) continue;
        const fs::path base = root.lexically_normal();
        const fs::path rel = path.lexically_relative(base);
        if (rel.empty() || rel == "." || *rel.begin() == "..") continue;
        if (NoLinksBelow(base, path)) return true;
    }
    return false;
}

std::optional<std::string> ReceivedFiles::Receive(const std::string& uri, std::string* why) {
    if (uri.find('\0') != std::string::npos) return Refuse("the URI holds a NUL", why);
    if (uri.starts_with("file://")) {
        const fs::path path = fs::path(engine::UnEscapeURL(uri.substr(7))).lexically_normal();
        if (!path.is_absolute()) return Refuse("a file URI must name an absolute path", why);
        if (path.string().find('\0') != std::string::npos) return Refuse("the path holds a NUL", why);
        if (!InFileUriPlace(path)) return Refuse(path.string() + " is outside the shared storage", why);
        return CopyIn(path, why);
    }
    if (uri.starts_with("content://")) {
        const std::string rest = uri.substr(10);
        const size_t slash = rest.find('/');
        if (slash == 0 || slash == std::string::npos) return Refuse("a content URI needs an authority and a path", why);
        const fs::path root = sharedRoot();
        if (root.empty()) return Refuse("no shared folder is configured", why);
        auto path = engine::files::JoinUnder(root, engine::UnEscapeURL(rest.substr(slash + 1)));
        if (!path || *path == root) return Refuse("the content path leaves the shared folder", why);
        if (!NoLinksBelow(root, *path)) return Refuse(path->string() + " passes through a link", why);
        return CopyIn(*path, why);
    }
    return Refuse("only file and content URIs are opened", why);
}

std::optional<std::string> ReceivedFiles::ReceivePath(const fs::path& path, std::string* why) {
    if (!path.is_absolute()) return Refuse("a picked file must have an absolute path", why);
    return CopyIn(path.lexically_normal(), why);
}

}  // namespace platform::android
