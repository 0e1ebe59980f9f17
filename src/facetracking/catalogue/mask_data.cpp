/*
 * Stores masks on disk and serves the mask and filter catalogues. Under the persistent data
 * folder, LocalMasks holds one folder per mask, named by unique name or numeric id, and
 * CurrentLocalMask holds the document being worked on. The catalogues are read from JSON in the
 * streaming assets on first use, while a record's pictures are loaded from its folder when first
 * asked for. Saving stops at the first failing step and reports it through the return value and
 * the optional error string.
 */
#include "facetracking/catalogue/mask_data.h"
#include "backend/records/content_id.h"
#include "backend/store/last_use.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <system_error>

#include "engine/core/asset.h"
#include "engine/core/guid.h"
#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/paths.h"
#include "engine/gfx/image_codec.h"

namespace fs = std::filesystem;
namespace files = engine::files;

namespace {
fs::path Persistent() { return engine::Paths::persistentDataPath(); }

// Null means the file could not be read or decoded. The texture exists before decoding starts, so
// a failed decode destroys it again instead of leaving it in the asset store.
engine::Texture2D* LoadTexture(const fs::path& path) {
    auto bytes = files::ReadFile(path);
    if (!bytes) return nullptr;
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(2, 2);
    if (!texture.LoadImage(*bytes)) {
        engine::Object::DestroyImmediate(&texture);
        return nullptr;
    }
    return &texture;
}

// Null passes through, so a missing picture simply gives no sprite. The rectangle covers the whole
// texture: 256 by 128 pixels give {0, 0, 256, 128}.
engine::Sprite* SpriteOf(engine::Texture2D* texture) {
    if (!texture) return nullptr;
    return engine::Sprite::Create(texture, engine::Rect{0, 0, static_cast<float>(texture->width()),
                                                        static_cast<float>(texture->height())});
}

bool WritePng(const fs::path& path, const engine::Texture& texture, std::string* error) {
    auto png = engine::EncodeToPNG(texture);
    if (png.empty()) {
        if (error) *error = "cannot encode " + path.string();
        return false;
    }
    return files::WriteFileAtomic(path, png, error);
}

// A missing or malformed catalogue is logged and replaced by an empty one. The failure path
// returns a fresh T because parsing may already have filled part of catalogue.
template <class T>
T LoadCatalogue(const char* file) {
    T catalogue;
    auto path = engine::Paths::streamingAssetsPath() / "catalogues" / file;
    std::string error;
    auto text = files::ReadTextFile(path, &error);
    if (!text || !engine::json::FromJsonOverwrite(*text, catalogue, &error)) {
        engine::Log::Warning("catalogue " + path.string() + " not loaded: " + error);
        return T{};
    }
    return catalogue;
}

// An empty optional means not loaded yet. Instance fills it even after a failed load, so the file
// is not tried again while the slot keeps its value.
engine::PerRun<std::optional<FaceMasksData>> masksCatalogue;
engine::PerRun<std::optional<CameraFiltersData>> filtersCatalogue;
}  // namespace

// --- records -------------------------------------------------------------------------------------

bool MaskData::IsLocalMask() const {
    // Being local is decided by the disk, not by a flag: the record counts as local while its
    // folder holds mask.png.
    return !UniqueName.empty() && files::Exists(GetLocalMasksFolderPath() / UniqueName / "mask.png");
}

// The texture is kept after the first successful load. A failed load leaves the field empty, so
// the next call tries the file again.
engine::Texture2D* MaskData::MaskTexture() {
    if (!maskTexture_ && !UniqueName.empty()) maskTexture_ = LoadTexture(GetLocalMasksFolderPath() / UniqueName / "mask.png");
    return maskTexture_.get();
}

engine::Texture2D* MaskData::PreviewTexture() {
    if (!previewTexture_ && !UniqueName.empty())
        previewTexture_ = LoadTexture(GetLocalMasksFolderPath() / UniqueName / "preview.png");
    return previewTexture_.get();
}

// Built from PreviewTexture, which may load the file first; with no preview picture the result
// stays null and is tried again next time.
engine::Sprite* MaskData::Preview() {
    if (!preview_) preview_ = SpriteOf(PreviewTexture());
    return preview_.get();
}

