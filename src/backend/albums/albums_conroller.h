#pragma once
// The REST client of the signed-in user's albums: list (all, public, private), get, create,
// rename, delete, publish, unpublish, and find or create the album an upload goes into.
//
// Every call sends "Authorization: Bearer " with the global token as read when the operation is
// called. Callbacks may be empty; each operation calls exactly one of success or error, once.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backend/records/album_records.h"
#include "engine/core/routine.h"
#include "engine/net/web_request.h"
#include "ui/core/singleton.h"

namespace Backend {

class AlbumsConroller : public UniUtils::Singleton<AlbumsConroller> {
public:
    // Kind of an upload and of its album.
    enum class contentType { media_3d = 0, mask = 1, avatar = 2 };
    enum class AlbumOperationState { Creating = 0, Getting = 1, Publishing = 2 };
    struct AlbumProgress {
        float progress = 0;  // the request's upload progress
        AlbumOperationState albumOperationState = AlbumOperationState::Getting;
    };

    template <class T>
    using Callback = std::function<void(const T&)>;
    using ProgressCallback = std::function<void(const AlbumProgress&)>;
    using ErrorCallback = std::function<void(const std::string&)>;

    static constexpr const char* kAccessDenied = "HTTP Token: Access denied";

    // Marks its object to survive scene loads.
    void Awake() override;

    void GetAllAlbums(Callback<Albums> onSuccess, ProgressCallback onProgress, ErrorCallback onError,
                      int page);
    void GetAllPublicAlbums(Callback<Albums> onSuccess, ProgressCallback onProgress, ErrorCallback onError,
                            int page);
    void GetAllPrivateAlbums(Callback<Albums> onSuccess, ProgressCallback onProgress, ErrorCallback onError,
                             int page);
    void GetAlbum(int64_t id, Callback<Album> onSuccess, ProgressCallback onProgress, ErrorCallback onError);
    // The service gives a new album its default visibility; isPublic is not sent.
    void CreateAlbumWithName(const std::string& title, Callback<Album> onSuccess, ProgressCallback onProgress,
                             ErrorCallback onError, bool isPublic);
    void RenameAlbum(int64_t id, const std::string& newTitle, Callback<Album> onSuccess,
                     ErrorCallback onError);
    // Success passes back the id.
    void DeleteAlbum(int64_t id, Callback<int64_t> onSuccess, ErrorCallback onError);
    void SetAlbumPublic(int64_t id, Callback<int64_t> onSuccess, ProgressCallback onProgress,
                        ErrorCallback onError);
    void SetAlbumPrivate(int64_t id, Callback<int64_t> onSuccess, ErrorCallback onError);

    // Finds the upload album for the kind ("3D Models", "Masks", "Avatars", "Content", with
    // " - Private" for private uploads) page by page, or creates it. A failing page request fails
    // the whole operation, so an error never leads to a duplicate album.
    void Get3DAlbum(Callback<Album> onSuccess, ProgressCallback onProgress, ErrorCallback onError,
                    bool isPublic, contentType objectType);

    static std::string AlbumNameFor(contentType objectType, bool isPublic);
    // The first album of the page, in list order, that is not the default one, has exactly that
    // title and, for a public search, is published.
    static const Album* FindMatch(const Albums& page, const std::string& name, bool isPublic);

private:
    enum class Listing { All, Public, Private };
    template <class T>
    struct Outcome {
        bool ok = false;
        T value{};
        std::string error;
    };

    void List(Listing listing, Callback<Albums> onSuccess, ProgressCallback onProgress, ErrorCallback onError,
              int page);
    void Publish(int64_t id, bool publish, Callback<int64_t> onSuccess, ProgressCallback onProgress,
                 ErrorCallback onError);

    // Builds the request of the operation, or reports why it cannot be sent.
    engine::WebRequest::Ptr Build(std::string method, const std::string& relative,
                                  const std::string& jsonBody, std::string* error);
    // Sends and waits, reporting progress each frame while the request runs.
    static engine::Routine Exchange(engine::WebRequest::Ptr request, ProgressCallback onProgress,
                                    AlbumOperationState state);
    template <class T>
    static Outcome<T> ReadAnswer(const engine::WebRequest& request);

    engine::Routine FetchPage(Listing listing, int page, ProgressCallback onProgress,
                              std::shared_ptr<Outcome<Albums>> out);
    engine::Routine FetchRecord(engine::WebRequest::Ptr request, ProgressCallback onProgress,
                                AlbumOperationState state, std::shared_ptr<Outcome<Album>> out);
    engine::Routine FindOrCreate(Callback<Album> onSuccess, ProgressCallback onProgress,
                                 ErrorCallback onError, bool isPublic, contentType objectType);
};

}  // namespace Backend
