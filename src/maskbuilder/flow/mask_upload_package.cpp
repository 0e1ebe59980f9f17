/*
 * Packs a mask's working folder and its preview picture into two cache files that share one fresh
 * GUID. Either both files exist at the end and their paths are returned, or Failed removes what
 * was written and passes the reason on.
 */
#include "maskbuilder/flow/mask_upload_package.h"

#include <system_error>

#include "engine/archive/zip_archive.h"
#include "engine/core/guid.h"
#include "engine/core/log.h"
#include "engine/data/paths.h"

namespace MaskBuilder {
namespace fs = std::filesystem;

namespace {
// The error_code overload does not throw, and a file that is not there counts as no error, so this
// can run before anything is written or after a partial write.
void RemoveQuietly(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

std::optional<MaskUploadFiles> Failed(const MaskUploadFiles& files, std::string* error, std::string reason) {
    RemoveQuietly(files.archive);
    RemoveQuietly(files.preview);
    if (error) *error = std::move(reason);
    return std::nullopt;
}
}  // namespace

std::optional<MaskUploadFiles> PackMaskForUpload(const fs::path& folder, std::string* error) {
    const fs::path cache = engine::Paths::temporaryCachePath();
    const std::string guid = engine::NewGuid();
    const MaskUploadFiles files{cache / (guid + ".zip"), cache / (guid + ".png")};
    std::error_code ec;
    // create_directories returns false for a folder that already exists, so is_directory decides
    // then. Nothing has been written yet, hence the empty paths.
    if (cache.empty() || (!fs::create_directories(cache, ec) && !fs::is_directory(cache, ec)))
        return Failed({}, error, "the cache folder cannot be used");
    RemoveQuietly(files.archive);
    RemoveQuietly(files.preview);

    const engine::ZipResult packed = engine::ZipArchive::PackFolder(folder, files.archive);
    engine::Log::Info("ZipPath - " + files.archive.string());
    const bool exists = packed && fs::is_regular_file(files.archive, ec);
    engine::Log::Info(std::string("File Exists - ") + (exists ? "True" : "False"));
    if (!exists) return Failed(files, error, packed ? "the archive was not written" : packed.error);

    const fs::path preview = folder / "preview.png";
    if (!fs::is_regular_file(preview, ec)) return Failed(files, error, "the mask has no preview");
    fs::copy_file(preview, files.preview, fs::copy_options::overwrite_existing, ec);
    if (ec) return Failed(files, error, "the preview could not be copied: " + ec.message());
    engine::Log::Info("ZIP File Exists - True");
    return files;
}

}  // namespace MaskBuilder