double MaskData::CurrentMaskStamp() { return LastUseClock::Now(); }

fs::path MaskData::GetLocalMasksFolderPath() {
    fs::path folder = Persistent() / "LocalMasks";
    files::CreateFolders(folder);
    return folder;
}

// Mask 42 lives in LocalMasks/42, with mask.png and preview.png directly inside.
fs::path MaskData::GetMaskDirectoryPathById(int64_t id) { return GetLocalMasksFolderPath() / std::to_string(id); }
fs::path MaskData::GetMaskPathById(int64_t id) { return GetMaskDirectoryPathById(id) / "mask.png"; }
fs::path MaskData::GetPreviewPathById(int64_t id) { return GetMaskDirectoryPathById(id) / "preview.png"; }

// Layer 0 of mask 42 maps to LocalMasks/42/0/preview.png. A negative layer or a missing file gives
// nullopt, so a returned path named a real file when it was checked.
std::optional<fs::path> MaskData::GetMaskLayerPreviewPath(int64_t maskId, int layer) {
    if (layer < 0) return std::nullopt;
    fs::path path = GetMaskDirectoryPathById(maskId) / std::to_string(layer) / "preview.png";
    if (!files::IsFile(path)) return std::nullopt;
    return path;
}

// Nothing is cached here: each successful call creates another texture, so a caller that needs it
// repeatedly should hold on to it.
engine::Texture2D* MaskData::GetMaskLayerPreview(int64_t maskId, int layer) {
    auto path = GetMaskLayerPreviewPath(maskId, layer);
    return path ? LoadTexture(*path) : nullptr;
}

std::optional<std::string> MaskData::SaveLocalMask(const engine::Texture& mask, const engine::Texture& preview,
                                                   std::string* error) {
    // The new guid names the folder and is what the caller gets back; UpdateLocalMasks later takes
    // the folder name as the record's UniqueName.
    std::string guid = engine::NewGuid();
    fs::path folder = GetLocalMasksFolderPath() / guid;
    if (!files::CreateFolders(folder, error) || !WritePng(folder / "mask.png", mask, error) ||
        !WritePng(folder / "preview.png", preview, error))
        return std::nullopt;
    return guid;
}

// --- documents -----------------------------------------------------------------------------------

fs::path MaskData::GetCurrentLocalMaskFolderPath(bool clear) {
    fs::path folder = Persistent() / "CurrentLocalMask";
    // Clearing removes the whole folder before it is made again, so nothing of the previous
    // document remains for callers that ask for a fresh start.
    if (clear && files::Exists(folder)) files::RemoveFolder(folder);
    files::CreateFolders(folder);
    return folder;
}

bool MaskData::SaveLocalMask(const newMaskData& document, const engine::Texture& preview, std::string* error) {
    // Written whole beside the working folder, then swapped in: a failed save keeps the previous one.
    const fs::path folder = Persistent() / "CurrentLocalMask";
    std::optional<fs::path> staging = files::MakeStagingFolder(folder, error);
    if (!staging) return false;
    bool ok = true;
    for (size_t i = 0; ok && i < document.layers.size(); ++i)
        ok = SaveMaskLayer(document.layers[i], static_cast<int>(i), *staging, error);
    // The && chain fixes the order: the swap is reached only once every layer, the document and
    // the preview have been written.
    ok = ok && files::WriteFileAtomic(*staging / "maskData.json", engine::json::ToJson(document), error) &&
         WritePng(*staging / "preview.png", preview, error) && files::ReplaceFolder(*staging, folder, error);
    if (!ok) files::RemoveFolder(*staging);
    return ok;
}

