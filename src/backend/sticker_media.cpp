// The 2D sticker media loader and cache of StickerLoadingTool, its album-item requests and the copy
// of stock GIFs.

#include <algorithm>
#include <cctype>
#include <memory>
#include <span>

#include "backend/endpoint/service_request.h"
#include "backend/endpoint/sticker_loading_data.h"
#include "backend/records/album_records.h"
#include "backend/sticker_loading_tool.h"

#include <span>
#include "backend/store/object3d_loading_tool.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/per_run.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/paths.h"
#include "engine/gfx/texture2d.h"
#include "engine/media/gif_decoder.h"
#include "engine/media/video_decoder.h"
#include "engine/net/web_form.h"
#include "backend/analytics/facebook_initializer.h"

namespace fs = std::filesystem;
using Backend::ServiceRequest;
using Backend::Sticker;

namespace {

// Skips an empty std::function, whose invocation would throw, so the loaders can pass optional
// callbacks straight through. It returns void, which lets a void method report and leave in one
// statement with "return Call(...)".
template <class F, class... Args>
void Call(const F& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}

constexpr const char* kNotConfigured = "The data folders are not configured";
constexpr const char* kGifFileSuffix = "/giphy.gif";

// The parameter is unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The request's own error, or the status it answered with.
std::string FailureText(const engine::WebRequest& request) {
    // The status form covers a request that finished without error text but still failed
    // Downloaded: a 204 gives "The download answered with status 204".
    if (!request.error().empty()) return request.error();
    return "The download answered with status " + std::to_string(request.responseCode());
}

// Stricter than a successful transfer: a status such as 204 or 206 counts as a failure, so an
// empty or partial body is never stored as the whole file.
bool Downloaded(const engine::WebRequest& request) {
    return request.result() == engine::WebResult::Success && request.responseCode() == 200;
}

// Empty when the URL may be fetched, else why not.
std::string RefusedUrl(const std::string& url) {
    // Tested first so that an item whose record has no URL for the wanted version gets its own
    // message.
    if (url.empty()) return Backend::kWrongUrlMessage;
    std::string error;
    if (!ServiceRequest::CheckAnswerUrl(url, &error)) return error;
    return {};
}

// Empty when the downloaded file is usable as what its extension says.
std::string CheckDownloadedFile(const fs::path& file, const fs::path& target) {
    // The bytes are read from the staging file, while the kind is taken from the final name in
    // target.
    const auto size = engine::files::FileSize(file);
    if (!size || *size == 0) return "The download was empty";
    // Lower-cased because the extension tests are case-sensitive; ".GIF" would otherwise match
    // none of them and skip the decoding test. An extension outside the three kinds passes on a
    // non-zero size alone.
    const std::string ext = Lower(target.extension().string());
    if (StickerLoadingTool::isGif(ext)) {
        engine::GifInfo info = engine::ReadGifInfo(file);
        if (!info.ok || info.frameCount < 1) return "The GIF could not be read: " + info.error;
    } else if (StickerLoadingTool::isVideo(ext)) {
        // Opened only to prove that the video can be read. The decoder goes out of scope before
        // the caller copies or removes the file.
        engine::VideoDecoder decoder;
        std::string error;
        if (!decoder.Open(file, &error)) return "The video could not be read: " + error;
    } else if (StickerLoadingTool::IsImage(ext)) {
        auto bytes = engine::files::ReadFile(file);
        auto& texture = engine::AssetStore::Create<engine::Texture2D>(2, 2);
        const bool decoded = bytes && texture.LoadImage(*bytes);
        // Destroyed before the result is tested, so both outcomes free it. The variable is only a
        // reference, and leaving the scope would free nothing.
        engine::Object::DestroyImmediate(&texture);
        if (!decoded) return "The image could not be decoded";
    }
    return {};
}

struct Counter {
    uint64_t next = 0;
};
// Numbers the staging files, so two downloads of the same target running at once write to
// different files.
engine::PerRun<Counter> stagingNames;

// A new name beside the target for a download on its way in.
fs::path StagingPath(const fs::path& target) {
    // Staying in the target's folder keeps the temporary file beside its item. With the counter at
    // 3, "42/preview.gif" is staged as "42/.download-3-preview.gif", and the next call uses 4.
    return target.parent_path() /
           (".download-" + std::to_string(stagingNames->next++) + "-" + target.filename().string());
}

// Used for the form fields of UpdateItem, which send these capitalised words instead of 1 and 0.
std::string Boolean(bool value) { return value ? "True" : "False"; }

// The text form of an untyped value: a string as it stands, anything else as JSON.
std::string TextOf(const engine::json::Json& value) {
    // dump() would keep the JSON quotes, so a string 7 would be sent with quotes around it. Taken
    // this way, the string "7" and the number 7 both become a bare 7.
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}


// Decodes a picture into a new texture for `onSuccess` (or frees it when nobody takes it); false,
// with nothing made, when the bytes are not a picture.
bool HandOverTexture(std::span<const uint8_t> bytes, const std::string& name, int64_t id,
                     const StickerLoadingTool::TextureCallback& onSuccess) {
    // Both cached-texture paths rely on the false result: it tells them the stored file is
    // unusable and must be removed and downloaded again.
    if (bytes.empty()) return false;
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(2, 2);
    if (!texture.LoadImage(bytes)) {
        engine::Object::DestroyImmediate(&texture);
        return false;
    }
    // An empty name leaves the texture's name untouched, which is what GetFullTexture asks for.
    if (!name.empty()) texture.SetName(name);
    // From here the receiver owns the texture. Without a receiver nobody would hold it, so it is
    // destroyed at once, and the result is still true because the bytes were good.
    if (onSuccess)
        onSuccess(&texture, id);
    else
        engine::Object::DestroyImmediate(&texture);
    return true;
}
}  // namespace

