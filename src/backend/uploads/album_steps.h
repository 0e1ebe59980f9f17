#pragma once
// The album steps the upload chains wait on: the upload album found or created, and an album
// published. Each ends with exactly one of a value or an error.

#include <memory>
#include <optional>
#include <string>

#include "backend/albums/albums_conroller.h"
#include "engine/core/routine.h"

namespace Backend::Uploads {

struct AlbumOutcome {
    bool done = false;
    std::optional<Album> album;
    std::string error;
};

// Get3DAlbum without progress; the outcome is shared, so a chain stopped meanwhile is harmless.
engine::Routine FindUploadAlbum(bool isPublic, AlbumsConroller::contentType type, std::shared_ptr<AlbumOutcome> out);
engine::Routine PublishAlbum(int64_t id, std::shared_ptr<AlbumOutcome> out);

}  // namespace Backend::Uploads