// Layer 2 goes to layers/2 in the mask folder. A layer of type 1 copies the files of its stored 3D
// object there; any other type writes its texture as texture.png.
bool MaskData::SaveMaskLayer(const LayerData& layer, int number, const fs::path& maskFolder, std::string* error) {
    fs::path layerFolder = maskFolder / "layers" / std::to_string(number);
    if (!files::CreateFolders(layerFolder, error)) return false;
    if (layer.type == 1) {
        fs::path object = Persistent() / "3DObjects" / std::to_string(layer.objectID) / "object";
        if (!files::IsFolder(object)) {
            if (error) *error = "the 3D object " + std::to_string(layer.objectID) + " is not stored";
            return false;
        }
        return CopyAllFilesAndDirs(object, layerFolder, error);
    }
    if (!layer.layerTexture) {
        if (error) *error = "layer " + std::to_string(number) + " has no texture";
        return false;
    }
    return WritePng(layerFolder / "texture.png", *layer.layerTexture, error);
}

// Copies recursively and stops at the first error, leaving what was already copied. SaveLocalMask
// relies on removing its staging folder to clear such remains.
bool MaskData::CopyAllFilesAndDirs(const fs::path& source, const fs::path& target, std::string* error) {
    if (!files::CreateFolders(target, error)) return false;
    // Only regular files and real folders: a link or special file in an object's folder is refused.
    std::error_code ec;
    std::vector<fs::path> entries;
    // Passing ec to the constructor and to increment keeps listing errors from being thrown; the
    // loop ends and the check below reports them.
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    if (ec) {
        if (error) *error = "cannot list " + source.string() + ": " + ec.message();
        return false;
    }
    // Directory iteration has no set order; sorting makes the copy order, and so the first error
    // reported, repeatable.
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
        // symlink_status does not follow links, so a link to a folder or file is neither a
        // directory nor a regular file here and is refused below.
        const fs::file_status status = fs::symlink_status(entry, ec);
        const fs::path to = target / entry.filename();
        if (fs::is_directory(status)) {
            if (!CopyAllFilesAndDirs(entry, to, error)) return false;
            continue;
        }
        if (!fs::is_regular_file(status)) {
            if (error) *error = entry.string() + " is not a regular file or folder";
            return false;
        }
        if (files::Exists(to)) {
            if (error) *error = to.string() + " already exists";
            return false;
        }
        auto bytes = files::ReadFile(entry, error);
        if (!bytes || !files::WriteFileAtomic(to, *bytes, error)) return false;
    }
    return true;
}

namespace {
std::optional<newMaskData> ReadDocument(const fs::path& path, std::string* error) {
    auto text = files::ReadTextFile(path, error);
    if (!text) return std::nullopt;
    return engine::json::FromJson<newMaskData>(*text, error);
}
}  // namespace

// The text must parse as a content id before it takes part in a path, and the folder name is then
// built from the number rather than from the text.
std::optional<newMaskData> MaskData::LoadLocalNewMask(const std::string& maskId, std::string* error) {
    auto id = ParseContentId(maskId);
    if (!id) {
        if (error) *error = "not a mask id: '" + maskId + "'";
        return std::nullopt;
    }
    return ReadDocument(GetMaskDirectoryPathById(*id) / "maskData.json", error);
}

std::optional<newMaskData> MaskData::LoadTmpMask(std::string* error) {
    return ReadDocument(Persistent() / "CurrentLocalMask" / "maskData.json", error);
}

// Only the presence of maskData.json is tested; a document that exists but cannot be parsed still
// counts.
bool MaskData::isNweMask(const std::string& maskId) {
    auto id = ParseContentId(maskId);
    return id && files::Exists(GetMaskDirectoryPathById(*id) / "maskData.json");
}

// --- mask catalogue ------------------------------------------------------------------------------

FaceMasksData& FaceMasksData::Instance() {
    auto& slot = masksCatalogue.get();
    if (!slot) slot = LoadCatalogue<FaceMasksData>("FaceMasksData.json");
    return *slot;
}

// Hands out the vector itself. UpdateLocalMasks may grow it and RemoveWithFolder may shrink it, so
// do not keep references to its elements across those calls.
std::vector<MaskData>& FaceMasksData::Masks() {
    isLocalMasksLoaded = true;
    return masks;
}

// Returns a copy of the first match, so changes to it do not reach the catalogue. Callers
// recognise a miss by the empty UniqueName.
MaskData FaceMasksData::GetMaskByName(const std::string& name) const {
    for (const auto& m : masks)
        if (m.UniqueName == name) return m;
    return {};
}

