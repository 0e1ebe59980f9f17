#pragma once
// The local content store: the one place that builds the paths of downloaded and made content,
// answers whether an item is on the device (by its marker file), finds the model file of a folder,
// reads an item's settings, downloads and unpacks archives into the store, fetches and caches
// previews and album covers, and loads models.
//
// Layout (P the persistent data folder, T the temporary cache folder, {id} an item's 64-bit id in
// decimal):
//   P/3DObjects/{id}/object/      the unpacked archive: "StickerData.json" (the marker), the model
//   P/3DObjects/{id}/preview.png, P/3DObjects/{id}/rotationFix.json
//   P/LocalMasks/{id}/            "maskData.json" or "{id}_a.mask" (either marks it stored)
//   P/CurrentLocalMask/           the mask being edited
//   P/Avatars/{Heads,Bodies,Hair,Animations}/{id}/
//   T/3DObjects/{id}/, T/Albums/{album}/{cover}.png
//
// Ids that reach a path are checked first: item ids are 64-bit integers, written in decimal; mask
// ids given as text are decimal ids or plain names (letters, digits, '-', '_'); cover and image
// names outside that set are hashed. Folder getters create the folders they name; path getters
// create the item folder but never the file. Downloads are checked before anything is written and
// unpacked through a staging folder, so an item counts as stored only once it is complete; a
// failed download leaves the store as it was.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/endpoint/service_request.h"
#include "backend/records/album_records.h"
#include "backend/records/content_records.h"
#include "backend/search/search_types.h"
#include "engine/core/routine.h"
#include "engine/gltf/gltf_importer.h"
#include "engine/math/bounds.h"
#include "backend/records/recording_content.h"
#include "backend/store/sticker_data.h"
#include "ui/core/singleton.h"

namespace engine {
class AnimationClip;
class GltfImport;
class RenderTexture;
class Sprite;
class Texture2D;
class Transform;
}  // namespace engine

namespace Backend {

class Sticker3DRequestController;

struct StoreResult {
    bool ok = false;
    std::string error;
    explicit operator bool() const { return ok; }
};

class Object3DLoadingTool : public UniUtils::Singleton<Object3DLoadingTool> {
public:
    using fs_path = std::filesystem::path;
    // Success passes the path of the item's marker file: "object/StickerData.json" of a 3D object,
    // "maskData.json" (or else the "_a.mask" model) of a mask.
    using SuccessCallback = std::function<void(const std::string&)>;
    using ProgressCallback = std::function<void(float)>;
    using FailureCallback = std::function<void(const std::string&)>;
    // The texture is new and belongs to the receiver; none when there is nothing to show.
    using TextureCallback = std::function<void(engine::Texture2D*)>;
    using ImportCallback = std::function<void(const engine::GltfImport&)>;

    static constexpr const char* kObjectFolder = "object";
    static constexpr const char* kMaskDocument = "maskData.json";
    static constexpr const char* kMaskModelSuffix = "_a.mask";
    static constexpr const char* kPreviewFile = "preview.png";
    static constexpr const char* kRotationFixFile = "rotationFix.json";
    static constexpr const char* kHeadConfig = "head.vlhcfg";
    static constexpr const char* kBodyData = "BodyData.json";
    // A stored preview this small or smaller counts as damaged.
    static constexpr uintmax_t kDamagedPreviewBytes = 1023;

    // Seconds a 3D object or mask archive may take to download.
    double downloadTimeout = kDownloadTimeout;

    // ---- roots (remembered after the first call; created when missing) ----
    fs_path AlbumPersistentPath();    // T/Albums
    fs_path MasksPersistentPath();    // P/LocalMasks
    fs_path ObjectsPersistentPath();  // P/3DObjects
    fs_path ObjectsCachePath();       // T/3DObjects
    static fs_path GetAvatarsDirectory();
    static fs_path GetAvatarHeadsDirectory();
    static fs_path GetAvatarBodiesDirectory();
    static fs_path GetAvatarHairsDirectory();
    static fs_path GetAvatarAnimationsDirectory();