void StickerLoadingTool::Awake() {
    Singleton::Awake();
    cachePath = engine::Paths::temporaryCachePath();
}

StickerLoadingTool::fs_path StickerLoadingTool::StickersPath() {
    // The member is filled in only after the folder exists, so a failure is tried again on the
    // next call. Once it is set, later changes to cachePath no longer move the sticker folder.
    if (stickersPath_.empty()) {
        // Covers a call made before Awake, or an Awake that ran while the temporary path was still
        // empty.
        if (cachePath.empty()) cachePath = engine::Paths::temporaryCachePath();
        if (cachePath.empty()) return {};
        const fs_path root = cachePath / "Stickers";
        std::string error;
        if (!engine::files::CreateFolders(root, &error)) {
            engine::Log::Error("Sticker cache: " + error);
            return {};
        }
        stickersPath_ = root;
    }
    return stickersPath_;
}

// Picks the folder name in two ways. An item with id 42 and an ordinary image gets "42"; with id
// 0, or an image on the GIF service's domain, the name comes from the URL. Every failure gives an
// empty path, which the media methods report as kNotConfigured.
StickerLoadingTool::fs_path StickerLoadingTool::GetStickerDirectoryBySticker(const Sticker& sticker) {
    const fs_path root = StickersPath();
    if (root.empty()) return {};
    std::string name;
    const std::string& url = sticker.image.url;
    // Items without a positive id would otherwise share a folder and be served each other's files.
    // The domain is tested for emptiness because find with an empty string matches at position 0,
    // which would send every item down this branch.
    if (sticker.id <= 0 ||
        (!gifServiceDomain.empty() && Lower(url).find(Lower(gifServiceDomain)) != std::string::npos)) {
        // Cuts the fixed ends off the URL: the media prefix followed by "abc/giphy.gif" leaves
        // "abc". A URL lacking either end keeps that part, and the result then goes through
        // CoverFileStem.
        std::string mediaId = url;
        if (!gifServiceMediaPrefix.empty() && mediaId.rfind(gifServiceMediaPrefix, 0) == 0)
            mediaId.erase(0, gifServiceMediaPrefix.size());
        const std::string suffix = kGifFileSuffix;
        // The length is compared first because the sizes are unsigned: for an id shorter than the
        // suffix the subtraction would wrap to a huge position and compare would throw.
        if (mediaId.size() >= suffix.size() &&
            mediaId.compare(mediaId.size() - suffix.size(), suffix.size(), suffix) == 0)
            mediaId.erase(mediaId.size() - suffix.size());
        name = Backend::Object3DLoadingTool::CoverFileStem(mediaId);
    } else {
        name = std::to_string(sticker.id);
    }
    auto folder = engine::files::JoinUnder(root, name);
    if (!folder) return {};
    std::string error;
    if (!engine::files::CreateFolders(*folder, &error)) {
        engine::Log::Error("Sticker cache: " + error);
        return {};
    }
    return *folder;
}