MaskData FaceMasksData::GetMaskById(int64_t id) const {
    for (const auto& m : masks)
        if (m.id == id) return m;
    return {};
}

// Records marked newMask are passed over, so this can be false for an id that GetMaskById still
// finds.
bool FaceMasksData::HasMaskWithID(int64_t id) const {
    for (const auto& m : masks)
        if (m.id == id && !m.newMask) return true;
    return false;
}

// Stamps the record it is given: pass an element of Masks(), since stamping a copy from
// GetMaskByName leaves the catalogue unchanged.
void FaceMasksData::UpdateLastTime(MaskData& record) { record.lastUseTS = MaskData::CurrentMaskStamp(); }

// Adds a record for each folder whose name the catalogue lacks. It never removes records, even if
// their folder has gone.
void FaceMasksData::UpdateLocalMasks() {
    bool added = false;
    for (const auto& folder : files::ListFolders(MaskData::GetLocalMasksFolderPath())) {
        std::string name = folder.stem().string();
        if (!GetMaskByName(name).UniqueName.empty()) continue;
        MaskData record;
        record.UniqueName = name;
        record.lastUseTS = MaskData::CurrentMaskStamp();
        masks.push_back(record);
        added = true;
    }
    // Raised once after the loop, however many were added, so listeners do not run while masks is
    // still growing.
    if (added) OnFaceMasksUpdated->Raise();
}

// An unknown name yields an empty record, which is not local, so nothing happens. A record without
// mask.png on disk is also left alone here, whereas DeletelMaskByName removes it.
void FaceMasksData::DeleteLocalMaskByName(const std::string& name) {
    MaskData record = GetMaskByName(name);
    if (!record.IsLocalMask()) return;
    RemoveWithFolder(record);
}

void FaceMasksData::DeletelMaskByName(const std::string& name) {
    // An unknown or empty name must never reach the folder: it would name "LocalMasks" itself.
    if (name.empty()) return;
    MaskData record = GetMaskByName(name);
    if (record.UniqueName.empty()) return;
    RemoveWithFolder(record);
}

// The record must be a copy, not an element of masks: its UniqueName is still needed after the
// erase. Listeners are told last, when both the catalogue entry and the folder have been dealt
// with.
void FaceMasksData::RemoveWithFolder(const MaskData& record) {
    for (auto it = masks.begin(); it != masks.end(); ++it)
        if (*it == record) {
            masks.erase(it);
            break;
        }
    fs::path root = MaskData::GetLocalMasksFolderPath();
    // A UniqueName such as a/b would lead to LocalMasks/a/b, whose parent is not the root, so the
    // check below leaves that folder in place.
    auto folder = files::JoinUnder(root, record.UniqueName);
    // Only a direct child of the folder is ever deleted.
    if (folder && folder->parent_path() == root.lexically_normal() && files::Exists(*folder)) files::RemoveFolder(*folder);
    OnFaceMasksUpdated->Raise();
}

// --- filters -------------------------------------------------------------------------------------

engine::Texture2D* FiltersData::PreviewTexture() {
    // Works like the mask previews, but reads from Filters under the filter's unique name; a
    // failed load is tried again on the next call.
    if (!previewTexture_ && !UniqueName.empty()) {
        fs::path folder = Persistent() / "Filters";
        files::CreateFolders(folder);
        previewTexture_ = LoadTexture(folder / UniqueName / "preview.png");
    }
    return previewTexture_.get();
}

engine::Sprite* FiltersData::Preview() {
    if (!preview_) preview_ = SpriteOf(PreviewTexture());
    return preview_.get();
}

CameraFiltersData& CameraFiltersData::Instance() {
    // The first call loads the file and later calls return the same object, so changes made
    // through the reference are seen by every user of the catalogue.
    auto& slot = filtersCatalogue.get();
    if (!slot) slot = LoadCatalogue<CameraFiltersData>("FiltersDataURP.json");
    return *slot;
}

// Returns a copy of the first match, or a default record when no filter has the name.
FiltersData CameraFiltersData::GetFilterByName(const std::string& name) const {
    for (const auto& f : filters)
        if (f.UniqueName == name) return f;
    return {};
}
