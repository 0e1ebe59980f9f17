/*
 * Brings the avatar packs and face texture sets from the storage to disk and decodes pictures into
 * textures. CheckPackages starts RequestVersions, which passes the parsed versions to
 * ProcesVersions; that starts a FetchPack routine for each pack needed, and ProcessPack unpacks
 * the file and lowers pendingPacks until ConfirmAllLoaded can report ready. Failure and cancel
 * both end the run by stopping routines and downloads and zeroing the counters. The preset path is
 * static and apart from that state: GetFacePresetTextures downloads a set if its folder is
 * missing, then fills the slots from its files.
 */
#include "avatars/builder/texture_loader.h"

#include <algorithm>
#include <vector>

#include "avatars/builder/texture_pack_names.h"
#include "backend/endpoint/backend_selector.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/asset.h"
#include "engine/core/guid.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/data/prefs.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/selectable.h"
#include "engine/net/web_request.h"
#include "platform/download/background_download.h"
#include "ui/popups/download_panel.h"

namespace Velmorant::Avatars {
namespace fs = std::filesystem;

namespace {

// 64 MiB, or 67,108,864 bytes. Both loaders compare the file's size with it before reading, so an
// oversized file is never pulled into memory.
constexpr uintmax_t kMostTextureFileBytes = 64u << 20;

// Creates the folder on demand. A failure to create it is swallowed and the path is returned all
// the same, so callers must cope with a folder that is not there.
fs::path Folder(const char* name) {
    const fs::path folder = engine::Paths::persistentDataPath() / name;
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

// A face texture decoded from the file: none when unreadable, undecodable or over the side limit.
// Normal maps are kept as RGB24 (their data is linear, not colour).
engine::Texture2D* LoadFaceTexture(const fs::path& path, bool normal) {
    std::error_code ec;
    // On an error file_size returns the largest uintmax_t value, so a missing file already fails
    // the size test.
    if (fs::file_size(path, ec) > kMostTextureFileBytes || ec) return nullptr;
    auto bytes = engine::files::ReadFile(path);
    if (!bytes) return nullptr;
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(2, 2);
    texture.SetName(path.filename().string());
    if (!texture.LoadImage(*bytes, TextureLoader::kFaceTextureSide)) {
        engine::Log::Warning("face texture '" + path.string() + "' is not usable: undecodable or larger than " +
                             std::to_string(TextureLoader::kFaceTextureSide) + " a side");
        engine::Object::DestroyImmediate(&texture);
        return nullptr;
    }
    // The pixels are converted in a temporary RGB24 texture first, because Reinitialize changes
    // the size and format of the very texture they are read from. The raw bytes then go back into
    // the same object, which keeps its name.
    if (normal && texture.format() != engine::TextureFormat::RGB24) {
        engine::Texture2D rgb(texture.width(), texture.height(), engine::TextureFormat::RGB24);
        rgb.SetPixels32(texture.GetPixels32());
        texture.Reinitialize(rgb.width(), rgb.height(), engine::TextureFormat::RGB24);
        texture.LoadRawTextureData(rgb.GetRawTextureData());
    }
    texture.Apply();
    return &texture;
}

// Every entry of the archive lies under "<name>/".
bool AllUnder(const fs::path& zip, const std::string& name, std::string* error) {
    engine::ZipListing listing = engine::ZipArchive::ListEntries(zip);
    if (!listing) {
        *error = listing.error;
        return false;
    }
    for (const auto& entry : listing.entries) {
        // The slash is part of the test: for a set named "Elf", "Elf/a.png" passes but
        // "Elf2/a.png" does not.
        if (!entry.name.starts_with(name + "/")) {
            *error = "entry '" + entry.name + "' is not inside '" + name + "/'";
            return false;
        }
    }
    // An archive with no entries counts as a failure, since it could not produce the set's folder.
    return !listing.entries.empty();
}

}  // namespace

std::string TextureLoader::StorageBase() {
    const std::string base = Backend::BackendSelector::GetAvatarStorageURL();
    return base.empty() ? base : base + "avatars/";
}

fs::path TextureLoader::PreviewFolder(FacePart part) {
    // Indexed by the numeric value of FacePart, so the order here must follow that enum. A value
    // outside 0 to 8 falls back to the previews folder itself.
    static constexpr const char* kFolders[] = {"Face", "Eyes", "", "Nose", "Ears", "Lips", "Presets", "Morphs", "Hair"};
    const int index = static_cast<int>(part);
    const fs::path base = GetPreviewsDirectory();
    return index >= 0 && index < 9 ? base / kFolders[index] : base;
}

engine::Texture2D* TextureLoader::LoadPreview(FacePart part, const std::string& name) {
    const int index = static_cast<int>(part);
    // Stricter than PreviewFolder: an unknown part yields no picture instead of a search in the
    // base folder. The name check keeps the joined path inside the part's folder.
    if (index < 0 || index >= 9 || !IsSafeSetName(name)) return nullptr;
    return LoadPicture(PreviewFolder(part) / (name + ".png"), kPreviewSide);
}

engine::Texture2D* TextureLoader::LoadPicture(const fs::path& file, int maxSide) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kMostTextureFileBytes || ec) return nullptr;
    auto bytes = engine::files::ReadFile(file);
    if (!bytes) return nullptr;
    // The texture asset exists before decoding is tried, so the failure branch has to destroy it
    // or it would stay behind in the asset store.
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(2, 2);
    texture.SetName(file.filename().string());
    if (!texture.LoadImage(*bytes, maxSide)) {
        engine::Object::DestroyImmediate(&texture);
        return nullptr;
    }
    texture.Apply();
    return &texture;
}

