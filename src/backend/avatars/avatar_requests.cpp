/*
 * Searches the service for avatar components, reads single records, and brings a record's archive
 * into the local store. The public methods start coroutines that wait on a request and report
 * through callbacks they own by value. A download chains two of them: Fetch reads the record, and
 * its success callback starts DownloadArchive, which goes from address check to cache file,
 * component check and unpacking. Each failure ends its coroutine at once with an error callback,
 * so every step can rely on the ones before it.
 */
#include "backend/avatars/avatar_requests.h"

#include "backend/avatars/component_archive.h"

#include "backend/endpoint/service_request.h"
#include "backend/endpoint/sticker_loading_data.h"
#include "backend/store/object3d_loading_tool.h"
#include "backend/uploads/upload_exchange.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/guid.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/paths.h"
#include "engine/net/web_request.h"

namespace Backend::Avatars {
namespace fs = std::filesystem;
using Uploads::Call;

namespace {
// A completed transfer is not enough: a 204 or a 206 also counts as failure, because the callers
// go on to parse the body or unpack the file.
bool Fetched(const engine::WebRequest& request) {
    return request.result() == engine::WebResult::Success && request.responseCode() == 200;
}

// The platform's error text, or the status when it gave none.
std::string DownloadError(const engine::WebRequest& request) {
    if (!request.error().empty()) return request.error();
    return "The download answered with status " + std::to_string(request.responseCode());
}

// The error_code overload reports a failed removal without a filesystem exception, so clean-up
// cannot displace the error or success about to be reported.
void RemoveQuietly(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
}
}  // namespace

std::string AvatarRequests::ComponentName(SearchTypes searchType) {
    switch (searchType) {
        case SearchTypes::avatarHeads: return "head";
        case SearchTypes::avatarAnimation: return "avatar_animation";
        case SearchTypes::avatarHair: return "hair";
        default: return "body";
    }
}

fs::path AvatarRequests::ComponentFolder(AvatarData::AvatarComponent cType, int64_t id) {
    using C = AvatarData::AvatarComponent;
    switch (cType) {
        case C::head: return Object3DLoadingTool::GetAvatarHeadDirectoryById(id);
        case C::body: return Object3DLoadingTool::GetAvatarBodyDirectoryById(id);
        case C::hair: return Object3DLoadingTool::GetAvatarHairDirectoryById(id);
        case C::avatar_animation: return Object3DLoadingTool::GetAvatarAnimationDirectoryById(id);
        // The empty path makes DownloadArchive skip both the check and the unpacking; it still
        // reports success.
        default: return {};
    }
}

void AvatarRequests::SearchAvatars(const std::string& searchRequest, int32_t page,
                                   std::function<void(const Stickers3DJSON&)> onLoaded, ErrorCallback onError,
                                   SearchTypes searchType) {
    Query query;
    query.Add("page", page).Add("q", searchRequest).Add("component_type", ComponentName(searchType)).Add("provider", "velmorant");
    std::string error;
    auto url = ServiceRequest::Url("api/avatar/?" + query.text(), &error);
    // A URL that cannot be built is reported from inside this call, before any coroutine starts.
    if (!url) return Call(onError, error);
    // The callbacks move into the coroutine's by-value parameters, so they outlive this call while
    // the request is pending.
    StartRoutine(Search(*url, std::move(onLoaded), std::move(onError)));
}

engine::Routine AvatarRequests::Search(std::string url, std::function<void(const Stickers3DJSON&)> onLoaded,
                                       ErrorCallback onError) {
    auto request = engine::WebRequest::Get(url);
    // Fetch makes no such call; of the two record requests only the search passes on the user's
    // token.
    ServiceRequest::SetBearerIfAny(*request, Sticker3D::StickerLoadingData::AuthToken());
    co_await request->SendAndWait();
    if (!Fetched(*request)) co_return Call(onError, request->error());
    std::string error;
    auto found = engine::json::FromJson<Stickers3DJSON>(request->downloadHandler().text(), &error);
    // The parser's own message stays in the local `error`; the caller gets the fixed text.
    if (!found) co_return Call(onError, std::string(kUnreadable));
    Call(onLoaded, *found);
}

void AvatarRequests::GetAvatarByID(int64_t id, AvatarCallback onSuccess, ProgressCallback, ErrorCallback onError) {
    StartRoutine(Fetch(id, std::move(onSuccess), std::move(onError)));
}

engine::Routine AvatarRequests::Fetch(int64_t id, AvatarCallback onSuccess, ErrorCallback onError) {
    std::string error;
    auto url = ServiceRequest::Url("api/avatar/" + std::to_string(id), &error);
    if (!url) co_return Call(onError, error);
    auto request = engine::WebRequest::Get(*url);
    request->SetTimeout(kDownloadTimeout);
    co_await request->SendAndWait();
    if (!Fetched(*request)) co_return Call(onError, request->error());
    auto avatar = engine::json::FromJson<AvatarData>(request->downloadHandler().text(), &error);
    if (!avatar) co_return Call(onError, std::string(kUnreadable));
    Call(onSuccess, *avatar);
}

void AvatarRequests::DownloadAvatarByID(int64_t id, AvatarData::AvatarComponent cType, AvatarCallback onSuccess,
                                        ProgressCallback onProcess, ErrorCallback onError) {
    // The success callback runs once the record has arrived, so it holds a Ref and tests it before
    // using this object to start the second coroutine.
    engine::Ref<AvatarRequests> self = this;
    GetAvatarByID(
        id,
        [self, cType, onSuccess, onProcess, onError](const AvatarData& avatar) {
            if (self) self->StartRoutine(DownloadArchive(avatar, cType, onSuccess, onProcess, onError));
        },
        nullptr, onError);
}

// The record is taken by value: the reference given to the success callback points at a local of
// Fetch, which is gone while this coroutine still waits for its frames.
engine::Routine AvatarRequests::DownloadArchive(AvatarData avatar, AvatarData::AvatarComponent cType,
                                                AvatarCallback onSuccess, ProgressCallback onProcess,
                                                ErrorCallback onError) {
    std::string error;
    // This address comes out of the service's answer, not from our own URL builder, so it is
    // checked before a request is made to it.
    if (!ServiceRequest::CheckAnswerUrl(avatar.avatar_attachment_url, &error)) co_return Call(onError, error);
    const fs::path cache = engine::Paths::temporaryCachePath();
    // An empty path skips CreateFolders, so `error` holds no reason and the fixed text is used
    // instead.
    if (cache.empty() || !engine::files::CreateFolders(cache, &error))
        co_return Call(onError, error.empty() ? std::string("The cache folder is not configured") : error);
    // Named by a GUID, never by anything in the URL.
    const fs::path archive = cache / engine::NewGuid();
    auto request = engine::WebRequest::Get(avatar.avatar_attachment_url);
    request->SetBodyKind(engine::WebBodyKind::Archive);
    // The body goes to this file, so from here on every way out of the coroutine calls
    // RemoveQuietly on it.
    request->DownloadToFile(archive);
    request->SetTimeout(kDownloadTimeout);
    request->Send();
    // Polled once a frame so that onProcess can follow the download. The loop stops as soon as the
    // request is done, so a last call with the full fraction is not guaranteed.
    while (!request->isDone()) {
        Call(onProcess, request->downloadProgress());
        co_await engine::NextFrame{};
    }
    // A broken transfer may have left part of a file, hence the removal before the error goes out.
    if (!Fetched(*request)) {
        RemoveQuietly(archive);
        co_return Call(onError, DownloadError(*request));
    }
    // The folder is chosen by the id in the record itself.
    const fs::path folder = ComponentFolder(cType, avatar.id);
    if (!folder.empty()) {
        // Checked before unpacking: an archive without the component would replace the stored
        // one with nothing usable.
        const engine::ZipListing listing = engine::ZipArchive::ListEntries(archive);
        // A listing that could not be read refuses the archive with its own error;
        // CheckComponentArchive gets only readable ones. No value in `refused` means the archive
        // may be unpacked.
        std::optional<std::string> refused = listing.ok ? CheckComponentArchive(cType, listing) : listing.error;
        if (refused) {
            RemoveQuietly(archive);
            engine::Log::Warning("Avatar archive " + std::to_string(avatar.id) + " refused: " + *refused);
            co_return Call(onError, *refused);
        }
        auto extracted = engine::ZipArchive::Extract(archive, folder);
        if (!extracted.ok) {
            RemoveQuietly(archive);
            engine::Log::Warning("Avatar archive " + std::to_string(avatar.id) + " cannot be unpacked: " + extracted.error);
            co_return Call(onError, extracted.error);
        }
    }
    // Kinds without a folder come here straight from the download, the others after unpacking.
    // Removal is tried before onSuccess, so it does not depend on what the callback does.
    co_await engine::NextFrame{};
    RemoveQuietly(archive);
    Call(onSuccess, avatar);
}

}  // namespace Backend::Avatars
