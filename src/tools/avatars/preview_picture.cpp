/*
 * Encodes the whole picture in memory before touching the disk, so a missing picture or an empty
 * encoding leaves neither a folder nor a file behind.
 */
#include "tools/avatars/preview_picture.h"

#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/render_texture.h"

namespace tools {

bool WritePreviewPicture(const engine::RenderTexture* picture, const std::filesystem::path& file, std::string* error) {
    const auto png = picture ? engine::EncodeToPNG(*picture) : std::vector<uint8_t>{};
    if (png.empty()) {
        if (error) *error = "no camera picture";
        return false;
    }
    // A bare file name has no parent path, so folder making is skipped for it.
    return (!file.has_parent_path() || engine::files::CreateFolders(file.parent_path(), error)) &&
           engine::files::WriteFileAtomic(file, png, error);
}

}  // namespace tools
