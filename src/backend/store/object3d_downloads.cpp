// Downloads into the store: 3D object and mask archives, preview images and album covers.

#include <atomic>
#include <random>

#include "backend/endpoint/service_request.h"
#include "backend/records/content_id.h"
#include "backend/store/object3d_loading_tool.h"
#include "backend/store/store_names.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/paths.h"
#include "engine/gfx/texture2d.h"
#include "engine/net/web_request.h"
#include "backend/analytics/facebook_initializer.h"

namespace Backend {
namespace fs = std::filesystem;

namespace {

// Runs a callback only when one was given, so callers may pass empty functions. Texture receivers
// are mostly tested by hand instead, because a texture nobody receives has to be destroyed.
template <class F, class... Args>
void Call(const F& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}

constexpr const char* kNotConfigured = "The data folders are not configured";

// The request's own error, or the status it answered with.
std::string FailureText(const engine::WebRequest& request) {
    // The request's error text wins. A transfer that completed with, say, status 404 may carry
    // none, and then the status becomes the message.
    if (!request.error().empty()) return request.error();
    return "The download answered with status " + std::to_string(request.responseCode());
}

bool Downloaded(const engine::WebRequest& request) {
    // Only status 200 counts. Any other answer, even another 2xx status, is treated as a failure,
    // so its body never reaches the unpacker or the image decoder.
    return request.result() == engine::WebResult::Success && request.responseCode() == 200;
}

// The two parts of a temporary name: the salt keeps names from different counters apart, and next
// keeps names from the same counter apart.
struct Counter {
    uint64_t next = 0;
    uint64_t salt = std::random_device{}();
};
engine::PerRun<Counter> tempNames;

// A new name in T/Downloads for an archive on its way in.
std::optional<fs::path> NewDownloadPath(const std::string& stem, std::string* error) {
    const fs::path cache = engine::Paths::temporaryCachePath();
    // An empty cache path must stop here, otherwise the join below would give a relative
    // "Downloads" folder.
    if (cache.empty()) {
        *error = kNotConfigured;
        return std::nullopt;
    }
    const fs::path folder = cache / "Downloads";
    if (!engine::files::CreateFolders(folder, error)) return std::nullopt;
    Counter& c = tempNames.get();
    // With salt 7, the first two calls for "model" give model-7-0.zip and model-7-1.zip, so
    // downloads running side by side do not share a file.
    return folder / (stem + "-" + std::to_string(c.salt) + "-" + std::to_string(c.next++) + ".zip");
}

bool IsFolderEmpty(const fs::path& folder) {
    return engine::files::ListFiles(folder).empty() && engine::files::ListFolders(folder).empty();
}

// The buffers a glTF document links to.
struct GltfBufferRef {
    std::string uri;
    ENGINE_FIELDS(GltfBufferRef, uri)
};
// Only the buffer links are read from the glTF document; they are all that CheckModelLinks needs.
struct GltfBuffers {
    std::vector<GltfBufferRef> buffers;
    ENGINE_FIELDS(GltfBuffers, buffers)
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns the percent escapes of a URI into the bytes of a file name: "my%20mesh.bin" becomes "my
// mesh.bin", since 2 * 16 + 0 is 32, a space. Malformed escapes are kept as they stand.
std::string PercentDecoded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a trailing "%2" is copied literally, and so is
        // "%zz".
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
            HexDigit(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
            // Together with the loop's own step this passes the whole escape. The decoded
            // character is not looked at again, so "%2541" gives "%41" and not "A".
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The JSON of a .gltf file, or of the first chunk of a .glb file.
std::optional<std::string> GltfDocument(const fs::path& model, std::string* error) {
    auto bytes = engine::files::ReadFile(model, error);
    if (!bytes) return std::nullopt;
    // Reads four bytes as a little-endian number, whatever the byte order of the device. The
    // caller must make sure that at + 3 is inside the file.
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>((*bytes)[at]) | static_cast<uint32_t>((*bytes)[at + 1]) << 8 |
               static_cast<uint32_t>((*bytes)[at + 2]) << 16 | static_cast<uint32_t>((*bytes)[at + 3]) << 24;
    };
    // Twenty bytes cover the 12-byte GLB header and the length and type of the first chunk. A
    // shorter file, or one without the magic number, is taken as plain JSON text and left to the
    // parser to judge.
    if (bytes->size() >= 20 && u32(0) == 0x46546C67) {  // "glTF"
        const uint32_t length = u32(12);
        // The size is at least 20 here, so the subtraction cannot wrap. Comparing this way round
        // also avoids adding 20 to a length that comes from the file and could be close to the
        // 32-bit limit.
        if (u32(16) != 0x4E4F534A || length > bytes->size() - 20) {
            *error = "the GLB file has no readable JSON chunk";
            return std::nullopt;
        }
        return std::string(bytes->begin() + 20, bytes->begin() + 20 + length);
    }
    return std::string(bytes->begin(), bytes->end());
}

// Why the model cannot load from its folder (a linked buffer that is not there), or empty.
std::string CheckModelLinks(const fs::path& model) {
    std::string error;
    auto document = GltfDocument(model, &error);
    if (!document) return "The model cannot be read: " + error;
    auto links = engine::json::FromJson<GltfBuffers>(*document, &error);
    if (!links) return "The model cannot be read: " + error;
    for (const auto& buffer : links->buffers) {
        // A buffer without a URI or with a data: URI has its bytes inside the document or the GLB
        // file, so there is no separate file to look for.
        if (buffer.uri.empty() || buffer.uri.starts_with("data:")) continue;
        // The URI is decoded before it is joined, so the check works on the real file name. It is
        // resolved against the model's own folder, and a link that yields no path is reported like
        // a missing file.
        auto path = engine::files::JoinUnder(model.parent_path(), PercentDecoded(buffer.uri));
        if (!path || !engine::files::Exists(*path)) return "The model names a missing file: " + buffer.uri;
    }
    return {};
}

// Compares the squared length, which needs no root: the limit 1e-10 means a length of 1e-5. A
// rotation of (0.001, 0, 0) squares to 1e-6 and so still counts as a rotation.
bool IsZero(const Object3d::SerializedVector& v) { return v.x * v.x + v.y * v.y + v.z * v.z < 1e-10f; }

// Whether the image has anything to fetch.
bool HasImage(const Image& image) {
    return !image.url.empty() || !image.versions.fixed_width_small.url.empty() ||
           !image.versions.fixed_height_small.url.empty();
}

}  // namespace

// ---- unpacking ----

StoreResult Object3DLoadingTool::Unpack(ArchiveKind kind, const fs::path& archivePath,
                                        const fs::path& itemFolder, std::string* markerPath) {
    // Unpacks in this order: check the target folder, check the archive's listing, try a model out
    // in a scratch folder, and only then extract into the store. A failure in the first three
    // steps leaves the store's item folder untouched.
    StoreResult result;
    const fs::path root = kind == ArchiveKind::Model ? ObjectsPersistentPath() : MasksPersistentPath();
    if (root.empty()) {
        result.error = kNotConfigured;
        return result;
    }
    // Normalising first resolves "..", so "root/../x" is seen as a folder outside the root. The
    // parent must be the root itself, which admits direct children only. The file name test
    // refuses the root written with a trailing slash, whose parent would also be the root.
    const fs::path folder = itemFolder.lexically_normal();
    if (folder.parent_path() != root.lexically_normal() || !folder.has_filename()) {
        result.error = "Not an item folder of the content store: '" + itemFolder.string() + "'";
        return result;
    }

    // Everything is checked before anything is written.
    const engine::ZipListing listing = engine::ZipArchive::ListEntries(archivePath);
    if (!listing) {
        result.error = "The archive cannot be read: " + listing.error;
        return result;
    }
    bool hasSettings = false, hasModel = false, hasDocument = false, hasMaskModel = false;
    // The mask model is named after the item folder: folder "42" expects "42_a.mask".
    const std::string maskModel = folder.filename().string() + kMaskModelSuffix;
    for (const auto& entry : listing.entries) {
        // Only files at the top level of the archive count, because the marker is later looked for
        // directly in the destination. "sub/StickerData.json" therefore does not satisfy the
        // check.
        if (entry.isDirectory || entry.name.find('/') != std::string::npos) continue;
        if (entry.name == Sticker3D::StickerData::kFileName) hasSettings = true;
        if (IsGltfModel(entry.name)) hasModel = true;
        if (entry.name == kMaskDocument) hasDocument = true;
        if (entry.name == maskModel) hasMaskModel = true;
    }
    fs::path dest;
    fs::path marker;
    if (kind == ArchiveKind::Model) {
        if (!hasSettings) {
            result.error = "The archive holds no StickerData.json";
            return result;
        }
        if (!hasModel) {
            result.error = "The archive holds no .gltf or .glb model";
            return result;
        }
        dest = folder / kObjectFolder;
        marker = dest / Sticker3D::StickerData::kFileName;
    } else {
        if (!hasDocument && !hasMaskModel) {
            result.error = "The archive holds neither maskData.json nor " + maskModel;
            return result;
        }
        dest = folder;
        // When the archive holds both files, the document is the marker. GetMaskObject prefers it
        // in the same way, so a stored mask and a fresh one report the same path.
        marker = dest / (hasDocument ? kMaskDocument : maskModel);
    }

    // A model is tried out in a scratch copy first: one whose linked buffers are missing never
    // counts as stored.
    if (kind == ArchiveKind::Model) {
        auto scratch = NewDownloadPath("check", &result.error);
        if (!scratch) return result;
        // Drops the ".zip" to give a folder name, as this path is extracted into.
        scratch->replace_extension();
        const engine::ZipResult tried = engine::ZipArchive::Extract(archivePath, *scratch);
        std::string why;
        if (!tried) {
            why = "Cannot unpack the archive: " + tried.error;
        } else {
            // Only the first model in listing order is checked, which is also the one the store
            // loads.
            for (const auto& file : engine::files::ListFiles(*scratch)) {
                if (!IsGltfModel(file)) continue;
                why = CheckModelLinks(file);
                break;
            }
        }
        // Runs before the result is looked at, so the scratch copy goes away whether the trial
        // worked or not.
        engine::files::RemoveFolder(*scratch);
        if (!why.empty()) {
            result.error = why;
            return result;
        }
    }

    // The staging folder is made beside the destination, so the item folder must exist.
    const bool created = !engine::files::Exists(folder);
    if (created && !engine::files::CreateFolders(folder, &result.error)) return result;
    const engine::ZipResult unpacked = engine::ZipArchive::Extract(archivePath, dest);
    if (!unpacked) {
        if (created && kind == ArchiveKind::Model && IsFolderEmpty(folder))
            engine::files::RemoveFolder(folder);
        result.error = "Cannot unpack the archive: " + unpacked.error;
        return result;
    }
    if (markerPath) *markerPath = marker.string();
    result.ok = true;
    return result;
}

// Accepts the id as text but insists that it parses as a content id, so the folder name is built
// from the number and not from the caller's string.
StoreResult Object3DLoadingTool::UnpackModel(const fs::path& archivePath, std::string_view id) {
    auto parsed = ParseContentId(id);
    if (!parsed) return StoreResult{false, "Not an item id: '" + std::string(id) + "'"};
    return Unpack(ArchiveKind::Model, archivePath, ObjectFolderPath(*parsed), nullptr);
}

// Unlike a model's id, a mask id may also be a plain name; MaskFolderPath decides whether it is
// usable and gives no folder otherwise.
StoreResult Object3DLoadingTool::UnpackFaceMask(const fs::path& archivePath, std::string_view id) {
    auto folder = MaskFolderPath(id);
    if (!folder) return StoreResult{false, "Not a mask id: '" + std::string(id) + "'"};
    return Unpack(ArchiveKind::Mask, archivePath, *folder, nullptr);
}

namespace {
// An empty URL or one the service may not hand out ends the download with a failure.
bool RefusedUrl(const std::string& url, const Object3DLoadingTool::FailureCallback& onFailure) {
    std::string error;
    // Three outcomes: an empty URL gets the fixed message, an accepted one leaves at once with
    // false, and a refused one falls through with the reason CheckAnswerUrl wrote.
    if (url.empty())
        error = std::string(kWrongUrlMessage);
    else if (ServiceRequest::CheckAnswerUrl(url, &error))
        return false;
    if (onFailure) onFailure(error);
    return true;
}
}  // namespace

// ---- archive downloads ----

engine::Routine Object3DLoadingTool::DownloadArchive(ArchiveKind kind, std::string url, fs::path itemFolder,
                                                     double timeout, SuccessCallback onSuccess,
                                                     ProgressCallback onProgress, FailureCallback onFailure,
                                                     std::function<void()> onStored) {
    // Carries one archive from URL to store, and each path through it ends in exactly one call of
    // onFailure or onSuccess, if given. DownloadOnce relies on this to release its entry. The
    // arguments are taken by value because the routine goes on over later frames, after the caller
    // has returned.
    std::string error;
    if (RefusedUrl(url, onFailure)) co_return;
    auto archive = NewDownloadPath(kind == ArchiveKind::Model ? "model" : "mask", &error);
    if (!archive) {
        Call(onFailure, error);
        co_return;
    }
    // Storage downloads never carry the token.
    auto request = engine::WebRequest::Get(url);
    request->SetBodyKind(engine::WebBodyKind::Archive);
    // Zero or a negative value leaves the request's own timeout in place.
    if (timeout > 0) request->SetTimeout(timeout);
    request->DownloadToFile(*archive);
    request->Send();
    // Reports progress once per frame and gives control back to the engine in between, so the wait
    // does not block the frame loop.
    while (!request->isDone()) {
        Call(onProgress, request->downloadProgress());
        co_await engine::NextFrame{};
    }
    if (!Downloaded(*request)) {
        // A failed transfer may have left part of the archive behind.
        engine::files::RemoveFile(*archive);
        Call(onFailure, FailureText(*request));
        co_return;
    }
    std::string marker;
    StoreResult unpacked = Unpack(kind, *archive, itemFolder, &marker);
    // The archive is needed only for unpacking, so it is removed before the result is examined,
    // which covers success and failure alike.
    engine::files::RemoveFile(*archive);
    if (!unpacked) {
        Call(onFailure, unpacked.error);
        co_return;
    }
    // Runs before onSuccess, so a receiver that reads the rotation fix at once finds it already
    // saved.
    if (onStored) onStored();
    Call(onSuccess, marker);
}

// Starts a download directly, without the bookkeeping of DownloadOnce: a second call for the same
// folder does not join the first, and no rotation fix is saved.
engine::RoutineHandle Object3DLoadingTool::LoadFromUrlIntoFile(const std::string& url,
                                                               const fs::path& itemFolder,
                                                               SuccessCallback onSuccess,
                                                               ProgressCallback onProgress,
                                                               FailureCallback onFailure) {
    return StartRoutine(DownloadArchive(ArchiveKind::Model, url, itemFolder, downloadTimeout,
                                        std::move(onSuccess), std::move(onProgress), std::move(onFailure),
                                        nullptr));
}

engine::RoutineHandle Object3DLoadingTool::LoadMaskFromUrlIntoFile(const std::string& url,
                                                                   const fs::path& maskFolder,
                                                                   SuccessCallback onSuccess,
                                                                   ProgressCallback onProgress,
                                                                   FailureCallback onFailure) {
    return StartRoutine(DownloadArchive(ArchiveKind::Mask, url, maskFolder, downloadTimeout, std::move(onSuccess),
                                        std::move(onProgress), std::move(onFailure), nullptr));
}

// Answers a stored object within the call itself, so callbacks can run before this returns.
// Otherwise the work goes to DownloadOnce, keyed by the item's id.
void Object3DLoadingTool::Get3dObject(const Object3d::Object3d& item, SuccessCallback onSuccess,
                                      ProgressCallback onProgress, FailureCallback onFailure) {
    Call(onProgress, 0.0f);
    const int64_t id = item.id;
    if (IsSaved(id)) {
        Call(onProgress, 1.0f);
        Call(onSuccess, (ObjectFolderPath(id) / kObjectFolder / Sticker3D::StickerData::kFileName).string());
        return;
    }
    // The rotation fix is stored with the object once it is in place, so a failed download
    // leaves the store as it was.
    std::function<void()> onStored;
    if (!IsZero(item.rotation_fix)) {
        // The rotation and id are copied, since the item is only borrowed for this call and the
        // download ends later.
        onStored = [this, id, rotation = item.rotation_fix] { SaveRotationFix(rotation, id); };
    }
    DownloadOnce(ArchiveKind::Model, id, item.media_3d_attachment_url, std::move(onSuccess), std::move(onProgress),
                 std::move(onFailure), std::move(onStored), [id] {
                     // Raised when a download starts, not when it ends. Requests that join a
                     // running download or find the object stored do not raise it.
                     FacebookInitializer::ContentDownloadedE.RaiseIfExists(std::to_string(id),
                                                                           FacebookInitializer::SearchType::model);
                 });
}

void Object3DLoadingTool::DownloadOnce(ArchiveKind kind, int64_t id, std::string url, SuccessCallback onSuccess,
                                       ProgressCallback onProgress, FailureCallback onFailure,
                                       std::function<void()> onStored, const std::function<void()>& started) {
    // The kind is part of the key because objects and masks have separate folders: object 42 and
    // mask 42 are two downloads.
    const auto key = std::pair{kind, id};
    // A new key yields an empty pointer, which is how a first request is told from a joining one.
    auto& slot = running_[key];
    const bool joining = static_cast<bool>(slot);
    if (!joining) slot = std::make_shared<Waiters>();
    std::shared_ptr<Waiters> waiters = slot;
    // Empty callbacks are stored too; Call skips them later.
    waiters->success.push_back(std::move(onSuccess));
    waiters->progress.push_back(std::move(onProgress));
    waiters->failure.push_back(std::move(onFailure));
    // A joining request leaves only its callbacks. Its url, onStored and started are not used, as
    // those of the first request serve the running download.
    if (joining) return;
    if (started) started();
    // The download ends for everyone at once; a request after that starts a new one.
    auto end = [this, key, waiters] {
        // The entry is dropped before any waiter is told, so a callback that asks for the same
        // item again starts a fresh download instead of joining a finished one. The pointer
        // comparison makes sure that only this download's own entry is erased.
        auto it = running_.find(key);
        if (it != running_.end() && it->second == waiters) running_.erase(it);
        // Hands the lists over by value, so the callbacks being run no longer depend on the shared
        // record.
        return std::move(*waiters);
    };
    const fs::path folder = kind == ArchiveKind::Model ? ObjectFolderPath(id) : MaskFolderPath(id);
    StartRoutine(DownloadArchive(
        kind, std::move(url), folder, downloadTimeout,
        [end](const std::string& marker) {
            // Binding the loop to the success member keeps the whole temporary returned by end()
            // alive until the last call is made.
            for (const auto& call : end().success) Call(call, marker);
        },
        [waiters](float progress) {
            // Reads the shared record at each report, so a request that joined halfway hears
            // progress from the next report on.
            for (const auto& call : waiters->progress) Call(call, progress);
        },
        [end](const std::string& error) {
            for (const auto& call : end().failure) Call(call, error);
        },
        std::move(onStored)));
}

// The mask counterpart of Get3dObject. There is no rotation fix to save, and a stored mask can be
// marked by either of two files.
void Object3DLoadingTool::GetMaskObject(const Object3d::Object3d& item, SuccessCallback onSuccess,
                                        ProgressCallback onProgress, FailureCallback onFailure) {
    Call(onProgress, 0.0f);
    const int64_t id = item.id;
    if (IsMaskSaved(id)) {
        const fs::path folder = MaskFolderPath(id);
        const fs::path document = folder / kMaskDocument;
        Call(onProgress, 1.0f);
        // IsMaskSaved has already found the mask, so without the document the marker is the model,
        // "42_a.mask" for id 42.
        Call(onSuccess,
             (engine::files::Exists(document) ? document : folder / (std::to_string(id) + kMaskModelSuffix))
                 .string());
        return;
    }
    DownloadOnce(ArchiveKind::Mask, id, item.media_3d_attachment_url, std::move(onSuccess), std::move(onProgress),
                 std::move(onFailure), nullptr, [id] {
                     FacebookInitializer::ContentDownloadedE.RaiseIfExists(std::to_string(id),
                                                                           FacebookInitializer::SearchType::mask);
                 });
}

// ---- images ----

engine::Routine Object3DLoadingTool::DownloadTexture(std::string url, fs::path cachePath,
                                                     TextureCallback onSuccess, ProgressCallback onProgress,
                                                     FailureCallback onFailure) {
    // Fetches an image, decodes it, writes it to the cache path and hands the texture to the
    // receiver. The texture has one owner at a time: this routine until onSuccess is called, the
    // receiver after that.
    std::string error;
    if (RefusedUrl(url, onFailure)) co_return;
    auto request = engine::WebRequest::Get(url);
    request->SetBodyKind(engine::WebBodyKind::Picture);
    request->Send();
    while (!request->isDone()) {
        Call(onProgress, request->downloadProgress());
        co_await engine::NextFrame{};
    }
    if (!Downloaded(*request)) {
        Call(onFailure, FailureText(*request));
        co_return;
    }
    // The 2 x 2 size is only a starting value; LoadImage fills the texture from the downloaded
    // bytes.
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(2, 2);
    if (!texture.LoadImage(request->downloadHandler().bytes())) {
        // Nobody has received the texture yet, so it must be destroyed here or it would stay in
        // memory.
        engine::Object::DestroyImmediate(&texture);
        Call(onFailure, std::string("The image could not be decoded"));
        co_return;
    }
    // Comes before the hand-over because saving may rescale the texture in place. An empty cache
    // path skips the writing, and the receiver still gets the image.
    CheckTextureAndSave(texture, cachePath, true);
    if (onSuccess)
        onSuccess(&texture);
    else
        engine::Object::DestroyImmediate(&texture);
}

engine::RoutineHandle Object3DLoadingTool::LoadFromUrlIntoTexture(const std::string& url,
                                                                  const fs::path& cachePath,
                                                                  TextureCallback onSuccess,
                                                                  ProgressCallback onProgress,
                                                                  FailureCallback onFailure) {
    return StartRoutine(
        DownloadTexture(url, cachePath, std::move(onSuccess), std::move(onProgress), std::move(onFailure)));
}

// Tries the album's cache folder first and downloads only when no usable file is found. A cached
// cover is delivered within this call, a downloaded one later.
void Object3DLoadingTool::GetAlbumCover(int64_t albumId, const Cover& cover, TextureCallback onSuccess,
                                        ProgressCallback onProgress, FailureCallback onError) {
    // Having no cover is not an error: the receiver gets a null texture through onSuccess and must
    // be ready for it.
    if (cover.id.empty() || !HasImage(cover.image)) {
        Call(onSuccess, nullptr);
        return;
    }
    Call(onProgress, 0.0f);
    const fs::path folder = GetAlbumDirectoryById(albumId);
    const std::string stem = CoverFileStem(cover.id);
    for (const auto& file : engine::files::ListFiles(folder)) {
        // The comparison ignores the extension. Files listed before the match are deleted as
        // leftovers of earlier covers; the loop ends at the match, whether it decodes or not.
        if (file.stem().string() != stem) {
            engine::files::RemoveFile(file);  // a stale cover
            continue;
        }
        auto bytes = engine::files::ReadFile(file);
        auto& texture = engine::AssetStore::Create<engine::Texture2D>(2, 2);
        // An unreadable file and one that does not decode are handled alike: both are removed and
        // lead to a new download.
        if (bytes && texture.LoadImage(*bytes)) {
            if (onSuccess)
                onSuccess(&texture);
            else
                engine::Object::DestroyImmediate(&texture);
            return;
        }
        // Damaged: fetched again below.
        engine::Object::DestroyImmediate(&texture);
        engine::files::RemoveFile(file);
        break;
    }
    // Tested only after the cache, so an animated cover with a stored picture is still served from
    // it.
    if (cover.image.animated) {
        Call(onSuccess, nullptr);  // the caller renders animated covers itself
        return;
    }
    LoadCoverFromImage(albumId, cover, std::move(onSuccess), std::move(onProgress), std::move(onError));
}

// Downloads a still cover into the album's folder. The returned handle is empty for an animated
// cover, for which no routine is started.
engine::RoutineHandle Object3DLoadingTool::LoadCoverFromImage(int64_t albumId, const Cover& cover,
                                                              TextureCallback onSuccess,
                                                              ProgressCallback onProgress,
                                                              FailureCallback onFailure) {
    if (cover.image.animated) {
        Call(onSuccess, nullptr);
        return {};
    }
    const auto& versions = cover.image.versions;
    // Takes the width-bound version only if it is at least 256 wide: a width of 200 selects the
    // height-bound one, 256 keeps the first. An empty choice ends in onFailure through RefusedUrl.
    const std::string& url = versions.fixed_width_small.width < 256 ? versions.fixed_height_small.url
                                                                    : versions.fixed_width_small.url;
    const fs::path folder = GetAlbumDirectoryById(albumId);
    // Without an album folder the target stays empty, so the cover is shown but not cached.
    // Appending the name regardless would give a relative path.
    const fs::path target = folder.empty() ? folder : folder / (CoverFileStem(cover.id) + ".png");
    return StartRoutine(
        DownloadTexture(url, target, std::move(onSuccess), std::move(onProgress), std::move(onFailure)));
}

}  // namespace Backend
