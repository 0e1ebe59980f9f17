/*
 * Wraps std::filesystem so that its failures come back as results, not as filesystem exceptions.
 * Existence and size queries answer false or none on failure; removal and creation return false
 * and fill the optional error text with the path and the reason.
 */
#include "engine/data/file_listing.h"

#include <algorithm>

namespace engine::files {
namespace fs = std::filesystem;

namespace {
// Paths are sorted because a directory iterator gives no set order. A folder that cannot be opened
// gives an empty list; an error on the way ends the loop and keeps what was found.
template <class Pred>
std::vector<fs::path> List(const fs::path& folder, Pred keep) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (keep(*it)) out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}
void SetError(std::string* error, const std::error_code& ec, const fs::path& path) {
    if (error) *error = path.string() + ": " + ec.message();
}
}  // namespace

std::vector<fs::path> ListFiles(const fs::path& folder) {
    return List(folder, [](const fs::directory_entry& e) {
        std::error_code ec;
        return e.is_regular_file(ec);
    });
}

std::vector<fs::path> ListFolders(const fs::path& folder) {
    return List(folder, [](const fs::directory_entry& e) {
        std::error_code ec;
        // is_directory follows links, so a link to a folder has to be excluded separately.
        return e.is_directory(ec) && !e.is_symlink(ec);
    });
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<uintmax_t> FileSize(const fs::path& path) {
    if (!IsFile(path)) return std::nullopt;
    std::error_code ec;
    uintmax_t size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return size;
}

bool RemoveFile(const fs::path& path, std::string* error) {
    std::error_code ec;
    // A missing path is no error to fs::remove, so removing it counts as success.
    fs::remove(path, ec);
    if (ec) SetError(error, ec, path);
    return !ec;
}

bool RemoveFolder(const fs::path& path, std::string* error) {
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec) SetError(error, ec, path);
    return !ec;
}

bool CreateFolders(const fs::path& path, std::string* error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) SetError(error, ec, path);
    return !ec;
}

}  // namespace engine::files