fs::path TextureLoader::GetPreviewsDirectory() { return Folder("AvatarsTextures"); }
fs::path TextureLoader::GetPresetsDirectory() { return Folder("PresetTextures"); }
fs::path TextureLoader::GetMorphDirectory() { return Folder("MorphTextures"); }

bool TextureLoader::CanSkipVersionChecks() {
    // ProcessPack writes each key after its pack is unpacked, so both being present means usable
    // packs are on disk. The stored version number is not compared here.
    return engine::Prefs::HasKey(previewPPkey) && engine::Prefs::HasKey(PPAvatarsLoaded);
}

void TextureLoader::ShowPanel(bool show) {
    if (downloadPanel) downloadPanel->ShowPanel(show);
}

void TextureLoader::BindCancel(bool bind) {
    // cancelBound_ keeps Cancel from being added twice. Without a panel or button, a bind leaves
    // the flag false so that a later call can still succeed, and an unbind merely clears it.
    if (bind == cancelBound_ || !downloadPanel || !downloadPanel->cancelButton) {
        if (!bind) cancelBound_ = false;
        return;
    }
    if (bind) downloadPanel->cancelButton->onClick.Add(this, &TextureLoader::Cancel);
    else downloadPanel->cancelButton->onClick.Remove(this, &TextureLoader::Cancel);
    cancelBound_ = bind;
}

void TextureLoader::CheckPackages() {
    BindCancel(true);
    progresses = {0, 0};
    StartRoutine(RequestVersions());
}

engine::Routine TextureLoader::RequestVersions() {
    for (;;) {
        const std::string base = StorageBase();
        std::string error = "no avatar storage is configured";
        if (!base.empty()) {
            auto request = engine::WebRequest::Get(base + "versions.json");
            request->SetTimeout(30);
            co_await request->SendAndWait();
            if (request->result() != engine::WebResult::Success) {
                error = request->error();
            } else if (auto versions = ParseVersions(request->downloadHandler().text(), &error)) {
                currentVersions = *versions;
                ProcesVersions();
                co_return;
            }
        }
        engine::Log::Warning("avatar packs: the version file failed: " + error);
        if (getVersionRetryAttempts <= 0) {
            FailAndClose();
            co_return;
        }
        // When both packs were unpacked before, one failed request is enough to go on with what is
        // on disk, and no retry is spent.
        if (CanSkipVersionChecks()) {
            ConfirmAllLoaded();
            co_return;
        }
        ShowPanel(true);
        --getVersionRetryAttempts;
        co_await engine::WaitForSeconds(1);
    }
}

void TextureLoader::ProcesVersions() {
    // Any difference in version starts a download, a lower number as well as a higher one.
    // ConfirmAllLoaded below relies on FetchPack having raised pendingPacks by then; it should
    // report ready straight away only when neither pack was started.
    if (!engine::Prefs::HasKey(previewPPkey) || engine::Prefs::GetInt(previewPPkey) != currentVersions.PreviewsVersion)
        StartRoutine(FetchPack(packType::Previews, false, foregroundPacks));
    if (!engine::Prefs::HasKey(PPAvatarsLoaded)) StartRoutine(FetchPack(packType::Avatar, false, foregroundPacks));
    ConfirmAllLoaded();
}

