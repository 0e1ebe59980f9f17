/*
 * Turns a URI or a local path into a private copy whose path the application can open. Receive
 * decodes and normalises the address, checks that it lies in a permitted place, and hands it to
 * CopyIn; ReceivePath joins at that last step. CopyIn checks the extension and has CopyRegular
 * stream the bytes under a temporary name before renaming. Refusals go through Refuse, which logs
 * and reports the reason. The shared root is guarded by a mutex, the size limit belongs to the
 * run, and the two removal methods clear the copies later.
 */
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

// Guards gRoot, which is process-wide and so outlives a run, unlike the limits below.
std::mutex gRootMutex;
fs::path gRoot;

struct Limits {
    int64_t maxBytes = ReceivedFiles::kDefaultMaxBytes;
};
engine::PerRun<Limits> limits;

// Returns the empty result so that a caller can refuse in one statement. `why` may be null; the
// log line is written either way, before the reason is moved out.
std::optional<std::string> Refuse(std::string reason, std::string* why) {
    engine::Log::Warning("received file refused: " + reason);
    if (why) *why = std::move(reason);
    return std::nullopt;
}

std::string LowerExtension(const fs::path& path) {
    std::string ext = path.extension().string();
    // The character goes in as unsigned because tolower is undefined for negative values other
    // than EOF. "A.B.JPG" gives ".jpg"; a name without an extension gives "", which the allow-list
    // doesn't hold.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

bool AllowedExtension(const std::string& ext) {
    return std::find(std::begin(ReceivedFiles::kExtensions), std::end(ReceivedFiles::kExtensions), ext) !=
           std::end(ReceivedFiles::kExtensions);
}

// True when no component from `root` down to `path` is a link.
bool NoLinksBelow(const fs::path& root, const fs::path& path) {
    // `path` must lie under `root`, since the walk rebuilds it from the relative part. The root
    // itself is tested, the folders above it are not.
    fs::path walk = root;
    std::error_code ec;
    if (fs::is_symlink(walk, ec)) return false;
    for (const auto& part : path.lexically_relative(root)) {
        walk /= part;
        // A component that doesn't exist is not reported as a link here; opening the file fails
        // later instead.
        if (fs::is_symlink(walk, ec)) return false;
    }
    return true;
}

constexpr size_t kChunk = 1 << 20;
constexpr const char* kPartSuffix = ".part";

// Closes a descriptor when it goes out of scope.
struct Fd {
    // -1 means nothing to close. An Fd must not be copied, or both copies would close the same
    // descriptor.
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Copies a regular file into `target` piece by piece, without following a final link and without
// blocking on a special file; a file that grows past maxBytes on the way is refused too.
bool CopyRegular(const fs::path& path, const fs::path& target, int64_t maxBytes, std::string& reason) {
    Fd in{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (in.fd < 0) {
        reason = "cannot open " + path.string() + " (missing or a link)";
        return false;
    }
    struct stat info {};
    // Asks the open descriptor rather than the path, so the type and size belong to the very file
    // that is read, even if the path is replaced meanwhile.
    if (::fstat(in.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = path.string() + " is not a regular file";
        return false;
    }
    const std::string tooLarge = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
    if (info.st_size > maxBytes) {
        reason = tooLarge;
        return false;
    }
    // O_EXCL makes the open fail if the name already exists, even as a link, so nothing is
    // overwritten. Mode 0600 gives access to the owner alone.
    Fd out{::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
    if (out.fd < 0) {
        reason = "cannot write " + target.string();
        return false;
    }
    std::vector<char> buffer(kChunk);
    int64_t total = 0;
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            reason = "cannot read " + path.string();
            return false;
        }
        total += n;
        // Tested before the piece is written, so the target doesn't exceed the cap. A file of
        // exactly maxBytes passes.
        if (total > maxBytes) {
            reason = tooLarge;
            return false;
        }
        // write may take fewer bytes than offered, so the rest is offered again from where it
        // stopped.
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(out.fd, buffer.data() + written, static_cast<size_t>(n - written));
            if (w <= 0) {
                reason = "cannot write " + target.string();
                return false;
            }
            written += w;
        }
    }
    // Flushes the contents before the caller renames the file, so the final name isn't given to
    // data that failed to reach storage.
    if (::fsync(out.fd) != 0) {
        reason = "cannot write " + target.string();
        return false;
    }
    return true;
}

std::optional<std::string> CopyIn(const fs::path& path, std::string* why) {
    const std::string ext = LowerExtension(path);
    if (!AllowedExtension(ext)) return Refuse("the extension \"" + ext + "\" is not one the application opens", why);
    const fs::path folder = ReceivedFiles::folder();
    std::error_code ec;
    // A failure here isn't reported by itself; it surfaces when CopyRegular cannot create its
    // target.
    fs::create_directories(folder, ec);
    // Only the extension survives from the source name, so equal names from different senders
    // don't collide.
    const fs::path copy = folder / (engine::NewGuid() + ext);
    const fs::path part = copy.string() + kPartSuffix;
    std::string reason;
    if (!CopyRegular(path, part, limits->maxBytes, reason)) {
        // CopyRegular can fail halfway and leaves its partial file to be removed here.
        fs::remove(part, ec);
        return Refuse(reason, why);
    }
    // Both names are in the same folder, so the rename replaces no data piecemeal: a reader finds
    // the whole copy or none.
    fs::rename(part, copy, ec);
    if (ec) {
        fs::remove(part, ec);
        return Refuse("cannot move the copy into place: " + ec.message(), why);
    }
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
    // With no root set, persistent data in "/data/app/files" gives "/data/app/shared". The result
    // is empty when the persistent path is empty too, and callers must check for that.
    return persistent.empty() ? fs::path() : persistent.parent_path() / "shared";
}

// A negative limit becomes 0, which admits empty files only.
void ReceivedFiles::SetMaxBytes(int64_t bytes) { limits->maxBytes = std::max<int64_t>(bytes, 0); }

// A file URI names a file in the device's shared storage or in the camera screen's hand-over
// folder (what the phone's camera answers with); nothing else of the device, nor of the application.
static bool InFileUriPlace(const fs::path& path) {
    for (const fs::path& root : {ReceivedFiles::sharedRoot(), engine::Paths::temporaryCachePath() / "camera"}) {
        if (root.empty()) continue;
        const fs::path base = root.lexically_normal();
        const fs::path rel = path.lexically_relative(base);
        // Comparing by components avoids prefix mistakes: under base "/shared", "/shared/a.png"
        // gives "a.png" and goes on, while "/shared2/a.png" gives "../shared2/a.png" and is
        // skipped, as is the base itself.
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
        // Decoding "%00" can bring in a NUL that the first check couldn't see; open would stop
        // reading the path there and reach a different file from the one checked.
        if (path.string().find('\0') != std::string::npos) return Refuse("the path holds a NUL", why);
        if (!InFileUriPlace(path)) return Refuse(path.string() + " is outside the shared storage", why);
        return CopyIn(path, why);
    }
    if (uri.starts_with("content://")) {
        const std::string rest = uri.substr(10);
        const size_t slash = rest.find('/');
        // The authority must be present but isn't used further; what follows the first slash
        // decides the file.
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
    // No folder limit applies to a picked file; the extension, size and regular-file rules of
    // CopyIn still do.
    return CopyIn(path.lexically_normal(), why);
}

fs::path ReceivedFiles::folder() { return engine::Paths::temporaryCachePath() / "received"; }

bool ReceivedFiles::RemoveCopy(const std::string& path) {
    if (path.empty()) return false;
    const fs::path copy = fs::path(path).lexically_normal();
    // Normalised first, so "received/../a.png" counts as outside, and a file in a subfolder is
    // left alone as well.
    if (copy.parent_path() != folder().lexically_normal()) return false;
    std::error_code ec;
    // Looks at the entry itself without following it, so a link in the folder is not removed.
    if (!fs::is_regular_file(fs::symlink_status(copy, ec))) return false;
    return fs::remove(copy, ec);
}

void ReceivedFiles::RemoveEarlierCopies() {
    std::error_code ec;
    int removed = 0;
    // A folder that doesn't exist yet sets `ec` and yields no entries, so a first start does
    // nothing. Leftover ".part" files are regular files and go too.
    for (const auto& entry : fs::directory_iterator(folder(), ec)) {
        std::error_code one;
        if (fs::is_regular_file(entry.symlink_status(one)) && fs::remove(entry.path(), one)) ++removed;
    }
    if (removed > 0) engine::Log::Info("received files: " + std::to_string(removed) + " left by an earlier run removed");
}

}  // namespace platform::android