    // ---- item folders (created when missing; nullopt for an id that is not usable) ----
    fs_path GetObjectDirectoryById(int64_t id);
    std::optional<fs_path> GetObjectDirectoryById(std::string_view id);
    std::optional<fs_path> GetObjectDirectoryById(std::string_view maskId, int64_t objectId);
    std::optional<fs_path> GetObjectDirectoryByLayer(std::string_view maskId, int layer);
    fs_path GetMaskDirectoryById(int64_t id);
    std::optional<fs_path> GetMaskDirectoryById(std::string_view id);
    std::optional<fs_path> GetTmpMaskObjectDirectoryById(int layer);
    std::optional<fs_path> GetTemporaryObjectDirectoryById(std::string_view id);
    fs_path GetAlbumDirectoryById(int64_t albumId);
    static fs_path GetAvatarHeadDirectoryById(int64_t id);
    static fs_path GetAvatarBodyDirectoryById(int64_t id);
    static fs_path GetAvatarHairDirectoryById(int64_t id);
    static fs_path GetAvatarAnimationDirectoryById(int64_t id);
    static fs_path GetAvatarAnimationDirrectoryById(int64_t id) {
        return GetAvatarAnimationDirectoryById(id);
    }
    static fs_path GetHairModelPath(int64_t id);        // .../Hair/{id}/object, both levels created
    static fs_path GetAvatarHeadConfigDir(int64_t id);  // .../Heads/{id}/object, only {id} created

    // ---- file paths (the item folder is created, the file is not) ----
    fs_path GetObjectModelPath(int64_t id);
    std::optional<fs_path> GetObjectModelPath(std::string_view maskId, int64_t objectId);
    std::optional<fs_path> GetObjectModelPathByLayer(std::string_view maskId, int layer);
    std::optional<fs_path> GetTmpMasktObjectModelPath(int layer);
    fs_path GetMaskModelPath(int64_t id);
    fs_path GetDefaultMaskModelPath(int64_t id);
    fs_path GetObjectRotationFixPath(int64_t id);
    static fs_path GetAvatarBodyDataPath(int64_t id);
    static fs_path GetAvatarHeadPath(int64_t id);
    // The body ("vlanim") and face ("vlfanim") animation files; an entry is empty when missing, and
    // the last match in listing order wins.
    static std::pair<fs_path, fs_path> GetAvatarAnimationPath(int64_t id);

    // ---- is it on the device (nothing is downloaded) ----
    bool IsSaved(int64_t id);
    bool IsSaved(std::string_view maskId, int64_t objectId);
    bool IsSavedInLayer(std::string_view maskId, int layer);
    bool IsMaskSaved(int64_t id);
    static bool IsHeadSaved(int64_t id);
    static bool IsBodySaved(int64_t id);
    static bool IsHairSaved(int64_t id);
    static bool IsAnimationSaved(int64_t id);
    static bool IsMorphSaved(int64_t) { return false; }
    static bool isMakeupSaved(int64_t) { return false; }
    static bool isFullAvatarSaved(int64_t) { return false; }

    // ---- model files: the first glTF or GLB file of the folder in listing order ----
    std::optional<fs_path> getModelGLTForGLB(int64_t id);
    std::optional<fs_path> getModelGLTForGLB(std::string_view maskId, int layer);
    std::optional<fs_path> getTmpMaskModelGLTForGLB(int layer);
    static std::optional<fs_path> getBodyGLTForGLB(int64_t id);
    static std::optional<fs_path> getHeadGLTForGLB(int64_t id);  // in the head folder itself
    static std::optional<fs_path> getHairGLTForGLB(int64_t id);
    // head, body and hair: their model; avatar_animation: its folder; other kinds: nothing.
    static std::optional<fs_path> getAvatarGLFTorGLBbyType(AvatarData::AvatarComponent component, int64_t id);
    // The extension, in lower case, is "gltf" or "glb".
    static bool IsGltfModel(const fs_path& path);