engine::Routine TextureLoader::FetchPack(packType type, bool retry, bool foreground) {
    ShowPanel(true);
    // A retry is the same pack again. Counting it twice would leave pendingPacks above zero after
    // the pack succeeds, and the ready callback would never come.
    if (!retry) {
        pendingPacks += 1;
        totalLoadingPacks += 1;
    }
    const std::string base = StorageBase();
    if (base.empty()) {
        FailAndClose();
        co_return;
    }
    const bool previews = type == packType::Previews;
    const fs::path file = engine::Paths::persistentDataPath() / (previews ? "previewsDL" : "avatarsDL");
    const std::string url = base + (previews ? "previewTextures.zip" : "Avatars.zip");
    std::error_code ec;
    fs::remove(file, ec);  // a stale one from an earlier run
    std::string failure;
    if (foreground) {
        // The request's temporary file goes with it when it fails or is dropped (the routine stopped).
        auto request = engine::WebRequest::Get(url);
        request->DownloadToFile(file);
        request->Send();
        while (!request->isDone()) {
            DownloadProgress(type, request->downloadProgress());
            co_await engine::NextFrame{};
        }
        if (request->result() != engine::WebResult::Success)
            failure = request->error().empty() ? "status " + std::to_string(request->responseCode()) : request->error();
    } else {
        auto download = platform::BackgroundDownload::Start(url, file);
        while (download->status() == platform::DownloadStatus::Running) {
            DownloadProgress(type, download->progress());
            co_await engine::NextFrame{};
        }
        if (download->status() != platform::DownloadStatus::Done) failure = download->error();
        download->Dispose();
    }
    if (failure.empty()) {
        DownloadProgress(type, 1);
        // A pack that downloads but does not unpack falls through to the retry below and is
        // fetched again from the start, as ProcessPack has removed the archive.
        if (ProcessPack(file, type)) co_return;
    } else {
        engine::Log::Warning("avatar packs: " + url + ": " + failure);
    }
    if (retryAttemptsLeft > 0) {
        engine::Log::Info("DEBUG - Download resume required");
        co_await engine::WaitForSeconds(1);
        --retryAttemptsLeft;
        StartRoutine(FetchPack(type, true, foreground));
        co_return;
    }
    FailAndClose();
}

bool TextureLoader::ProcessPack(const fs::path& archive, packType type) {
    engine::ZipResult result;
    if (type == packType::Avatar) {
        result = engine::ZipArchive::ExtractMerge(archive, Backend::Object3DLoadingTool::GetAvatarsDirectory());
    } else {
        result = engine::ZipArchive::Extract(archive, GetPreviewsDirectory());
    }
    std::error_code ec;
    // Removed whether or not the unpacking worked, so no archive is left to take up space or be
    // mistaken for a new download.
    fs::remove(archive, ec);
    if (!result) {
        engine::Log::Error("avatar packs: cannot unpack: " + result.error);
        return false;
    }
    // The avatars key is tested only for presence, so its value 1 carries no version; the previews
    // key holds the number that ProcesVersions compares next time. Both are saved before
    // pendingPacks drops, so the ready callback finds the finished packs already recorded.
    if (type == packType::Avatar) engine::Prefs::SetInt(PPAvatarsLoaded, 1);
    else engine::Prefs::SetInt(previewPPkey, currentVersions.PreviewsVersion);
    engine::Prefs::Save();
    pendingPacks -= 1;
    ConfirmAllLoaded();
    return true;
}

void TextureLoader::DownloadProgress(packType pack, float progress) {
    progresses[static_cast<size_t>(pack)] = progress;
    // The mean over the packs started in this run: with two packs at 0.5 and 0.25 the panel gets
    // 0.375. With one pack the other entry stays 0 and the divisor is 1. A finished pack keeps its
    // 1, and the zero test prevents a division by zero.
    if (totalLoadingPacks != 0 && downloadPanel)
        downloadPanel->UpdateProgress((progresses[0] + progresses[1]) / totalLoadingPacks);
}

void TextureLoader::ConfirmAllLoaded() {
    // Runs after every unpacked pack, but only the call that finds none pending gets past this
    // line.
    if (pendingPacks > 0) return;
    ShowPanel(false);
    BindCancel(false);
    if (onPackagesReady) onPackagesReady();
}