// ---- media ----

void StickerLoadingTool::GetTexturePreview(const Sticker& sticker, TextureCallback onSuccess,
                                           ProgressCallback onProgress, TextureFailure onFailure,
                                           bool fullPreview) {
    // Copied out of the sticker because the lambda below runs in a later frame, when the caller's
    // object may be gone. The URL is copied for the same reason.
    const int64_t id = sticker.id;
    Call(onProgress, 0.0f);
    if (sticker.image.animated) return Call(onFailure, std::string(kAnimatedMessage), id);
    const fs_path folder = GetStickerDirectoryBySticker(sticker);
    if (folder.empty()) return Call(onFailure, std::string(kNotConfigured), id);
    const fs_path file = folder / (fullPreview ? kFullPreviewPng : kPreviewPng);
    const std::string url = sticker.image.versions.fixed_height_small.url;
    if (!engine::files::Exists(file)) {
        LoadFromUrlIntoTexture(url, file, id, std::move(onSuccess), std::move(onProgress),
                               std::move(onFailure));
        return;
    }
    // A file that cannot be read becomes an empty buffer. HandOverTexture rejects that, so a read
    // failure is handled just like a damaged picture.
    auto bytes = engine::files::ReadFile(file).value_or(std::vector<uint8_t>{});
    // The queue may run after this object is destroyed, so the lambda keeps a reference it can
    // test before calling back into the loader.
    engine::Ref<StickerLoadingTool> self(this);
    engine::MainThreadQueue::Post([self, bytes = std::move(bytes), file, url, id,
                                   onSuccess = std::move(onSuccess), onProgress = std::move(onProgress),
                                   onFailure = std::move(onFailure)] {
        Call(onProgress, 1.0f);
        // A cached preview is named "42 L" for id 42, while a downloaded one is named plain "42".
        if (HandOverTexture(bytes, std::to_string(id) + " L", id, onSuccess)) return;
        // Removed before the new attempt, so if the download fails the next call does not find the
        // damaged file again.
        engine::files::RemoveFile(file);
        if (!self) return Call(onFailure, std::string("The sticker loader is gone"), id);
        self->LoadFromUrlIntoTexture(url, file, id, onSuccess, onProgress, onFailure);
    });
}

void StickerLoadingTool::GetFullTexture(const Sticker& sticker, TextureCallback onSuccess,
                                        ProgressCallback onProgress, TextureFailure onFailure) {
    const int64_t id = sticker.id;
    Call(onProgress, 0.0f);
    if (sticker.image.animated) return Call(onFailure, std::string(kAnimatedMessage), id);
    const fs_path folder = GetStickerDirectoryBySticker(sticker);
    if (folder.empty()) return Call(onFailure, std::string(kNotConfigured), id);
    const fs_path file = folder / kFullSizePng;
    if (engine::files::Exists(file)) {
        auto bytes = engine::files::ReadFile(file);
        // HandOverTexture sees this wrapper as a receiver even when onSuccess is empty, so the
        // wrapper has to free the texture itself in that case. It also delays the progress of 1
        // until the picture has decoded. Capturing by reference works because it is called before
        // HandOverTexture returns.
        auto served = [&](engine::Texture2D* texture, int64_t served) {
            Call(onProgress, 1.0f);
            if (onSuccess)
                onSuccess(texture, served);
            else
                engine::Object::DestroyImmediate(texture);
        };
        // The wrapper only refers to the caller's callbacks, so after a failed decode they are
        // still intact and can be moved into the download below.
        if (bytes && HandOverTexture(*bytes, "", id, served)) return;
        // Damaged: fetched again.
        engine::files::RemoveFile(file);
    }
    // Reached only when the cache could not answer, so a cache hit raises no event. It is raised
    // as the download starts, whatever its outcome.
    FacebookInitializer::ContentDownloadedE.RaiseIfExists(std::to_string(id),
                                                          FacebookInitializer::SearchType::sticker);
    LoadFromUrlIntoTexture(sticker.image.versions.fixed_large.url, file, id, std::move(onSuccess),
                           std::move(onProgress), std::move(onFailure));
}

