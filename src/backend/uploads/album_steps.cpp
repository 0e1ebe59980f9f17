/*
 * Turns the album client's callbacks into routines that an upload chain can await: the callbacks
 * write into the shared outcome, and the routine resumes once done is set.
 */
#include "backend/uploads/album_steps.h"

namespace Backend::Uploads {
namespace {
constexpr const char* kNoAlbums = "The albums client is not available";
}

engine::Routine FindUploadAlbum(bool isPublic, AlbumsConroller::contentType type, std::shared_ptr<AlbumOutcome> out) {
    AlbumsConroller* albums = AlbumsConroller::Instance();
    if (!albums) {
        *out = AlbumOutcome{true, std::nullopt, kNoAlbums};
        co_return;
    }
    albums->Get3DAlbum(
        [out](const Album& album) { *out = AlbumOutcome{true, album, {}}; }, nullptr,
        [out](const std::string& error) { *out = AlbumOutcome{true, std::nullopt, error}; }, isPublic, type);
    co_await engine::WaitUntil{[out] { return out->done; }};
}

engine::Routine PublishAlbum(int64_t id, std::shared_ptr<AlbumOutcome> out) {
    AlbumsConroller* albums = AlbumsConroller::Instance();
    if (!albums) {
        *out = AlbumOutcome{true, std::nullopt, kNoAlbums};
        co_return;
    }
    // Success sets only done and leaves album empty, so a caller of this step has to tell success
    // from failure by the error text, not by the album.
    albums->SetAlbumPublic(
        id, [out](int64_t) { out->done = true; }, nullptr,
        [out](const std::string& error) { *out = AlbumOutcome{true, std::nullopt, error}; });
    co_await engine::WaitUntil{[out] { return out->done; }};
}

}  // namespace Backend::Uploads
