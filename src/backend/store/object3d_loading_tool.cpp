// The store's layout: roots, item folders, file paths, presence checks, model finders, settings,
// rotation fixes and the preview rule.

#include "backend/store/object3d_loading_tool.h"

#include <cmath>
#include <cstdio>

#include "backend/endpoint/service_request.h"
#include "backend/records/content_id.h"
#include "backend/store/store_names.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/paths.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"

namespace Backend {
namespace fs = std::filesystem;

namespace {

// Used under two bases: the persistent folder for stored objects and the temporary cache for
// short-lived ones.
constexpr const char* kObjects = "3DObjects";
constexpr const char* kMasks = "LocalMasks";
constexpr const char* kAlbums = "Albums";
constexpr const char* kCurrentMask = "CurrentLocalMask";
// A level of its own keeps layer 2 of a mask apart from an object with id 2 in the same mask
// folder.
constexpr const char* kLayers = "layers";

// Returns the path even when the folder could not be made; that failure is only logged, and shows
// up again when something is written there. An empty path passes through, so callers can chain on
// it.
fs::path Ensure(const fs::path& folder) {
    if (folder.empty()) return folder;
    std::string error;
    if (!engine::files::IsFolder(folder) && !engine::files::CreateFolders(folder, &error))
        engine::Log::Error("store: " + error);
    return folder;
}

fs::path Persistent() { return engine::Paths::persistentDataPath(); }

// Under the persistent folder, or empty when the folders are not configured.
fs::path UnderPersistent(std::initializer_list<std::string> parts) {
    fs::path p = Persistent();
    if (p.empty()) return {};
    // Joining with /= would discard everything before an absolute part, so the parts must be
    // relative names, as the fixed names and numbers used here are.
    for (const auto& part : parts) p /= part;
    return p;
}

// Takes the first match in listing order, so a folder with several models yields just one of them.
std::optional<fs::path> FirstModelIn(const fs::path& folder) {
    for (const auto& file : engine::files::ListFiles(folder))
        if (Object3DLoadingTool::IsGltfModel(file)) return file;
    return std::nullopt;
}

std::optional<Sticker3D::StickerData> ReadStickerData(const fs::path& path, bool missingIsError,
                                                      std::string* error) {
    // Clearing first gives the empty text a meaning: no data and no error says the file is simply
    // not there, while no data with an error says it is broken.
    if (error) error->clear();
    if (path.empty() || !engine::files::Exists(path)) {
        // Callers choose whether absence is an error; loadTmpMaskStickerData is the one that says
        // so.
        if (missingIsError && error) *error = "file not found: '" + path.string() + "'";
        return std::nullopt;
    }
    std::string why;
    auto text = engine::files::ReadTextFile(path, &why);
    if (!text) {
        if (error) *error = why;
        return std::nullopt;
    }
    auto data = engine::json::FromJson<Sticker3D::StickerData>(*text, &why);
    if (!data) {
        // The parser sees only text, so the path is added here to tell which file is bad.
        if (error) *error = "'" + path.string() + "': " + why;
        return std::nullopt;
    }
    return data;
}

// Picks the nearer of the two neighbouring powers: 300 lies 44 above 256 and 212 below 512, so it
// gives 256. A tie goes up, so 384 gives 512. Values of 1 or less, including negatives, give 1.
int ClosestPowerOfTwo(int x) {
    if (x <= 1) return 1;
    int lower = 1;
    while (lower <= x / 2) lower *= 2;
    const int upper = lower * 2;
    return (x - lower) < (upper - x) ? lower : upper;
}

}  // namespace

// ---- names ----

std::optional<std::string> StoreNames::IdText(std::string_view text) {
    // Printing the parsed number again gives one spelling per id, so different texts that parse to
    // the same id lead to the same folder.
    auto id = ParseContentId(text);
    if (!id) return std::nullopt;
    return std::to_string(*id);
}

// Numeric ids are tried first to get their single spelling. Other names pass only as 1 to 64 ASCII
// letters, digits, '-' or '_', so the result is always one path component: "mask_7" is kept, "a/b"
// and ".." are refused.
std::optional<std::string> StoreNames::PlainName(std::string_view text) {
    if (auto id = IdText(text)) return id;
    if (text.empty() || text.size() > 64) return std::nullopt;
    for (char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_';
        if (!plain) return std::nullopt;
    }
    return std::string(text);
}

std::string Object3DLoadingTool::CoverFileStem(std::string_view coverId) {
    // A readable id is kept as the file name. Anything else is hashed, and as the hash depends on
    // the id alone, a later run finds the cached file again.
    if (auto plain = StoreNames::PlainName(coverId)) return *plain;
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    // Reading the bytes as unsigned keeps the hash the same on platforms where char is signed.
    for (unsigned char c : coverId) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // The text needs 18 characters: the letter h, 16 zero-padded hex digits and the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "h%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// ---- roots ----

fs::path Object3DLoadingTool::Root(fs::path& remembered, const fs::path& base, const char* name) {
    // A root is remembered only once its base path is known, so a call made before the folders are
    // configured does no lasting harm and the next one tries again. After that the folder is not
    // checked or made again here.
    if (remembered.empty() && !base.empty()) remembered = Ensure(base / name);
    return remembered;
}

// Despite its name this root lies in the temporary cache, so album covers have to be replaceable
// by a new download.
fs::path Object3DLoadingTool::AlbumPersistentPath() {
    return Root(albumPersistentPath, engine::Paths::temporaryCachePath(), kAlbums);
}
fs::path Object3DLoadingTool::MasksPersistentPath() {
    return Root(masksPersistentPath, Persistent(), kMasks);
}
fs::path Object3DLoadingTool::ObjectsPersistentPath() {
    return Root(objectsPersistentPath, Persistent(), kObjects);
}
fs::path Object3DLoadingTool::ObjectsCachePath() {
    return Root(objectsCachePath, engine::Paths::temporaryCachePath(), kObjects);
}

// Like its siblings below, this creates the folder on demand and returns an empty path when no
// persistent folder is configured.
fs::path Object3DLoadingTool::GetAvatarsDirectory() { return Ensure(UnderPersistent({"Avatars"})); }
fs::path Object3DLoadingTool::GetAvatarHeadsDirectory() {
    return Ensure(UnderPersistent({"Avatars", "Heads"}));
}
fs::path Object3DLoadingTool::GetAvatarBodiesDirectory() {
    return Ensure(UnderPersistent({"Avatars", "Bodies"}));
}
fs::path Object3DLoadingTool::GetAvatarHairsDirectory() {
    return Ensure(UnderPersistent({"Avatars", "Hair"}));
}
fs::path Object3DLoadingTool::GetAvatarAnimationsDirectory() {
    return Ensure(UnderPersistent({"Avatars", "Animations"}));
}

// ---- item folders ----

fs::path Object3DLoadingTool::ObjectFolderPath(int64_t id) {
    // Builds the path without creating the folder, so IsSaved and the loaders can ask about an
    // item without leaving an empty folder behind. GetObjectDirectoryById is the variant that
    // creates it.
    fs::path root = ObjectsPersistentPath();
    return root.empty() ? root : root / std::to_string(id);
}

fs::path Object3DLoadingTool::MaskFolderPath(int64_t id) {
    fs::path root = MasksPersistentPath();
    return root.empty() ? root : root / std::to_string(id);
}

// Gives nothing both for an id that is not a plain name and for an unconfigured store. For a
// numeric text it leads to the same folder as the integer overload.
std::optional<fs::path> Object3DLoadingTool::MaskFolderPath(std::string_view maskId) {
    auto name = StoreNames::PlainName(maskId);
    if (!name) return std::nullopt;
    fs::path root = MasksPersistentPath();
    if (root.empty()) return std::nullopt;
    return root / *name;
}

fs::path Object3DLoadingTool::GetObjectDirectoryById(int64_t id) { return Ensure(ObjectFolderPath(id)); }

std::optional<fs::path> Object3DLoadingTool::GetObjectDirectoryById(std::string_view id) {
    auto parsed = ParseContentId(id);
    if (!parsed) return std::nullopt;
    return GetObjectDirectoryById(*parsed);
}

// Objects that belong to a mask sit inside the mask's folder, so the same object id can be stored
// separately for several masks and on its own.
std::optional<fs::path> Object3DLoadingTool::GetObjectDirectoryById(std::string_view maskId,
                                                                    int64_t objectId) {
    auto mask = MaskFolderPath(maskId);
    if (!mask) return std::nullopt;
    return Ensure(*mask / std::to_string(objectId));
}

std::optional<fs::path> Object3DLoadingTool::GetObjectDirectoryByLayer(std::string_view maskId, int layer) {
    auto mask = MaskFolderPath(maskId);
    // Layers count from zero; a negative number is refused before it can become a folder name.
    if (!mask || layer < 0) return std::nullopt;
    return Ensure(*mask / kLayers / std::to_string(layer));
}

fs::path Object3DLoadingTool::GetMaskDirectoryById(int64_t id) { return Ensure(MaskFolderPath(id)); }

std::optional<fs::path> Object3DLoadingTool::GetMaskDirectoryById(std::string_view id) {
    auto mask = MaskFolderPath(id);
    if (!mask) return std::nullopt;
    return Ensure(*mask);
}

// The mask being worked on has its own folder beside the masks root, not inside it, so it cannot
// be mistaken for a stored mask.
std::optional<fs::path> Object3DLoadingTool::GetTmpMaskObjectDirectoryById(int layer) {
    fs::path root = UnderPersistent({kCurrentMask, kLayers});
    if (root.empty() || layer < 0) return std::nullopt;
    return Ensure(root / std::to_string(layer));
}

// Takes numeric ids only, unlike the mask lookups, and places the folder under the cache root
// instead of the persistent one.
std::optional<fs::path> Object3DLoadingTool::GetTemporaryObjectDirectoryById(std::string_view id) {
    auto text = StoreNames::IdText(id);
    if (!text) return std::nullopt;
    fs::path root = ObjectsCachePath();
    if (root.empty()) return std::nullopt;
    return Ensure(root / *text);
}

fs::path Object3DLoadingTool::GetAlbumDirectoryById(int64_t albumId) {
    fs::path root = AlbumPersistentPath();
    return root.empty() ? root : Ensure(root / std::to_string(albumId));
}

fs::path Object3DLoadingTool::GetAvatarHeadDirectoryById(int64_t id) {
    return Ensure(UnderPersistent({"Avatars", "Heads", std::to_string(id)}));
}
fs::path Object3DLoadingTool::GetAvatarBodyDirectoryById(int64_t id) {
    return Ensure(UnderPersistent({"Avatars", "Bodies", std::to_string(id)}));
}
fs::path Object3DLoadingTool::GetAvatarHairDirectoryById(int64_t id) {
    return Ensure(UnderPersistent({"Avatars", "Hair", std::to_string(id)}));
}
fs::path Object3DLoadingTool::GetAvatarAnimationDirectoryById(int64_t id) {
    return Ensure(UnderPersistent({"Avatars", "Animations", std::to_string(id)}));
}
// Also creates the kObjectFolder level, so a caller can write the model there directly.
fs::path Object3DLoadingTool::GetHairModelPath(int64_t id) {
    fs::path folder = GetAvatarHairDirectoryById(id);
    return folder.empty() ? folder : Ensure(folder / kObjectFolder);
}
// Creates the head's own folder but not the kObjectFolder level inside it, so the returned path
// may not exist yet.
fs::path Object3DLoadingTool::GetAvatarHeadConfigDir(int64_t id) {
    fs::path folder = GetAvatarHeadDirectoryById(id);
    return folder.empty() ? folder : folder / kObjectFolder;
}

// ---- file paths ----

fs::path Object3DLoadingTool::GetObjectModelPath(int64_t id) {
    // Asking for this path creates the item folder, though not the levels below. Code that merely
    // wants to know whether an object is there should use IsSaved, which creates nothing.
    fs::path folder = GetObjectDirectoryById(id);
    return folder.empty() ? folder : folder / kObjectFolder / Sticker3D::StickerData::kFileName;
}

std::optional<fs::path> Object3DLoadingTool::GetObjectModelPath(std::string_view maskId, int64_t objectId) {
    auto folder = GetObjectDirectoryById(maskId, objectId);
    if (!folder) return std::nullopt;
    return *folder / kObjectFolder / Sticker3D::StickerData::kFileName;
}

std::optional<fs::path> Object3DLoadingTool::GetObjectModelPathByLayer(std::string_view maskId, int layer) {
    auto folder = GetObjectDirectoryByLayer(maskId, layer);
    if (!folder) return std::nullopt;
    // In a layer the settings lie directly in the layer folder, without the kObjectFolder level
    // that whole objects have.
    return *folder / Sticker3D::StickerData::kFileName;
}

std::optional<fs::path> Object3DLoadingTool::GetTmpMasktObjectModelPath(int layer) {
    auto folder = GetTmpMaskObjectDirectoryById(layer);
    if (!folder) return std::nullopt;
    return *folder / Sticker3D::StickerData::kFileName;
}

fs::path Object3DLoadingTool::GetMaskModelPath(int64_t id) {
    fs::path folder = GetMaskDirectoryById(id);
    return folder.empty() ? folder : folder / kMaskDocument;
}

// The file name repeats the id, which is the name Unpack demands for a mask model in an archive
// without a document.
fs::path Object3DLoadingTool::GetDefaultMaskModelPath(int64_t id) {
    fs::path folder = GetMaskDirectoryById(id);
    return folder.empty() ? folder : folder / (std::to_string(id) + kMaskModelSuffix);
}

// The fix lies next to kObjectFolder, not in it, so it survives when the extracted files are
// replaced or deleted.
fs::path Object3DLoadingTool::GetObjectRotationFixPath(int64_t id) {
    fs::path folder = GetObjectDirectoryById(id);
    return folder.empty() ? folder : folder / kRotationFixFile;
}

fs::path Object3DLoadingTool::GetAvatarBodyDataPath(int64_t id) {
    fs::path folder = GetAvatarBodyDirectoryById(id);
    return folder.empty() ? folder : folder / kObjectFolder / kBodyData;
}

fs::path Object3DLoadingTool::GetAvatarHeadPath(int64_t id) {
    fs::path folder = GetAvatarHeadDirectoryById(id);
    return folder.empty() ? folder : folder / kObjectFolder / kHeadConfig;
}

// The first path is the .vlanim file and the second the .vlfanim file; either stays empty when
// absent. The extensions are matched in lower case only, and if several files share one, the last
// listed wins.
std::pair<fs::path, fs::path> Object3DLoadingTool::GetAvatarAnimationPath(int64_t id) {
    std::pair<fs::path, fs::path> found;
    for (const auto& file : engine::files::ListFiles(GetAvatarAnimationDirectoryById(id))) {
        const std::string ext = file.extension().string();
        if (ext == ".vlanim") found.first = file;
        if (ext == ".vlfanim") found.second = file;
    }
    return found;
}

// ---- presence ----

bool Object3DLoadingTool::IsSaved(int64_t id) {
    fs::path folder = ObjectFolderPath(id);
    // The settings file stands for the whole object: Unpack refuses a model archive without it, so
    // its presence is taken as proof that the object was stored.
    return !folder.empty() &&
           engine::files::Exists(folder / kObjectFolder / Sticker3D::StickerData::kFileName);
}

bool Object3DLoadingTool::IsSaved(std::string_view maskId, int64_t objectId) {
    auto mask = MaskFolderPath(maskId);
    return mask && engine::files::Exists(*mask / std::to_string(objectId) / kObjectFolder /
                                         Sticker3D::StickerData::kFileName);
}

bool Object3DLoadingTool::IsSavedInLayer(std::string_view maskId, int layer) {
    auto mask = MaskFolderPath(maskId);
    // The negative test mirrors GetObjectDirectoryByLayer, so a layer that can have no folder is
    // never reported as saved.
    return mask && layer >= 0 &&
           engine::files::Exists(*mask / kLayers / std::to_string(layer) / Sticker3D::StickerData::kFileName);
}

// Either file is enough, matching what Unpack accepts from a mask archive.
bool Object3DLoadingTool::IsMaskSaved(int64_t id) {
    fs::path folder = MaskFolderPath(id);
    if (folder.empty()) return false;
    return engine::files::Exists(folder / kMaskDocument) ||
           engine::files::Exists(folder / (std::to_string(id) + kMaskModelSuffix));
}

bool Object3DLoadingTool::IsHeadSaved(int64_t id) {
    // The path is built directly and not through GetAvatarHeadPath, which would create the head's
    // folder as a side effect of the question.
    fs::path p = UnderPersistent({"Avatars", "Heads", std::to_string(id), kObjectFolder, kHeadConfig});
    return !p.empty() && engine::files::Exists(p);
}

bool Object3DLoadingTool::IsBodySaved(int64_t id) {
    fs::path p = UnderPersistent({"Avatars", "Bodies", std::to_string(id), kObjectFolder, kBodyData});
    return !p.empty() && engine::files::Exists(p);
}

// Hair has no settings file to test for, so finding a model is the test itself.
bool Object3DLoadingTool::IsHairSaved(int64_t id) { return getHairGLTForGLB(id).has_value(); }

// Both files are required; one alone counts as not saved. This check does create the animation
// folder, because the lookup goes through the creating variant.
bool Object3DLoadingTool::IsAnimationSaved(int64_t id) {
    auto [body, face] = GetAvatarAnimationPath(id);
    return !body.empty() && !face.empty();
}

// ---- model finders ----

bool Object3DLoadingTool::IsGltfModel(const fs::path& path) {
    std::string ext = path.extension().string();
    // Folds ASCII letters only, so "Scene.GLB" matches and the result does not depend on the
    // locale.
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext == ".gltf" || ext == ".glb";
}

std::optional<fs::path> Object3DLoadingTool::getModelGLTForGLB(int64_t id) {
    // A model file without its settings is not offered, since IsSaved looks for the settings file.
    if (!IsSaved(id)) return std::nullopt;
    return FirstModelIn(ObjectFolderPath(id) / kObjectFolder);
}

std::optional<fs::path> Object3DLoadingTool::getModelGLTForGLB(std::string_view maskId, int layer) {
    if (!IsSavedInLayer(maskId, layer)) return std::nullopt;
    // Dereferencing relies on the IsSavedInLayer test above, which has already resolved the same
    // mask id.
    return FirstModelIn(*MaskFolderPath(maskId) / kLayers / std::to_string(layer));
}

// Looks for the model alone, without asking for the settings file, and creates no folder.
std::optional<fs::path> Object3DLoadingTool::getTmpMaskModelGLTForGLB(int layer) {
    fs::path root = UnderPersistent({kCurrentMask, kLayers});
    if (root.empty() || layer < 0) return std::nullopt;
    return FirstModelIn(root / std::to_string(layer));
}

std::optional<fs::path> Object3DLoadingTool::getBodyGLTForGLB(int64_t id) {
    if (!IsBodySaved(id)) return std::nullopt;
    return FirstModelIn(UnderPersistent({"Avatars", "Bodies", std::to_string(id), kObjectFolder}));
}

std::optional<fs::path> Object3DLoadingTool::getHeadGLTForGLB(int64_t id) {
    if (!IsHeadSaved(id)) return std::nullopt;
    return FirstModelIn(UnderPersistent({"Avatars", "Heads", std::to_string(id)}));
}

std::optional<fs::path> Object3DLoadingTool::getHairGLTForGLB(int64_t id) {
    // Must not call IsHairSaved, which is itself defined by this lookup and would recurse without
    // end.
    fs::path folder = UnderPersistent({"Avatars", "Hair", std::to_string(id), kObjectFolder});
    if (folder.empty()) return std::nullopt;
    return FirstModelIn(folder);
}

std::optional<fs::path> Object3DLoadingTool::getAvatarGLFTorGLBbyType(AvatarData::AvatarComponent component,
                                                                      int64_t id) {
    using C = AvatarData::AvatarComponent;
    switch (component) {
        case C::head:
            return getHeadGLTForGLB(id);
        case C::body:
            return getBodyGLTForGLB(id);
        case C::hair:
            return getHairGLTForGLB(id);
        case C::avatar_animation:
            // Animations have no single model file, so this case returns their folder, creating it
            // if needed. Callers have to treat the result as a directory here.
            return GetAvatarAnimationDirectoryById(id);
        default:
            return std::nullopt;
    }
}

// ---- settings ----

std::optional<Sticker3D::StickerData> Object3DLoadingTool::loadStickerData(int64_t id, std::string* error) {
    fs::path folder = ObjectFolderPath(id);
    return ReadStickerData(
        folder.empty() ? folder : folder / kObjectFolder / Sticker3D::StickerData::kFileName, false, error);
}

std::optional<Sticker3D::StickerData> Object3DLoadingTool::loadStickerData(std::string_view maskId,
                                                                           int64_t objectId,
                                                                           std::string* error) {
    auto mask = MaskFolderPath(maskId);
    if (!mask) {
        // A bad mask id does set the error, which separates it from an object that is merely not
        // stored.
        if (error) *error = "not a mask id: '" + std::string(maskId) + "'";
        return std::nullopt;
    }
    return ReadStickerData(
        *mask / std::to_string(objectId) / kObjectFolder / Sticker3D::StickerData::kFileName, false, error);
}

std::optional<Sticker3D::StickerData> Object3DLoadingTool::loadStickerDataByLayer(std::string_view maskId,
                                                                                  int layer,
                                                                                  std::string* error) {
    auto mask = MaskFolderPath(maskId);
    if (!mask || layer < 0) {
        if (error) *error = "not a mask layer: '" + std::string(maskId) + "' " + std::to_string(layer);
        return std::nullopt;
    }
    return ReadStickerData(*mask / kLayers / std::to_string(layer) / Sticker3D::StickerData::kFileName, false,
                           error);
}

std::optional<Sticker3D::StickerData> Object3DLoadingTool::loadTmpMaskStickerData(int layer,
                                                                                  std::string* error) {
    fs::path root = UnderPersistent({kCurrentMask, kLayers});
    if (root.empty() || layer < 0) {
        if (error) *error = "not a mask layer: " + std::to_string(layer);
        return std::nullopt;
    }
    // Here a missing file is an error, so the caller gets a message naming the path where the
    // other loaders stay silent.
    return ReadStickerData(root / std::to_string(layer) / Sticker3D::StickerData::kFileName, true, error);
}

// ---- rotation fix ----

bool Object3DLoadingTool::SaveRotationFix(const Object3d::SerializedVector& rotation, int64_t id) {
    // Creates the item folder if it is not there yet. Get3dObject calls this after unpacking, so
    // for a download the folder already exists.
    fs::path path = GetObjectRotationFixPath(id);
    std::string error;
    if (path.empty() || !engine::files::WriteFileAtomic(path, engine::json::ToJson(rotation), &error)) {
        engine::Log::Error("store: cannot save the rotation fix of " + std::to_string(id) + ": " + error);
        return false;
    }
    return true;
}

Object3d::SerializedVector Object3DLoadingTool::GetRotationFix(int64_t id) {
    fs::path folder = ObjectFolderPath(id);
    // No file is the normal case for an object that needs no fix, so the default vector is
    // returned without a warning.
    if (folder.empty() || !engine::files::Exists(folder / kRotationFixFile)) return {};
    std::string error;
    auto text = engine::files::ReadTextFile(folder / kRotationFixFile, &error);
    // Parsing is skipped when reading failed, so error still holds the reason from the read when
    // the warning is logged.
    auto vector = text ? engine::json::FromJson<Object3d::SerializedVector>(*text, &error) : std::nullopt;
    if (!vector) {
        engine::Log::Warning("store: the rotation fix of " + std::to_string(id) + " is unreadable: " + error);
        return {};
    }
    return *vector;
}

// Removes the extracted files only, after which IsSaved is false. The item folder and its rotation
// fix stay. Nothing to delete counts as success, so the call can be repeated.
bool Object3DLoadingTool::DeleteObjectById(int64_t id) {
    fs::path folder = ObjectFolderPath(id);
    if (folder.empty() || !engine::files::Exists(folder / kObjectFolder)) return true;
    std::string error;
    if (!engine::files::RemoveFolder(folder / kObjectFolder, &error)) {
        engine::Log::Error("store: " + error);
        return false;
    }
    return true;
}

// ---- the preview rule ----

bool Object3DLoadingTool::IsPowerOfTwo(int x) { return x > 0 && (x & (x - 1)) == 0; }

bool Object3DLoadingTool::CanBeSquare(int width, int height) {
    // An image without height has no ratio, and is reported as not square instead of dividing by
    // zero.
    if (height == 0) return false;
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    // Allows a ratio within 0.04 of 1. An image of 500 by 512 gives about 0.977 and passes; 100 by
    // 96 gives about 1.042 and does not.
    return std::abs(static_cast<double>(ratio) - 1.0) < 0.04;
}

bool Object3DLoadingTool::CheckTextureAndSave(engine::Texture2D& texture, const fs::path& path,
                                              bool forceSave) {
    const int w = texture.width();
    const int h = texture.height();
    const bool square = w == h && IsPowerOfTwo(w);
    // Such a texture needs no change, so without forceSave nothing is written and the answer is
    // still true.
    if (square && !forceSave) return true;
    if (!square && CanBeSquare(w, h)) {
        // The side comes from the width alone: 500 by 512 becomes 512 by 512. An image that is far
        // from square, such as 640 by 480, skips this and is saved at its own size.
        const int side = ClosestPowerOfTwo(w);
        // Changes the caller's texture in place, so the picture shown afterwards is the scaled one
        // too.
        texture.ScaleBilinear(side, side);
    }
    // Tested after the scaling, so a caller without a cache path still gets a texture of the right
    // shape.
    if (path.empty()) return true;
    const auto png = engine::EncodeToPNG(texture);
    // An empty result means encoding failed; writing it would leave an empty file that looks like
    // a cached picture.
    if (png.empty()) return false;
    std::string error;
    if (!engine::files::CreateFolders(path.parent_path(), &error) ||
        !engine::files::WriteFileAtomic(path, png, &error)) {
        engine::Log::Error("store: cannot save a preview: " + error);
        return false;
    }
    return true;
}

}  // namespace Backend