// Serves both GIF sizes: full selects the cache file, the URL and whether the download event is
// raised. Having separate file names keeps a cached preview from being handed out as the full-size
// GIF.
void StickerLoadingTool::GetGif(const Sticker& sticker, bool full, PathCallback onSuccess,
                                ProgressCallback onProgress, FailureCallback onFailure) {
    Call(onProgress, 0.0f);
    if (!sticker.image.animated) return Call(onFailure, std::string(kStaticMessage));
    const fs_path folder = GetStickerDirectoryBySticker(sticker);
    if (folder.empty()) return Call(onFailure, std::string(kNotConfigured));
    const fs_path file = folder / (full ? kFullSizeGif : kPreviewGif);
    // A hit is served without decoding it again, because DownloadFile checks a GIF before putting
    // it under this name.
    if (engine::files::Exists(file)) {
        Call(onProgress, 1.0f);
        Call(onSuccess, file.string());
        return;
    }
    const auto& versions = sticker.image.versions;
    if (full)
        FacebookInitializer::ContentDownloadedE.RaiseIfExists(std::to_string(sticker.id),
                                                              FacebookInitializer::SearchType::gif);
    LoadFromUrlIntoFile(full ? versions.fixed_large.url : versions.fixed_height_small.url, file,
                        std::move(onSuccess), std::move(onProgress), std::move(onFailure));
}

void StickerLoadingTool::GetGifPreview(const Sticker& sticker, PathCallback onSuccess,
                                       ProgressCallback onProgress, FailureCallback onFailure) {
    GetGif(sticker, false, std::move(onSuccess), std::move(onProgress), std::move(onFailure));
}

void StickerLoadingTool::GetFullGif(const Sticker& sticker, PathCallback onSuccess,
                                    ProgressCallback onProgress, FailureCallback onFailure) {
    GetGif(sticker, true, std::move(onSuccess), std::move(onProgress), std::move(onFailure));
}

void StickerLoadingTool::GetVideoPreview(const Sticker& sticker, PathCallback onSuccess,
                                         ProgressCallback onProgress, FailureCallback onFailure) {
    Call(onProgress, 0.0f);
    if (!sticker.image.animated) return Call(onFailure, std::string(kStaticMessage));
    const fs_path folder = GetStickerDirectoryBySticker(sticker);
    if (folder.empty()) return Call(onFailure, std::string(kNotConfigured));
    const fs_path file = folder / kPreviewMp4;
    if (engine::files::Exists(file)) {
        // Posted instead of called directly, so onSuccess does not run while the caller is still
        // inside GetVideoPreview.
        engine::MainThreadQueue::Post(
            [file, onSuccess = std::move(onSuccess), onProgress = std::move(onProgress)] {
                Call(onProgress, 1.0f);
                Call(onSuccess, file.string());
            });
        return;
    }
    // Looked at only after the cache, so a video stored earlier is still served when the record no
    // longer names an MP4.
    const std::string& mp4 = sticker.image.versions.fixed_large.mp4;
    if (mp4.empty()) return Call(onFailure, std::string(kNoVideoMessage));
    engine::Ref<StickerLoadingTool> self(this);
    // The start of the download is deferred as well. Capturing mp4 by value copies the string,
    // since the reference points into the caller's sticker.
    engine::MainThreadQueue::Post([self, mp4, file, onSuccess = std::move(onSuccess),
                                   onProgress = std::move(onProgress), onFailure = std::move(onFailure)] {
        if (!self) return Call(onFailure, std::string("The sticker loader is gone"));
        self->LoadFromUrlIntoFile(mp4, file, onSuccess, onProgress, onFailure);
    });
}