    // ---- settings ("StickerData.json"); nothing when missing, `error` when unreadable ----
    std::optional<Sticker3D::StickerData> loadStickerData(int64_t id, std::string* error = nullptr);
    std::optional<Sticker3D::StickerData> loadStickerData(std::string_view maskId, int64_t objectId,
                                                          std::string* error = nullptr);
    std::optional<Sticker3D::StickerData> loadStickerDataByLayer(std::string_view maskId, int layer,
                                                                 std::string* error = nullptr);
    // The caller knows the file exists; a missing file is an error too.
    std::optional<Sticker3D::StickerData> loadTmpMaskStickerData(int layer, std::string* error = nullptr);

    // ---- rotation fix ("rotationFix.json", Euler angles in degrees) ----
    bool SaveRotationFix(const Object3d::SerializedVector& rotation, int64_t id);
    // Zero when none is stored.
    Object3d::SerializedVector GetRotationFix(int64_t id);

    // Removes P/3DObjects/{id}/object with everything in it; the preview and rotation fix stay.
    bool DeleteObjectById(int64_t id);

    // ---- previews ----
    // A texture that is not a power-of-two square is written (rescaled to the nearest power of two
    // first when it is within 4 % of square); a power-of-two square only when forced. An empty
    // path writes nothing. The texture may be rescaled in place.
    static bool CheckTextureAndSave(engine::Texture2D& texture, const fs_path& path, bool forceSave);
    static bool IsPowerOfTwo(int x);
    static bool CanBeSquare(int width, int height);

    // ---- downloads and unpacking ----
    // Answers at once when the item is stored; otherwise downloads its archive and unpacks it. A
    // request for an item whose download runs joins it: every asker hears the one outcome.
    void Get3dObject(const Object3d::Object3d& item, SuccessCallback onSuccess, ProgressCallback onProgress,
                     FailureCallback onFailure);
    void GetMaskObject(const Object3d::Object3d& item, SuccessCallback onSuccess, ProgressCallback onProgress,
                       FailureCallback onFailure);
    // Unpack an archive already on the device (an upload's package) into the store.
    StoreResult UnpackFaceMask(const fs_path& archivePath, std::string_view id);
    StoreResult UnpackModel(const fs_path& archivePath, std::string_view id);
    // The routines behind the two Get operations. `itemFolder` is P/3DObjects/{id} (unpacked into
    // its "object" folder) or P/LocalMasks/{id}.
    engine::RoutineHandle LoadFromUrlIntoFile(const std::string& url, const fs_path& itemFolder,
                                              SuccessCallback onSuccess, ProgressCallback onProgress,
                                              FailureCallback onFailure);
    engine::RoutineHandle LoadMaskFromUrlIntoFile(const std::string& url, const fs_path& maskFolder,
                                                  SuccessCallback onSuccess, ProgressCallback onProgress,
                                                  FailureCallback onFailure);
    // Downloads an image; stores it at cachePath (when not empty) by the preview rule, forced.
    engine::RoutineHandle LoadFromUrlIntoTexture(const std::string& url, const fs_path& cachePath,
                                                 TextureCallback onSuccess, ProgressCallback onProgress,
                                                 FailureCallback onFailure);
    // The album's cover from the cache, else downloaded; stale covers of the album are removed.
    void GetAlbumCover(int64_t albumId, const Cover& cover, TextureCallback onSuccess,
                       ProgressCallback onProgress, FailureCallback onError);
    engine::RoutineHandle LoadCoverFromImage(int64_t albumId, const Cover& cover, TextureCallback onSuccess,
                                             ProgressCallback onProgress, FailureCallback onFailure);

