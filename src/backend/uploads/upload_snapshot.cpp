/*
 * Copies an upload's files into one private folder that lives as long as the snapshot. Take and
 * TakeFolder get a destination from Slot, which names the folder on first use, and return the
 * copy's path. The owner must therefore keep the snapshot alive until the last step that reads
 * those paths has ended.
 */
#include "backend/uploads/upload_snapshot.h"

#include <system_error>

#include "engine/core/guid.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"

namespace Backend::Uploads {
namespace fs = std::filesystem;

UploadSnapshot::~UploadSnapshot() {
    // An empty name means no copy was ever begun, so there is nothing to remove.
    if (folder_.empty()) return;
    std::string error;
    if (!engine::files::RemoveFolder(folder_, &error))
        engine::Log::Warning("The upload's copies could not be removed: " + error);
}

std::optional<fs::path> UploadSnapshot::Slot(const fs::path& name, std::string* error) {
    // The name is stored before anything is created, so the destructor also clears up after a copy
    // that failed halfway.
    if (folder_.empty()) folder_ = engine::Paths::temporaryCachePath() / engine::NewGuid();
    // Two files named a.zip become 0/a.zip and 1/a.zip; the counter rises even when creating the
    // folder fails, so a number is not reused.
    const fs::path copy = folder_ / std::to_string(taken_++) / name;
    std::string createError;
    if (!engine::files::CreateFolders(copy.parent_path(), &createError)) {
        if (error) *error = "The file to upload could not be copied: " + createError;
        return std::nullopt;
    }
    return copy;
}

std::optional<std::string> UploadSnapshot::Take(const std::string& path, std::string* error) {
    if (!engine::files::IsFile(path)) return path;
    const auto copy = Slot(fs::path(path).filename(), error);
    if (!copy) return std::nullopt;
    std::error_code ec;
    if (!fs::copy_file(path, *copy, fs::copy_options::overwrite_existing, ec)) {
        if (error) *error = "The file to upload could not be copied: " + ec.message();
        return std::nullopt;
    }
    return copy->string();
}

std::optional<std::string> UploadSnapshot::TakeFolder(const std::string& path, std::string* error) {
    if (!engine::files::IsFolder(path)) return path;
    const auto copy = Slot(fs::path(path).filename(), error);
    if (!copy) return std::nullopt;
    std::string copyError;
    if (!engine::files::CopyFolder(path, *copy, &copyError)) {
        if (error) *error = "The folder to upload could not be copied: " + copyError;
        return std::nullopt;
    }
    return copy->string();
}

}  // namespace Backend::Uploads
