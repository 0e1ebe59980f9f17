#pragma once
// Operations on a loaded object's hierarchy (bounds, fit ratio, on-screen width, layer, vertex
// count, destruction of what the loader made for it), file-kind tests, and the downscaling of an
// image file. Every walk covers the object and its active descendants.
//
// The same singleton delivers the media of 2D stickers, GIFs and videos (sticker_media.cpp): a
// static sticker as a texture, an animated one as a local GIF or MP4 file, each cached in a folder
// per item under T/Stickers (T the temporary cache folder) and served from there the next time.
// Files land there only whole and only once they decode; a failed download leaves nothing behind and
// never carries the bearer token. It also updates and deletes album items on the service and copies
// stock GIFs out of the package's streaming assets.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "backend/records/content_records.h"
#include "engine/core/routine.h"
#include "engine/gfx/camera.h"
#include "engine/math/bounds.h"
#include "engine/net/web_request.h"
#include "ui/core/singleton.h"

namespace engine {
class GltfImport;
class Texture2D;
}

class StickerLoadingTool : public UniUtils::Singleton<StickerLoadingTool> {
public:
    static constexpr int MaxTextureSize = 1024;

    // ---- sticker media and cache ----
    using fs_path = std::filesystem::path;
    // The texture is new and belongs to the receiver.
    using TextureCallback = std::function<void(engine::Texture2D*, int64_t id)>;
    using TextureFailure = std::function<void(const std::string&, int64_t id)>;
    using PathCallback = std::function<void(const std::string&)>;
    using ProgressCallback = std::function<void(float)>;
    using FailureCallback = std::function<void(const std::string&)>;
    using ContentCallback = std::function<void(const Backend::BaseContent&)>;
    using DoneCallback = std::function<void()>;

    static constexpr const char* kAnimatedMessage = "It`s animated sticker";
    static constexpr const char* kStaticMessage = "It`s a static sticker";
    static constexpr const char* kNoVideoMessage = "Video doesn't exist";
    static constexpr const char* kAccessDeniedMessage = "HTTP Token: Access denied";
    // Cache files in an item's folder.
    static constexpr const char* kPreviewPng = "preview.png";
    static constexpr const char* kFullPreviewPng = "fullpreview.png";
    static constexpr const char* kFullSizePng = "fullSize.png";
    static constexpr const char* kPreviewGif = "preview.gif";
    static constexpr const char* kFullSizeGif = "fullSize.gif";
    static constexpr const char* kPreviewMp4 = "preview.mp4";

    // Settings: the outside GIF service's domain (matched in lower case) and its media URL prefix.
    std::string gifServiceDomain = "giphy.com";
    std::string gifServiceMediaPrefix = "https://media.giphy.com/media/";
    // Seconds a media download may take before it fails; 0 for no limit.
    double downloadTimeout = 30;
    // The temporary cache folder, set when the object is created.
    fs_path cachePath;

    void Awake() override;

    // T/Stickers, created on first use; empty when the data folders are not configured.
    fs_path StickersPath();
    // The item's folder (created): its id in decimal, or for an id of 0 or less or an image of the
    // outside GIF service, that service's media id (a plain name, else hashed). Empty when the cache
    // root is not available.
    fs_path GetStickerDirectoryBySticker(const Backend::Sticker& sticker);

    // Media of an item; any callback may be empty. Cached textures of GetTexturePreview and cached
    // videos of GetVideoPreview arrive through the main-thread queue in a later frame; the other
    // cache hits answer inside the call.
    void GetTexturePreview(const Backend::Sticker& sticker, TextureCallback onSuccess,
                           ProgressCallback onProgress, TextureFailure onFailure, bool fullPreview = false);
    void GetFullTexture(const Backend::Sticker& sticker, TextureCallback onSuccess,
                        ProgressCallback onProgress, TextureFailure onFailure);
    void GetGifPreview(const Backend::Sticker& sticker, PathCallback onSuccess, ProgressCallback onProgress,
                       FailureCallback onFailure);
    void GetFullGif(const Backend::Sticker& sticker, PathCallback onSuccess, ProgressCallback onProgress,
                    FailureCallback onFailure);
    void GetVideoPreview(const Backend::Sticker& sticker, PathCallback onSuccess, ProgressCallback onProgress,
                         FailureCallback onFailure);