    // ---- models and previews ----
    // Imports a .gltf or .glb file with legacy clips (whatever `options` says of them); onFinish
    // gets the importer's result as it is.
    void LoadModelAsync(const fs_path& path, ImportCallback onFinish, engine::GltfImportOptions options = {});
    // A legacy clip "dState" holding the current local pose of root and everything under it.
    static engine::AnimationClip& GenerateClipFromState(engine::Transform& root);
    // The world box of the renderers of the object and its active descendants, starting as a
    // zero-size box at the object's position.
    static engine::Bounds GetObjectBounds(engine::Transform& transform);
    // A search result's preview: the stored one, else fetched and stored.
    void GetTexturePreview(const Object3d::Object3d& item, TextureCallback onSuccess,
                           ProgressCallback onProgress, FailureCallback onFailure, SearchTypes searchType);
    // Fills the caller's texture with a stored item's preview (held at 256 x 256), or fetches the
    // item and its preview through the controller. `done` runs once, when the texture is filled or
    // the attempt has failed; without a stored preview and without a controller nothing happens.
    void GetTexturePreviewById(int64_t id, engine::Texture2D& texture, RecordingContentType contentType,
                               Sticker3DRequestController* requestController, std::function<void()> done);
    // A sprite over the whole stored preview, pivot at the centre; the sprite and its texture
    // belong to the caller.
    engine::Sprite* getItemSpriteByID(int64_t id);
    engine::Sprite* getMaskSpriteByID(int64_t id);
    // Stores an album cover as T/Albums/{album}/{image id}.png.
    bool SavePreviewFromTexture(engine::Texture2D& texture, int64_t albumId, std::string_view imageId);
    bool SavePreviewFromTexture(const engine::RenderTexture& texture, int64_t albumId,
                                std::string_view imageId);

    // The preview file of a search result or a content item, or nothing for kinds without one.
    std::optional<fs_path> PreviewPathFor(SearchTypes searchType, int64_t id);
    std::optional<fs_path> PreviewPathFor(RecordingContentType contentType, int64_t id);
    // The file name a cover or image id is stored under.
    static std::string CoverFileStem(std::string_view coverId);

private:
    enum class ArchiveKind { Model, Mask };

    fs_path Root(fs_path& remembered, const fs_path& base, const char* name);
    // Paths without creating anything.
    fs_path ObjectFolderPath(int64_t id);
    fs_path MaskFolderPath(int64_t id);
    std::optional<fs_path> MaskFolderPath(std::string_view maskId);
    // Checks the archive, then unpacks it into the store.
    StoreResult Unpack(ArchiveKind kind, const fs_path& archivePath, const fs_path& itemFolder,
                       std::string* markerPath);
    engine::Routine DownloadArchive(ArchiveKind kind, std::string url, fs_path itemFolder, double timeout,
                                    SuccessCallback onSuccess, ProgressCallback onProgress,
                                    FailureCallback onFailure, std::function<void()> onStored);
    // The one running download of an item (kind and id), with everyone waiting for it.
    struct Waiters {
        std::vector<SuccessCallback> success;
        std::vector<ProgressCallback> progress;
        std::vector<FailureCallback> failure;
    };
    // Joins the running download of the item, or starts it (`started` runs only then).
    void DownloadOnce(ArchiveKind kind, int64_t id, std::string url, SuccessCallback onSuccess,
                      ProgressCallback onProgress, FailureCallback onFailure, std::function<void()> onStored,
                      const std::function<void()>& started);
    std::map<std::pair<ArchiveKind, int64_t>, std::shared_ptr<Waiters>> running_;
    engine::Routine DownloadTexture(std::string url, fs_path cachePath, TextureCallback onSuccess,
                                    ProgressCallback onProgress, FailureCallback onFailure);
    engine::Sprite* SpriteFromFile(const fs_path& path);

    fs_path albumPersistentPath;
    fs_path masksPersistentPath;
    fs_path objectsPersistentPath;
    fs_path objectsCachePath;
};

// Shares the content store's singleton; it has no members of its own.
class AvatarLoadingTool : public UniUtils::Singleton<Object3DLoadingTool> {};

}  // namespace Backend