// One pack running out of retries ends the other as well: its routine is stopped and the counters
// are zeroed. A count left over would keep a later CheckPackages from ever reporting ready.
void TextureLoader::FailAndClose() {
    ShowPanel(false);
    BindCancel(false);
    StopDownloads();
    StopAllRoutines();
    if (onConnectionError) onConnectionError();
}

void TextureLoader::Cancel() {
    // Stopping the routines matters as much as stopping the downloads: a FetchPack still running
    // could take the ended download for a failure and start another.
    StopAllRoutines();
    ShowPanel(false);
    BindCancel(false);
    StopDownloads();
    if (onCancelled) onCancelled();
}

void TextureLoader::StopDownloads() {
    platform::BackgroundDownload::StopAll();
    pendingPacks = 0;
    totalLoadingPacks = 0;
}

// The button's listener holds this object's address, so it must be removed before the object goes
// away.
void TextureLoader::OnDestroy() { BindCancel(false); }

// The parameters are taken by value, so they live in the coroutine's frame and stay valid across
// the wait even when the caller passed temporaries.
engine::Task<bool> TextureLoader::DownloadPresetTexturePack(std::string pName, bool isMorph, fs::path destPath) {
    (void)isMorph;  // sets of both kinds live at the same addresses
    const std::string base = StorageBase();
    if (base.empty() || !IsSafeSetName(pName)) co_return false;
    // A fresh name for each call lets several sets download at once without writing to the same
    // file.
    const fs::path zip = engine::Paths::temporaryCachePath() / (engine::NewGuid() + ".zip");
    auto request = engine::WebRequest::Get(base + SetArchiveUrlName(pName));
    request->SetBodyKind(engine::WebBodyKind::Archive);
    request->DownloadToFile(zip);
    co_await request->SendAndWait();
    bool ok = false;
    std::string error = request->error();
    // The listing is checked before anything is extracted, because destPath is shared by many sets
    // and a stray entry could otherwise land in another set's folder.
    if (request->result() == engine::WebResult::Success && request->responseCode() == 200 && AllUnder(zip, pName, &error)) {
        engine::ZipResult result = engine::ZipArchive::ExtractMerge(zip, destPath, {}, true);
        error = result.error;
        std::error_code ec;
        // symlink_status does not follow links, so a link to a directory at that place does not
        // count as the set.
        ok = result && fs::is_directory(fs::symlink_status(destPath / pName, ec));
    }
    std::error_code ec;
    fs::remove(zip, ec);
    if (!ok) engine::Log::Warning("texture set '" + pName + "' cannot be had: " + error);
    co_return ok;
}

engine::Task<std::optional<PresetTextures>> TextureLoader::GetFacePresetTextures(std::string presetName, bool isMorph) {
    if (!IsSafeSetName(presetName)) co_return std::nullopt;
    const fs::path parent = isMorph ? GetMorphDirectory() : GetPresetsDirectory();
    const auto folder = engine::files::JoinUnder(parent, presetName);
    if (!folder) co_return std::nullopt;
    std::error_code ec;
    // The folder's presence is the only test, so a set already on disk is used without any
    // request.
    if (!fs::is_directory(fs::symlink_status(*folder, ec))) {
        if (!co_await DownloadPresetTexturePack(presetName, isMorph, parent)) co_return std::nullopt;
    }
    std::vector<fs::path> files;
    // If the folder cannot be opened the list stays empty, and the caller gets four null slots,
    // not nullopt.
    for (const auto& entry : fs::directory_iterator(*folder, ec))
        if (entry.is_regular_file(ec) && !entry.is_symlink(ec)) files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the choice repeatable when two files map to
    // one slot, where the last in path order wins.
    std::sort(files.begin(), files.end());
    PresetTextures slots{};
    for (const fs::path& file : files) {
        const auto slot = PresetTextureSlot(file.filename().string());
        if (!slot) continue;
        engine::Texture2D* texture = LoadFaceTexture(file, *slot == PresetSlot::Normal);
        // Tested before the slot is touched, so an undecodable later file does not push out a good
        // earlier one.
        if (!texture) continue;
        auto& place = slots[static_cast<size_t>(*slot)];
        if (place) engine::Object::Destroy(place);  // a later file takes the slot
        place = texture;
    }
    co_return slots;
}

}  // namespace Velmorant::Avatars