// ---- downloads ----

engine::RoutineHandle StickerLoadingTool::LoadFromUrlIntoFile(const std::string& url, const fs_path& path,
                                                              PathCallback onSuccess,
                                                              ProgressCallback onProgress,
                                                              FailureCallback onFailure) {
    // The returned handle identifies the running download. The callbacks move into the routine,
    // which keeps them until it ends.
    return StartRoutine(
        DownloadFile(url, path, std::move(onSuccess), std::move(onProgress), std::move(onFailure)));
}

engine::RoutineHandle StickerLoadingTool::LoadFromUrlIntoTexture(const std::string& url,
                                                                 const fs_path& cachePath, int64_t id,
                                                                 TextureCallback onSuccess,
                                                                 ProgressCallback onProgress,
                                                                 TextureFailure onFailure) {
    return StartRoutine(DownloadTexture(url, cachePath, id, std::move(onSuccess), std::move(onProgress),
                                        std::move(onFailure)));
}

// The parameters are taken by value because the routine outlives the call that started it;
// references would dangle after the first wait. Each path through it ends in either onSuccess or
// onFailure, once, if the routine is left to finish.
engine::Routine StickerLoadingTool::DownloadFile(std::string url, fs_path path, PathCallback onSuccess,
                                                 ProgressCallback onProgress, FailureCallback onFailure) {
    if (std::string refused = RefusedUrl(url); !refused.empty()) {
        Call(onFailure, refused);
        co_return;
    }
    // The target's folder must already exist; it is not created here. The media methods get theirs
    // from GetStickerDirectoryBySticker.
    if (path.empty() || !engine::files::IsFolder(path.parent_path())) {
        Call(onFailure, std::string(kNotConfigured));
        co_return;
    }
    // The body goes to a staging name first, so an Exists test on the real path never finds a file
    // that is still being written.
    const fs_path staging = StagingPath(path);
    // Media downloads never carry the token.
    auto request = engine::WebRequest::Get(url);
    request->SetBodyKind(engine::WebBodyKind::Archive);
    if (downloadTimeout > 0) request->SetTimeout(downloadTimeout);
    request->DownloadToFile(staging);
    request->Send();
    // Reports progress once a frame. The loop ends as soon as the request is done, so the last
    // value reported may be below 1.
    while (!request->isDone()) {
        Call(onProgress, request->downloadProgress());
        co_await engine::NextFrame{};
    }
    if (!Downloaded(*request)) {
        // Whatever part of the body arrived is deleted before the failure is reported.
        engine::files::RemoveFile(staging);
        Call(onFailure, FailureText(*request));
        co_return;
    }
    std::string problem = CheckDownloadedFile(staging, path);
    // Tested again because another download of the same path may have finished during the wait.
    // This copy is then dropped, and the caller still gets the path as a success.
    if (problem.empty() && !engine::files::Exists(path)) {
        // The first copy written is kept.
        auto bytes = engine::files::ReadFile(staging, &problem);
        // An empty problem means success further down, so a failed write that gave no reason must
        // be given a text here.
        if (bytes && !engine::files::WriteFileAtomic(path, *bytes, &problem) && problem.empty())
            problem = "The file could not be written";
    }
    // Runs for good, damaged and surplus downloads alike, and before either callback, so a
    // callback sees only the final file.
    engine::files::RemoveFile(staging);
    if (!problem.empty()) {
        engine::Log::Warning("Sticker download of " + path.filename().string() + " failed: " + problem);
        Call(onFailure, problem);
        co_return;
    }
    Call(onSuccess, path.string());
}

