#include "sticker3d/preview_creating_panel.h"

#include <cmath>
#include <span>

#include "backend/uploads/object_uploading_handler.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/asset.h"
#include "engine/core/guid.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/paths.h"
#include "engine/data/prefs.h"
#include "engine/gfx/image_codec.h"
#include "maskbuilder/ui/mask_save_panel.h"
#include "sticker3d/grid_controller.h"
#include "sticker3d/import_panels.h"
#include "sticker3d/model_importing_panel_controller.h"
#include "sticker3d/stickers_state_controller.h"
#include "ui/utils/texture_utils.h"

namespace fs = std::filesystem;

namespace Sticker3D {
namespace {

bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void RemoveQuietly(const fs::path& path) {
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(path, ec))) fs::remove(path, ec);
}

engine::Texture2D& CopyOf(const engine::Texture2D& source) {
    auto& copy = engine::AssetStore::Create<engine::Texture2D>(source.width(), source.height(), source.format());
    copy.LoadRawTextureData(source.GetRawTextureData());
    copy.Apply();
    return copy;
}

}  // namespace

engine::Texture2D* UploadingPreviewGenerator::CreatePreviewTexture() {
    if (!camera || !recordingRect) return nullptr;
    std::vector<engine::GameObject*> hidden;
    for (const auto& go : hidingGO)
        if (go && go->activeSelf()) {
            go->SetActive(false);
            hidden.push_back(go.get());
        }
    GridOverlay* overlay = grid ? grid->existingOverlay() : nullptr;  // a grid not drawn stays so
    const bool overlayOn = overlay && overlay->isEnabled;
    if (overlay) overlay->Stop();
    const engine::Color background = camera->backgroundColor;
    camera->backgroundColor = {0, 0, 0, 0};
    engine::Camera* cameras[] = {camera.get()};
    engine::Texture2D* texture =
        UniUtils::TextureUtils::RenderTextureFromCamera(cameras, recordingRect.get(), kRenderSide);
    if (texture) {
        texture->Apply();
        texture->ScaleBilinear(kPreviewSide, kPreviewSide);
    }
    camera->backgroundColor = background;
    if (overlay) overlay->isEnabled = overlayOn;
    for (auto* go : hidden) go->SetActive(true);
    return texture;
}

void PreviewCreatingPanel::ActualizeRotationData() {
    if (stickerData) stickerData->getActualRotation();
}

void PreviewCreatingPanel::ShowSavePanel() {
    saveUsed_ = false;
    if (!savePanel) return;
    engine::Ref<PreviewCreatingPanel> self(this);
    savePanel->ShowPanel([self] {
        if (self) self->SaveAndUpload();
    },
                         previewTexture ? &CopyOf(*previewTexture) : nullptr);
}

std::optional<PreviewCreatingPanel::Saved> PreviewCreatingPanel::WriteUploadFiles(StickerData& data,
                                                                                  const fs::path& folder,
                                                                                  const engine::Texture2D* preview,
                                                                                  std::string* error) {
    Saved files;
    auto fail = [&](const std::string& why) -> std::optional<Saved> {
        RemoveQuietly(files.archive);
        RemoveQuietly(files.preview);
        if (error) *error = why;
        return std::nullopt;
    };
    if (!preview) return fail("There is no preview of the model.");
    const fs::path cache = engine::Paths::temporaryCachePath();
    std::error_code ec;
    if (cache.empty() || (!fs::create_directories(cache, ec) && !fs::is_directory(cache, ec)))
        return fail("The cache folder cannot be used.");
    files.archive = cache / (engine::NewGuid() + ".zip");
    RemoveQuietly(files.archive);

    data.getActualRotation();
    for (const auto* v : {&data.orientation, &data.finalRotation, &data.scale, &data.offset})
        if (!Finite(*v)) return fail("The model's settings hold a value that is not a number.");
    std::string why;
    if (!engine::files::WriteFileAtomic(folder / StickerData::kFileName, engine::json::ToJson(data), &why))
        return fail("The settings could not be written: " + why);

    const engine::ZipResult packed = engine::ZipArchive::PackFolder(folder, files.archive);
    engine::Log::Info("ZipPath - " + files.archive.string());
    const bool exists = packed && fs::is_regular_file(files.archive, ec);
    engine::Log::Info(std::string("File Exists - ") + (exists ? "True" : "False"));
    if (!exists) return fail("The model could not be packed: " + (packed ? "the archive was not written" : packed.error));

    files.preview = cache / (engine::NewGuid() + ".png");
    RemoveQuietly(files.preview);
    const std::vector<uint8_t> png = engine::EncodeToPNG(*preview);
    if (png.empty()) return fail("The preview could not be encoded.");
    if (!engine::files::WriteFileAtomic(files.preview, std::span<const uint8_t>(png), &why))
        return fail("The preview could not be written: " + why);
    if (!fs::is_regular_file(files.preview, ec)) return fail("The preview was not written.");
    engine::Log::Info("ZIP File Exists - True");
    return files;
}

bool PreviewCreatingPanel::SaveAndUpload() {
    if (saveUsed_) {
        engine::Log::Warning("3D sticker: a second save of the same form was ignored");
        return false;
    }
    saveUsed_ = true;
    if (!stickerData) {
        Failed("There is no model to save.");
        return false;
    }
    std::string error;
    const auto files = WriteUploadFiles(*stickerData, ModelImportingPanelController::ModelLoadingFolderPath(),
                                        previewTexture.get(), &error);
    if (!files || !savePanel) {
        Failed(files ? "There is no save form." : error);
        return false;
    }
    const Media3dUploadData data = savePanel->GetData(files->archive.string(), files->preview.string(),
                                                      Backend::AlbumsConroller::contentType::media_3d);
    Backend::ObjectUploadingHandler::CreateInstance(data);
    engine::Prefs::SetInt("ShowLoadingPanel", 0);
    if (steps) steps->OpenMainScene();
    return true;
}

void PreviewCreatingPanel::Failed(const std::string& reason) {
    engine::Log::Error("3D sticker: the save failed: " + reason);
    // The user may correct the cause and save from the form again.
    saveUsed_ = false;
    if (!messagePanel) return;
    engine::Ref<OneButtonPanel> panel = messagePanel;
    messagePanel->OpenPanel(std::string(StickersStateController::kErrorTitle) + reason, "OK",
                            [panel] {
                                if (panel) panel->HidePanel();
                            },
                            [panel] {
                                if (panel) panel->HidePanel();
                            });
}

bool PreviewCreatingPanel::UnpackZip(const fs::path& archive) {
    const fs::path folder = engine::Paths::temporaryCachePath() / "ZipUnpackTest";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    const fs::path copy = folder / "3DSticker.zip";
    fs::copy_file(archive, copy, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        engine::Log::Error("UnpackZip: " + ec.message());
        return false;
    }
    const engine::ZipResult unpacked = engine::ZipArchive::Extract(copy, folder / "3DSticker");
    if (!unpacked) {
        engine::Log::Error("UnpackZip: " + unpacked.error);
        return false;
    }
    std::string list = "Unpacked Files - ";
    for (const auto& entry : fs::recursive_directory_iterator(folder / "3DSticker", ec))
        if (entry.is_regular_file(ec))
            list += "\n" + entry.path().string() + " - " + std::to_string(entry.file_size(ec));
    engine::Log::Info(list);
    engine::Prefs::SetInt("ShowLoadingPanel", 0);
    engine::SceneManager::LoadScene(1);
    return true;
}

}  // namespace Sticker3D
