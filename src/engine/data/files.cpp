/*
 * Writes, reads, copies and moves files and folders so that a target changes in one rename where
 * the system allows it. File writes go through WriteAtomic: a temporary beside the target is
 * filled, synced and renamed. Folder copies follow the same idea with MakeStagingFolder and
 * ReplaceFolder. IsUnder and JoinUnder compare paths component by component and do not touch the
 * disk. Temporary names carry the process id, which TemporaryWriter parses back out, so the naming
 * in WriteAtomic and that parser must change together.
 */
#include "engine/data/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine::files {
namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The process id keeps two processes apart and the counter two calls in one process, threads
// included.
std::string UniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    return std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}


// A rename replaces a name in a single step only within one file system, so the temporary is made
// in the target's own folder.
bool WriteAtomic(const fs::path& path, const char* data, size_t size, std::string* error) {
    if (path.empty() || !path.has_filename()) {
        SetError(error, "cannot write " + Quoted(path) + ": not a file name");
        return false;
    }
    static std::atomic<unsigned> counter{0};
    // Empty for a bare name such as "a.txt"; the sync at the end then opens ".".
    const fs::path folder = path.parent_path();
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = path;
        temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
        // O_EXCL refuses a name that exists, so no other file is overwritten; that case tries the
        // next counter value, up to 16 attempts in all, and other errors end the loop.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        SetError(error, "cannot write " + Quoted(path) + ": " + std::strerror(errno));
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    bool ok = WriteAll(fd, data, size) && ::fsync(fd) == 0;
    int savedErrno = errno;
    // close can report a late write error, which counts as failure too. After an earlier failure
    // the first errno is kept for the message, as close and unlink may change it.
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        SetError(error, "cannot write " + Quoted(path) + ": " + std::strerror(savedErrno));
        return false;
    }
    // Make the rename itself durable; failure here does not undo the write.
    int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

template <class Buffer>
std::optional<Buffer> ReadAll(const fs::path& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot read " + Quoted(path) + ": " + std::strerror(errno));
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        // info starts zeroed, so after a failed fstat S_ISDIR is false and errno is used; a folder
        // can be opened for reading and gets EISDIR here.
        int savedErrno = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        SetError(error, "cannot read " + Quoted(path) + ": " + std::strerror(savedErrno));
        return std::nullopt;
    }
    Buffer buffer;
    // The size is just a hint for the reservation: the loop reads to the end whatever fstat said,
    // so a file that reports size 0 is still read whole.
    if (S_ISREG(info.st_mode) && info.st_size > 0) buffer.reserve(static_cast<size_t>(info.st_size));
    char chunk[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            int savedErrno = errno;
            ::close(fd);
            SetError(error, "cannot read " + Quoted(path) + ": " + std::strerror(savedErrno));
            return std::nullopt;
        }
        if (n == 0) break;
        buffer.insert(buffer.end(), chunk, chunk + n);
    }
    ::close(fd);
    return buffer;
}

// Components of a normalised path, without the "." of an empty relative path and without the
// empty last element a trailing separator leaves.
std::vector<fs::path> Components(const fs::path& path) {
    std::vector<fs::path> parts;
    for (const auto& part : path.lexically_normal()) {
        if (part.empty() || part == ".") continue;
        parts.push_back(part);
    }
    return parts;
}

}  // namespace

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked: 4096 of 10000 leaves 5904 for the next round.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteFileAtomic(const fs::path& path, std::span<const uint8_t> bytes, std::string* error) {
    return WriteAtomic(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(), error);
}

bool WriteFileAtomic(const fs::path& path, std::string_view text, std::string* error) {
    return WriteAtomic(path, text.data(), text.size(), error);
}

bool CopyRegularFile(const fs::path& source, const fs::path& dest, uint64_t maxBytes, std::string* error) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; O_NOFOLLOW: a link is refused.
    int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        SetError(error, "cannot read " + Quoted(source) + ": " +
                            (errno == ELOOP ? std::string("it is a link") : std::strerror(errno)));
        return false;
    }
    // The checks look at the open descriptor, so a different file put at the path afterwards does
    // not matter.
    struct stat info {};
    std::string why;
    if (::fstat(fd, &info) != 0)
        why = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        why = "not a regular file";
    else if (static_cast<uint64_t>(info.st_size) > maxBytes)
        why = std::to_string(info.st_size) + " bytes, more than the limit of " + std::to_string(maxBytes);
    std::vector<char> bytes;
    if (why.empty()) {
        bytes.reserve(static_cast<size_t>(info.st_size));
        char chunk[64 * 1024];
        for (;;) {
            ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n < 0) {
                why = std::strerror(errno);
                break;
            }
            if (n == 0) break;
            bytes.insert(bytes.end(), chunk, chunk + n);
            // The file may grow after fstat, so the limit is tested again after each chunk;
            // reading stops at most one chunk past it.
            if (bytes.size() > maxBytes) {
                why = "it grew past the limit of " + std::to_string(maxBytes) + " bytes";
                break;
            }
        }
    }
    ::close(fd);
    if (!why.empty()) {
        SetError(error, "cannot copy " + Quoted(source) + ": " + why);
        return false;
    }
    return WriteAtomic(dest, bytes.data(), bytes.size(), error);
}