// Works from memory, without a staging file: the bytes are decoded first and written afterwards.
// The cachePath parameter hides the member of the same name and is the path of one file, not the
// cache root.
engine::Routine StickerLoadingTool::DownloadTexture(std::string url, fs_path cachePath, int64_t id,
                                                    TextureCallback onSuccess, ProgressCallback onProgress,
                                                    TextureFailure onFailure) {
    if (std::string refused = RefusedUrl(url); !refused.empty()) {
        Call(onFailure, refused, id);
        co_return;
    }
    auto request = engine::WebRequest::Get(url);
    request->SetBodyKind(engine::WebBodyKind::Picture);
    if (downloadTimeout > 0) request->SetTimeout(downloadTimeout);
    request->Send();
    while (!request->isDone()) {
        Call(onProgress, request->downloadProgress());
        co_await engine::NextFrame{};
    }
    if (!Downloaded(*request)) {
        Call(onFailure, FailureText(*request), id);
        co_return;
    }
    const auto& bytes = request->downloadHandler().bytes();
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(4, 4);
    // Decoding comes before the cache write, so bytes that are not a picture never reach the
    // folder. The texture already exists at this point and has to be freed on this path.
    if (bytes.empty() || !texture.LoadImage(bytes)) {
        engine::Object::DestroyImmediate(&texture);
        Call(onFailure,
             std::string(bytes.empty() ? "The download was empty" : "The image could not be decoded"), id);
        co_return;
    }
    texture.SetName(std::to_string(id));
    if (!cachePath.empty()) {
        std::string error;
        // A failed write is only logged: the picture is already decoded, so the caller still gets
        // it and a later request downloads it again.
        if (!engine::files::WriteFileAtomic(cachePath, bytes, &error))
            engine::Log::Warning("Sticker cache: " + error);
    }
    if (onSuccess)
        onSuccess(&texture, id);
    else
        engine::Object::DestroyImmediate(&texture);
}

// ---- album items ----

engine::Routine StickerLoadingTool::SendItemRequest(engine::WebRequest::Ptr request,
                                                    std::function<void(const std::string&)> on200,
                                                    FailureCallback onError) {
    request->SetRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    request->SetRequestHeader("Accept", "application/json");
    // The token must be set before sending. Both callers build their address with
    // ServiceRequest::Url, whereas the media downloads use the URLs found in item records and go
    // without it.
    ServiceRequest::SetBearer(*request, Sticker3D::StickerLoadingData::AuthToken());
    co_await request->SendAndWait();
    // A protocol error still carries an answer with a status, so it goes on to the status branches
    // below. Other failures have no usable answer, and the request's own error is reported.
    if (request->result() != engine::WebResult::Success &&
        request->result() != engine::WebResult::ProtocolError) {
        Call(onError, request->error());
        co_return;
    }
    const std::string body = request->downloadHandler().text();
    const long status = request->responseCode();
    if (status == 200) {
        // Called without a test for empty, unlike onError, so a caller must always supply it;
        // UpdateItem and DeleteItem both pass a lambda.
        on200(body);
    } else if (status == 401) {
        Call(onError, std::string(kAccessDeniedMessage));
    } else {
        Call(onError, ServiceRequest::FailureText(*request));
    }
}

