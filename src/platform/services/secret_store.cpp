/*
 * Replaces a secret file in one step and reads it back. Write fills a new file beside the target,
 * forces it to disk and renames it over the target; on a failure after creation it deletes the new
 * file and leaves the target as it was.
 */
#include "platform/services/secret_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "engine/data/files.h"

namespace platform::services {
namespace fs = std::filesystem;

namespace {
void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}
}  // namespace

bool SecretStore::Write(const fs::path& path, std::string_view contents, std::string* error) {
    // Shared by all threads, so two writes in one process never try the same number; the process
    // id separates processes.
    static std::atomic<unsigned> counter{0};
    const std::string where = "'" + path.string() + "'";
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // The same folder means the same file system, which rename needs.
        temp = path;
        temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        // Only a name already taken is worth another number; other errors would repeat.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        SetError(error, "cannot create " + where + ": " + std::strerror(errno));
        return false;
    }
    // The umask may only narrow the mode; make it exactly 0600 in case the file system widened it.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
              engine::files::WriteAll(fd, contents.data(), contents.size()) && ::fsync(fd) == 0;
    // Kept before close and unlink can overwrite errno.
    int savedErrno = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        savedErrno = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        SetError(error, "cannot write " + where + ": " + std::strerror(savedErrno));
        return false;
    }
    return true;
}

std::optional<std::string> SecretStore::Read(const fs::path& path, std::string* error) {
    return engine::files::ReadTextFile(path, error);
}

}  // namespace platform::services