bool MoveFile(const fs::path& source, const fs::path& dest, std::string* error) {
    if (::rename(source.c_str(), dest.c_str()) == 0) return true;
    // EXDEV means the two paths lie on different file systems, where rename cannot work; other
    // errors are reported without trying a copy.
    if (errno != EXDEV) {
        SetError(error, "cannot move " + Quoted(source) + " to " + Quoted(dest) + ": " + std::strerror(errno));
        return false;
    }
    // The source is removed after the copy is in place, so a failed copy loses nothing.
    // CopyRegularFile refuses a link here, while the rename above moves the link itself.
    if (!CopyRegularFile(source, dest, UINT64_MAX, error)) return false;
    ::unlink(source.c_str());
    return true;
}

std::optional<std::vector<uint8_t>> ReadFile(const fs::path& path, std::string* error) {
    return ReadAll<std::vector<uint8_t>>(path, error);
}

std::optional<std::string> ReadTextFile(const fs::path& path, std::string* error) {
    return ReadAll<std::string>(path, error);
}

bool IsUnder(const fs::path& root, const fs::path& path) {
    if (root.is_absolute() != path.is_absolute() || root.root_name() != path.root_name()) return false;
    // Whole components are compared, so "/data/ab" is not under "/data/a", which a plain prefix
    // test would accept.
    const auto rootParts = Components(root);
    const auto parts = Components(path);
    if (parts.size() < rootParts.size()) return false;
    for (size_t i = 0; i < rootParts.size(); ++i)
        if (parts[i] != rootParts[i]) return false;
    // A relative root of "a" does not contain "a/../../b" (normalised to "../b"), and a root of "."
    // contains nothing that starts with "..".
    for (size_t i = rootParts.size(); i < parts.size(); ++i)
        if (parts[i] == "..") return false;
    return true;
}

std::optional<fs::path> JoinUnder(const fs::path& root, const fs::path& relative) {
    const std::string& text = relative.native();
    // System calls stop at a NUL, so the path opened would differ from the one tested.
    if (text.find('\0') != std::string::npos) return std::nullopt;
    // With an absolute right side the / operator drops the root, so such paths are refused before
    // joining.
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        return std::nullopt;
    // Refuse any climb above root, even one that comes back in ("../root/x").
    const fs::path normal = relative.lexically_normal();
    // Normalising leaves ".." in front when the path climbs out: "a/../x" becomes "x" and passes,
    // "a/../../x" becomes "../x" and is refused.
    if (!normal.empty() && *normal.begin() == "..") return std::nullopt;
    fs::path joined = (root / normal).lexically_normal();
    if (!IsUnder(root, joined)) return std::nullopt;
    return joined;
}

std::optional<fs::path> MakeStagingFolder(const fs::path& dest, std::string* error) {
    if (dest.empty() || !dest.has_filename()) {
        SetError(error, "cannot stage " + Quoted(dest) + ": no folder name");
        return std::nullopt;
    }
    fs::path parent = dest.parent_path();
    if (parent.empty()) parent = ".";
    std::error_code ec;
    fs::create_directories(parent, ec);
    for (int attempt = 0; attempt < 16; ++attempt) {
        fs::path staging = parent / ("." + dest.filename().string() + ".staging-" + UniqueSuffix());
        // False without an error means a folder of that name exists, so the next suffix is tried.
        if (fs::create_directory(staging, ec)) return staging;
        if (ec) break;
    }
    SetError(error, "cannot create a staging folder in " + Quoted(parent) + ": " +
                        (ec ? ec.message() : std::string("it exists")));
    return std::nullopt;
}

bool ReplaceFolder(const fs::path& staging, const fs::path& dest, std::string* error) {
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // something at dest.
    if (!fs::exists(fs::symlink_status(dest, ec))) {
        if (::rename(staging.c_str(), dest.c_str()) == 0) return true;
        SetError(error, "cannot move the finished folder to " + Quoted(dest) + ": " + std::strerror(errno));
        return false;
    }
    if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, dest.c_str(), RENAME_EXCHANGE) == 0) {
        fs::remove_all(staging, ec);  // now the old folder
        return true;
    }
    // These two say that the kernel or file system lacks the exchange; any other error is final.
    if (errno != EINVAL && errno != ENOSYS) {
        SetError(error, "cannot replace " + Quoted(dest) + ": " + std::strerror(errno));
        return false;
    }
    // No atomic exchange on this file system: move the old folder aside first.
    fs::path old = dest;
    old += ".old-" + UniqueSuffix();
    if (::rename(dest.c_str(), old.c_str()) != 0) {
        SetError(error, "cannot replace " + Quoted(dest) + ": " + std::strerror(errno));
        return false;
    }
    if (::rename(staging.c_str(), dest.c_str()) != 0) {
        // The message is built before the old folder is renamed back, since that call may change
        // errno.
        SetError(error, "cannot replace " + Quoted(dest) + ": " + std::strerror(errno));
        ::rename(old.c_str(), dest.c_str());
        return false;
    }
    fs::remove_all(old, ec);
    return true;
}