    // Downloads url to path, keeping a file already there; the file is checked by its extension
    // (GIF, MP4, PNG/JPEG) before it is put in place.
    engine::RoutineHandle LoadFromUrlIntoFile(const std::string& url, const fs_path& path,
                                              PathCallback onSuccess, ProgressCallback onProgress,
                                              FailureCallback onFailure);
    // Downloads an image into a new texture named the id in decimal; the bytes are stored at
    // cachePath (when not empty, replacing a file there) once they decode.
    engine::RoutineHandle LoadFromUrlIntoTexture(const std::string& url, const fs_path& cachePath, int64_t id,
                                                 TextureCallback onSuccess, ProgressCallback onProgress,
                                                 TextureFailure onFailure);

    // Album items on the service, with the token held when called.
    void UpdateItem(const Backend::BaseContent& content, ContentCallback onSuccess, FailureCallback onError);
    void DeleteItem(const Backend::BaseContent& content, int64_t albumID, DoneCallback onSuccess,
                    FailureCallback onError);

    // Stock GIFs: the package's streaming assets copied to the persistent data folder.
    static fs_path GetGifPath(std::string_view subfolder, std::string_view name);
    static bool CheckGif(std::string_view subfolder, std::string_view name);
    // Calls onSuccess a frame after the copy is written; nothing when the package lacks the file.
    void CopyGifFromStreamingassets(std::string_view subfolder, std::string_view name,
                                    DoneCallback onSuccess);

    static engine::Bounds GetBoundsOfObject(engine::Transform& cTransform);
    // Scale factor bringing an object that is too small (or too large) on every axis to the
    // minimum (maximum) on its largest side; 1 otherwise. Moves and scales boundDisplay to the box.
    static float getFitRatio(engine::Transform& cTransform, float minBoundSize, float maxBoundSize,
                             engine::GameObject* boundDisplay, bool move);
    // Width in pixels of the box's horizontal middle rectangle, or -1 when a corner is not strictly
    // inside the screen.
    static float ToScreenSpace(const engine::Bounds& bounds, const engine::Camera& camera);
    static float ToScreenSpace(engine::Transform& cTransform, const engine::Camera& camera);
    static void recursiveChangeLayer(engine::Transform& cTransform, int layer);
    // Frees the meshes, clips, materials and textures a loader made for the object, at once.
    static void recursiveDestroyTextures(engine::Transform& cTransform);
    // Frees a model nobody will show: its objects, what the loader made for them, and every asset
    // its import created.
    static void DestroyImportedModel(const engine::GltfImport& import);
    static int32_t recursiveVertecCount(engine::Transform& thisTransform);
    // Writes protoPath to path with its sides at most maxSize (-1: MaxTextureSize), even-sided when
    // scaled; copies it unchanged when it is small enough. False with error when it cannot.
    static bool CompressTexture(const std::filesystem::path& path, const std::filesystem::path& protoPath,
                                int32_t maxSize = -1, std::string* error = nullptr);

    // Exact, case-sensitive extension tests.
    static bool IsTexture(std::string_view ext) { return IsImage(ext); }
    static bool IsImage(std::string_view ext) { return IsPNG(ext) || IsJPG(ext); }
    static bool IsPNG(std::string_view ext) { return ext == ".png" || ext == "png"; }
    static bool IsJPG(std::string_view ext) { return ext == ".jpg" || ext == "jpg" || ext == ".jpeg" || ext == "jpeg"; }
    static bool isGif(std::string_view ext) { return ext == ".gif" || ext == "gif"; }
    static bool isVideo(std::string_view ext) { return ext == ".mp4" || ext == "mp4"; }

private:
    fs_path stickersPath_;

    engine::Routine DownloadFile(std::string url, fs_path path, PathCallback onSuccess,
                                 ProgressCallback onProgress, FailureCallback onFailure);
    engine::Routine DownloadTexture(std::string url, fs_path cachePath, int64_t id, TextureCallback onSuccess,
                                    ProgressCallback onProgress, TextureFailure onFailure);
    engine::Routine SendItemRequest(engine::WebRequest::Ptr request,
                                    std::function<void(const std::string&)> on200, FailureCallback onError);
    engine::Routine LoadGif(fs_path source, fs_path destination, DoneCallback onSuccess);
    void GetGif(const Backend::Sticker& sticker, bool full, PathCallback onSuccess,
                ProgressCallback onProgress, FailureCallback onFailure);
};