void StickerLoadingTool::UpdateItem(const Backend::BaseContent& content, ContentCallback onSuccess,
                                    FailureCallback onError) {
    std::string error;
    auto url = ServiceRequest::Url("api/images/" + std::to_string(content.id), &error);
    if (!url) return Call(onError, error);
    engine::UrlEncodedForm form;
    form.AddField("image[title]", content.title);
    form.AddField("image[for_sale]", Boolean(content.is_for_sale));
    form.AddField("image[price]", std::to_string(content.price));
    // Each tag repeats the same field name, the usual form encoding of a list: two tags give two
    // fields. An empty list adds no field at all.
    for (const auto& tag : content.tags) form.AddField("image[tags][]", tag);
    // A null subcategory is left out of the form instead of being sent as the text "null".
    if (!content.subcategory_id.value.is_null())
        form.AddField("image[subcategory_id]", TextOf(content.subcategory_id.value));
    form.AddField("image[allow_publish]", Boolean(content.can_edit));
    // onError is copied into the lambda and also moved into the request below, because there are
    // two ways to fail: the request itself, or a 200 answer whose body cannot be read as a record.
    auto on200 = [onSuccess, onError](const std::string& body) {
        auto record = engine::json::FromJson<Backend::BaseContent>(body);
        if (!record) return Call(onError, std::string(Backend::kUnreadableAnswerMessage));
        Call(onSuccess, *record);
    };
    StartRoutine(SendItemRequest(engine::WebRequest::Put(*url, form), on200, std::move(onError)));
}

void StickerLoadingTool::DeleteItem(const Backend::BaseContent& content, int64_t albumID,
                                    DoneCallback onSuccess, FailureCallback onError) {
    std::string error;
    auto url = ServiceRequest::Url(
        "api/albums/" + std::to_string(albumID) + "/images/" + std::to_string(content.id), &error);
    if (!url) return Call(onError, error);
    // The body is ignored; status 200 alone means success. Files cached for the item stay where
    // they are.
    auto on200 = [onSuccess](const std::string&) { Call(onSuccess); };
    StartRoutine(SendItemRequest(engine::WebRequest::Delete(*url), on200, std::move(onError)));
}

// ---- stock GIFs ----

StickerLoadingTool::fs_path StickerLoadingTool::GetGifPath(std::string_view subfolder,
                                                           std::string_view name) {
    // Only builds the path and does not look for the file. An empty result means the name could
    // not be placed under the data folder, which CheckGif treats as not present.
    const fs_path root = engine::Paths::persistentDataPath();
    auto path = engine::files::JoinUnder(root, fs_path(subfolder) / name);
    return path.value_or(fs_path());
}

bool StickerLoadingTool::CheckGif(std::string_view subfolder, std::string_view name) {
    const fs_path path = GetGifPath(subfolder, name);
    return !path.empty() && engine::files::Exists(path);
}

void StickerLoadingTool::CopyGifFromStreamingassets(std::string_view subfolder, std::string_view name,
                                                    DoneCallback onSuccess) {
    const fs_path destination = GetGifPath(subfolder, name);
    auto source = engine::files::JoinUnder(engine::Paths::streamingAssetsPath(), fs_path(subfolder) / name);
    // No callback reports a failure here or in LoadGif, so a caller waiting for onSuccess simply
    // hears nothing.
    if (destination.empty() || !source || engine::Paths::streamingAssetsPath().empty()) {
        engine::Log::Warning("Stock GIF " + std::string(name) + " has no place to be copied");
        return;
    }
    std::string error;
    // The subfolder may not exist yet on the first copy, and the write in LoadGif needs it.
    if (!engine::files::CreateFolders(destination.parent_path(), &error)) {
        engine::Log::Warning("Stock GIF: " + error);
        return;
    }
    // The string views are used only before this point; the routine receives its own copies of the
    // paths, so the caller's text need not outlive the call.
    StartRoutine(LoadGif(*source, destination, std::move(onSuccess)));
}

engine::Routine StickerLoadingTool::LoadGif(fs_path source, fs_path destination, DoneCallback onSuccess) {
    // The package's streaming assets are plain files here.
    auto bytes = engine::files::ReadFile(source);
    if (!bytes) co_return;
    std::string error;
    if (!engine::files::WriteFileAtomic(destination, *bytes, &error)) {
        engine::Log::Warning("Stock GIF: " + error);
        co_return;
    }
    // Reading and writing finish without waiting, so this pause is what lets
    // CopyGifFromStreamingassets return before onSuccess runs.
    co_await engine::NextFrame{};
    Call(onSuccess);
}