bool CopyFolder(const fs::path& source, const fs::path& dest, std::string* error) {
    std::error_code ec;
    const fs::file_status top = fs::symlink_status(source, ec);
    if (!fs::is_directory(top)) {
        SetError(error, "cannot copy " + Quoted(source) + ": " +
                            (fs::is_symlink(top) ? "it is a link" : "it is not a folder"));
        return false;
    }
    const fs::file_status target = fs::symlink_status(dest, ec);
    if (fs::exists(target) && (!fs::is_directory(target) || !fs::is_empty(dest, ec))) {
        SetError(error, "cannot copy into " + Quoted(dest) + ": it already holds something");
        return false;
    }
    auto staging = MakeStagingFolder(dest, error);
    if (!staging) return false;
    // Callers build the message from ec before the call, since remove_all overwrites ec.
    auto fail = [&](std::string message) {
        fs::remove_all(*staging, ec);
        SetError(error, std::move(message));
        return false;
    };
    // Folders still to copy, relative to source; no recursion, so any depth is fine.
    std::vector<fs::path> pending{fs::path()};
    // Starts with the empty path, which stands for source itself. A subfolder is created in
    // staging before it is queued, so its parent exists by the time its entries are copied; taking
    // from the back gives depth-first order.
    while (!pending.empty()) {
        const fs::path relative = pending.back();
        pending.pop_back();
        fs::directory_iterator it(source / relative, ec), end;
        if (ec) return fail("cannot read " + Quoted(source / relative) + ": " + ec.message());
        for (; it != end; it.increment(ec)) {
            const fs::path entry = relative / it->path().filename();
            const fs::file_status status = it->symlink_status(ec);
            if (ec) return fail("cannot read " + Quoted(source / entry) + ": " + ec.message());
            if (fs::is_symlink(status)) return fail("cannot copy " + Quoted(source / entry) + ": it is a link");
            if (fs::is_directory(status)) {
                if (!fs::create_directory(*staging / entry, ec))
                    return fail("cannot create " + Quoted(dest / entry) + ": " + ec.message());
                pending.push_back(entry);
            } else if (fs::is_regular_file(status)) {
                if (!fs::copy_file(source / entry, *staging / entry, fs::copy_options::none, ec))
                    return fail("cannot copy " + Quoted(source / entry) + ": " + ec.message());
            } else {
                return fail("cannot copy " + Quoted(source / entry) + ": not a file or folder");
            }
        }
        // A failed increment turns the iterator into the end one, so the loop stops as if done;
        // this test keeps a half-read folder from passing as complete.
        if (ec) return fail("cannot read " + Quoted(source / relative) + ": " + ec.message());
    }
    std::string why;
    if (!ReplaceFolder(*staging, dest, &why)) return fail(why);
    return true;
}

namespace {
// The writer's process id of a temporary name ("<name>.tmp-<pid>-<n>", "<name>.part-<pid>-<n>").
std::optional<std::string> TemporaryWriter(const fs::path& path) {
    const std::string name = path.filename().string();
    for (std::string_view tag : {".tmp-", ".part-"}) {
        size_t at = name.rfind(tag);
        // The last occurrence of the tag counts, and a name that starts with it has nothing before
        // it and is no match.
        if (at == std::string::npos || at == 0) continue;
        std::string_view rest = std::string_view(name).substr(at + tag.size());
        size_t dash = rest.find('-');
        auto digits = [](std::string_view d) {
            return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos;
        };
        // For "save.json.tmp-4711-2" the rest is "4711-2" and the result "4711". In "a.tmp-12-3-4"
        // the part after the first dash is "3-4", not all digits, so it does not match.
        if (dash == std::string_view::npos || !digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)))
            continue;
        return std::string(rest.substr(0, dash));
    }
    return std::nullopt;
}
}  // namespace

bool IsTemporaryName(const fs::path& path) { return TemporaryWriter(path).has_value(); }

bool IsLeftoverTemporary(const fs::path& path) {
    auto writer = TemporaryWriter(path);
    // This process's own temporaries may still be in use, so they are not reported.
    return writer && *writer != std::to_string(::getpid());
}

}  // namespace engine::files
