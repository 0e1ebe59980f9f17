/*
 * Talks to the service's album endpoints and hands the answers to callbacks. Build turns a
 * relative path into an authorised request, Exchange sends it and waits frame by frame, and
 * ReadAnswer turns the reply into an Outcome holding either a value or an error text. The public
 * methods start routines that chain these steps and call onSuccess or onError at the end.
 * Get3DAlbum goes further: it searches the album pages for a fixed title and creates the album if
 * no page has it.
 */
#include "backend/albums/albums_conroller.h"

#include "backend/endpoint/service_request.h"
#include "backend/endpoint/sticker_loading_data.h"
#include "engine/core/game_object.h"
#include "engine/data/json.h"
#include "engine/data/json_named.h"

namespace Backend {
namespace {

// An empty callback is skipped, which lets RenameAlbum and DeleteAlbum pass nullptr for progress.
template <class F, class... Args>
void Call(const F& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}

constexpr const char* kJson = "application/json";

}  // namespace

void AlbumsConroller::Awake() {
    Singleton::Awake();
    gameObject().DontDestroyOnLoad();
}

// The result is both the search key and the title of a new album, so changing a text here makes
// existing albums unfindable and leads to new ones. A private mask gives "Masks - Private", a
// public avatar "Avatars", and a type without its own case "Content".
std::string AlbumsConroller::AlbumNameFor(contentType objectType, bool isPublic) {
    std::string name;
    switch (objectType) {
        case contentType::media_3d:
            name = "3D Models";
            break;
        case contentType::mask:
            name = "Masks";
            break;
        case contentType::avatar:
            name = "Avatars";
            break;
        default:
            name = "Content";
            break;
    }
    if (!isPublic) name += " - Private";
    return name;
}

// Returns the first match or nullptr. The pointer leads into page.collection, so the page must
// outlive its use. Titles must match exactly, including case.
const Album* AlbumsConroller::FindMatch(const Albums& page, const std::string& name, bool isPublic) {
    for (const Album& album : page.collection) {
        // A default album is passed over even when its title fits.
        if (album.is_default || album.title != name) continue;
        // A public search also demands the published flag; a private one relies on the listing's
        // status filter and the title's suffix.
        if (isPublic && !album.published) continue;
        return &album;
    }
    return nullptr;
}

// Returns nullptr when no URL can be formed, with the reason left to Url to put in error, so
// callers must test the result before sending. A method name other than GET, DELETE or POST is
// treated as PATCH.
engine::WebRequest::Ptr AlbumsConroller::Build(std::string method, const std::string& relative,
                                               const std::string& jsonBody, std::string* error) {
    auto url = ServiceRequest::Url(relative, error);
    if (!url) return nullptr;
    engine::WebRequest::Ptr request;
    if (method == "GET") {
        request = engine::WebRequest::Get(*url);
    } else if (method == "DELETE") {
        request = engine::WebRequest::Delete(*url);
        request->SetRequestHeader("Accept", kJson);
    } else if (method == "POST") {
        request = engine::WebRequest::PostRaw(*url, std::string_view(jsonBody), kJson);
        request->SetRequestHeader("Accept", kJson);
    } else if (jsonBody.empty()) {  // publish and unpublish: PATCH without a body
        request = engine::WebRequest::PatchRaw(*url, std::string_view(), "");
    } else {
        request = engine::WebRequest::PatchRaw(*url, std::string_view(jsonBody), kJson);
        request->SetRequestHeader("Accept", kJson);
    }
    // The token is read for each request as it is built, so a new login takes effect from the next
    // request on.
    ServiceRequest::SetBearer(*request, Sticker3D::StickerLoadingData::AuthToken());
    return request;
}

// Waits without blocking by checking once per frame. It does not judge the result, so callers must
// test the request afterwards.
engine::Routine AlbumsConroller::Exchange(engine::WebRequest::Ptr request, ProgressCallback onProgress,
                                          AlbumOperationState state) {
    request->Send();
    while (!request->isDone()) {
        // Progress is reported just while the request is unfinished, so a full value may never be
        // seen; the end is marked by the success or error callback.
        Call(onProgress, AlbumProgress{request->uploadProgress(), state});
        co_await engine::NextFrame{};
    }
}

template <class T>
AlbumsConroller::Outcome<T> AlbumsConroller::ReadAnswer(const engine::WebRequest& request) {
    // ok is set at the very end, so both early returns leave it at its initial value and carry an
    // error text instead.
    Outcome<T> out;
    if (!ServiceRequest::Passes(request, SuccessTest::Record)) {
        out.error = ServiceRequest::FailureText(request);
        return out;
    }
    // A reply can pass the success test and still not parse as T, which is reported as an error of
    // its own.
    auto record = engine::json::named::FromJson<T>(request.downloadHandler().text());
    if (!record) {
        out.error = kUnreadableAnswerMessage;
        return out;
    }
    out.ok = true;
    out.value = std::move(*record);
    return out;
}

// ---- listing ----

engine::Routine AlbumsConroller::FetchPage(Listing listing, int page, ProgressCallback onProgress,
                                           std::shared_ptr<Outcome<Albums>> out) {
    Query query;
    // Public and Private add a status filter, while All sends the page number alone.
    query.Add("page", page);
    if (listing == Listing::Public) query.Add("statuses[]", "public");
    if (listing == Listing::Private) query.Add("statuses[]", "private");
    auto request = Build("GET", "api/albums?" + query.text(), {}, &out->error);
    // Build has already written its error into out, so the routine can simply end.
    if (!request) co_return;
    co_await Exchange(request, onProgress, AlbumOperationState::Getting);
    *out = ReadAnswer<Albums>(*request);
}

void AlbumsConroller::List(Listing listing, Callback<Albums> onSuccess, ProgressCallback onProgress,
                           ErrorCallback onError, int page) {
    // The lambda captures nothing and takes its data as parameters, because parameters are copied
    // into the coroutine's frame. Captures would live in the temporary lambda, which is destroyed
    // once this statement ends, while the routine is still waiting.
    StartRoutine([](AlbumsConroller* self, Listing listing, int page, Callback<Albums> onSuccess,
                    ProgressCallback onProgress, ErrorCallback onError) -> engine::Routine {
        // The routine returns no value, so the result travels through this object, shared by both
        // routines across the wait.
        auto out = std::make_shared<Outcome<Albums>>();
        co_await self->FetchPage(listing, page, onProgress, out);
        if (out->ok)
            Call(onSuccess, out->value);
        else
            Call(onError, out->error);
    }(this, listing, page, std::move(onSuccess), std::move(onProgress), std::move(onError)));
}

void AlbumsConroller::GetAllAlbums(Callback<Albums> onSuccess, ProgressCallback onProgress,
                                   ErrorCallback onError, int page) {
    List(Listing::All, std::move(onSuccess), std::move(onProgress), std::move(onError), page);
}

void AlbumsConroller::GetAllPublicAlbums(Callback<Albums> onSuccess, ProgressCallback onProgress,
                                         ErrorCallback onError, int page) {
    List(Listing::Public, std::move(onSuccess), std::move(onProgress), std::move(onError), page);
}

void AlbumsConroller::GetAllPrivateAlbums(Callback<Albums> onSuccess, ProgressCallback onProgress,
                                          ErrorCallback onError, int page) {
    List(Listing::Private, std::move(onSuccess), std::move(onProgress), std::move(onError), page);
}

// ---- single albums ----

engine::Routine AlbumsConroller::FetchRecord(engine::WebRequest::Ptr request, ProgressCallback onProgress,
                                             AlbumOperationState state, std::shared_ptr<Outcome<Album>> out) {
    co_await Exchange(request, onProgress, state);
    *out = ReadAnswer<Album>(*request);
}

namespace {
// Creating and renaming send the same body, which holds nothing but the title.
std::string TitleBody(const std::string& title) { return engine::json::named::ToJson(AlbumForCreate{title}); }
}  // namespace

void AlbumsConroller::GetAlbum(int64_t id, Callback<Album> onSuccess, ProgressCallback onProgress,
                               ErrorCallback onError) {
    std::string error;
    auto request = Build("GET", "api/albums/" + std::to_string(id), {}, &error);
    // This failure reaches onError before GetAlbum returns, whereas request errors come later from
    // the routine.
    if (!request) return Call(onError, error);
    StartRoutine([](AlbumsConroller* self, engine::WebRequest::Ptr request, Callback<Album> onSuccess,
                    ProgressCallback onProgress, ErrorCallback onError) -> engine::Routine {
        auto out = std::make_shared<Outcome<Album>>();
        co_await self->FetchRecord(request, onProgress, AlbumOperationState::Getting, out);
        if (out->ok)
            Call(onSuccess, out->value);
        else
            Call(onError, out->error);
    }(this, request, std::move(onSuccess), std::move(onProgress), std::move(onError)));
}

void AlbumsConroller::CreateAlbumWithName(const std::string& title, Callback<Album> onSuccess,
                                          ProgressCallback onProgress, ErrorCallback onError, bool isPublic) {
    std::string error;
    auto request = Build("POST", "api/albums", TitleBody(title), &error);
    if (!request) return Call(onError, error);
    StartRoutine([](AlbumsConroller* self, engine::WebRequest::Ptr request, Callback<Album> onSuccess,
                    ProgressCallback onProgress, ErrorCallback onError) -> engine::Routine {
        auto out = std::make_shared<Outcome<Album>>();
        // Creating tells the progress callback which operation is running; otherwise the steps
        // match GetAlbum.
        co_await self->FetchRecord(request, onProgress, AlbumOperationState::Creating, out);
        if (out->ok)
            Call(onSuccess, out->value);
        else
            Call(onError, out->error);
    }(this, request, std::move(onSuccess), std::move(onProgress), std::move(onError)));
}

void AlbumsConroller::RenameAlbum(int64_t id, const std::string& newTitle, Callback<Album> onSuccess,
                                  ErrorCallback onError) {
    std::string error;
    auto request = Build("PATCH", "api/albums/" + std::to_string(id), TitleBody(newTitle), &error);
    if (!request) return Call(onError, error);
    StartRoutine([](AlbumsConroller* self, engine::WebRequest::Ptr request, Callback<Album> onSuccess,
                    ErrorCallback onError) -> engine::Routine {
        auto out = std::make_shared<Outcome<Album>>();
        // Without a progress callback the state passed here is not seen by anyone.
        co_await self->FetchRecord(request, nullptr, AlbumOperationState::Getting, out);
        if (out->ok)
            Call(onSuccess, out->value);
        else
            Call(onError, out->error);
    }(this, request, std::move(onSuccess), std::move(onError)));
}

void AlbumsConroller::DeleteAlbum(int64_t id, Callback<int64_t> onSuccess, ErrorCallback onError) {
    std::string error;
    auto request = Build("DELETE", "api/albums/" + std::to_string(id), {}, &error);
    if (!request) return Call(onError, error);
    StartRoutine([](engine::WebRequest::Ptr request, int64_t id, Callback<int64_t> onSuccess,
                    ErrorCallback onError) -> engine::Routine {
        co_await Exchange(request, nullptr, AlbumOperationState::Getting);
        // The reply is not parsed as an album; success is judged by the request alone, and the
        // caller gets back the id it passed in.
        if (!ServiceRequest::Passes(*request, SuccessTest::Strict))
            Call(onError, ServiceRequest::FailureText(*request));
        else
            Call(onSuccess, id);
    }(request, id, std::move(onSuccess), std::move(onError)));
}

// ---- publish and unpublish ----

void AlbumsConroller::Publish(int64_t id, bool publish, Callback<int64_t> onSuccess,
                              ProgressCallback onProgress, ErrorCallback onError) {
    std::string error;
    // Album 7 gives "api/albums/7/publish" or "api/albums/7/unpublish"; the empty body makes Build
    // send a PATCH without content.
    auto request = Build("PATCH", "api/albums/" + std::to_string(id) + (publish ? "/publish" : "/unpublish"),
                         {}, &error);
    if (!request) return Call(onError, error);
    StartRoutine([](engine::WebRequest::Ptr request, int64_t id, Callback<int64_t> onSuccess,
                    ProgressCallback onProgress, ErrorCallback onError) -> engine::Routine {
        co_await Exchange(request, onProgress, AlbumOperationState::Publishing);
        // Transport and processing errors are sorted out first and reported with the platform's
        // text, before the status is examined.
        if (request->result() == engine::WebResult::ConnectionError ||
            request->result() == engine::WebResult::DataProcessingError) {
            Call(onError, request->error());
        } else if (ServiceRequest::Passes(*request, SuccessTest::ByStatus)) {
            Call(onSuccess, id);
        } else if (request->responseCode() == 401) {
            Call(onError, std::string(kAccessDenied));
        } else {
            Call(onError, ServiceRequest::FailureText(*request));
        }
    }(request, id, std::move(onSuccess), std::move(onProgress), std::move(onError)));
}

void AlbumsConroller::SetAlbumPublic(int64_t id, Callback<int64_t> onSuccess, ProgressCallback onProgress,
                                     ErrorCallback onError) {
    Publish(id, true, std::move(onSuccess), std::move(onProgress), std::move(onError));
}

void AlbumsConroller::SetAlbumPrivate(int64_t id, Callback<int64_t> onSuccess, ErrorCallback onError) {
    // Unpublishing offers no progress, so nullptr is passed and skipped.
    Publish(id, false, std::move(onSuccess), nullptr, std::move(onError));
}

// ---- find or create ----

engine::Routine AlbumsConroller::FindOrCreate(Callback<Album> onSuccess, ProgressCallback onProgress,
                                              ErrorCallback onError, bool isPublic, contentType objectType) {
    // Parameters are taken by value, so the callbacks stay alive in the routine's frame through
    // all the waits below.
    const std::string name = AlbumNameFor(objectType, isPublic);
    const Listing listing = isPublic ? Listing::Public : Listing::Private;

    auto first = std::make_shared<Outcome<Albums>>();
    co_await FetchPage(listing, 1, onProgress, first);
    // A failed listing ends the search instead of creating an album, since one with this title may
    // exist on the unread page.
    if (!first->ok) {
        Call(onError, first->error);
        co_return;
    }
    if (const Album* match = FindMatch(first->value, name, isPublic)) {
        Call(onSuccess, *match);
        co_return;
    }
    const int lastPage = first->value.total_pages;
    // Page 1 is done, so the search goes on from page 2 at the earliest. With current_page 1 and
    // total_pages 3 it reads pages 2 and 3; with total_pages 1 the loop does not run.
    for (int page = std::max(2, first->value.current_page + 1); page <= lastPage; ++page) {
        auto next = std::make_shared<Outcome<Albums>>();
        // Later pages report no progress, so the caller sees it for the first page and for the
        // creation.
        co_await FetchPage(listing, page, nullptr, next);
        if (!next->ok) {
            Call(onError, next->error);
            co_return;
        }
        if (const Album* match = FindMatch(next->value, name, isPublic)) {
            // The match lies inside next, so it is handed over before next goes out of scope.
            Call(onSuccess, *match);
            co_return;
        }
    }

    std::string error;
    // Reached when no listed page had a match; the new album gets the very title that the search
    // compares.
    auto request = Build("POST", "api/albums", TitleBody(name), &error);
    if (!request) {
        Call(onError, error);
        co_return;
    }
    auto created = std::make_shared<Outcome<Album>>();
    co_await FetchRecord(request, onProgress, AlbumOperationState::Creating, created);
    if (created->ok)
        Call(onSuccess, created->value);
    else
        Call(onError, created->error);
}

void AlbumsConroller::Get3DAlbum(Callback<Album> onSuccess, ProgressCallback onProgress,
                                 ErrorCallback onError, bool isPublic, contentType objectType) {
    // Two calls running at once for the same type could both find nothing and both create an
    // album, so wait for the first answer before asking again.
    StartRoutine(
        FindOrCreate(std::move(onSuccess), std::move(onProgress), std::move(onError), isPublic, objectType));
}

}  // namespace Backend
