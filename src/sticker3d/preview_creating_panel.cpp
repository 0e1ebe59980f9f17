/*
 * Builds the picture of a 3D sticker and turns the finished sticker into an upload. A capture, or
 * a texture given from outside, lands in previewTexture, and ownsPreview_ records whether this
 * panel must destroy it; OpenPanel picks the capture or the result view by whether that texture is
 * set. Saving starts in ShowSavePanel, whose callback runs SaveAndUpload; that has
 * WriteUploadFiles make the archive and picture before the upload is created and the scene is
 * left. saveUsed_ lets one showing of the form save once, and a failure clears it.
 */
#include "sticker3d/preview_creating_panel.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "backend/uploads/object_uploading_handler.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/guid.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/paths.h"
#include "engine/data/prefs.h"
#include "engine/gfx/image_codec.h"
#include "ui/input/global_events.h"
#include "sticker3d/grid_controller.h"
#include "sticker3d/save_form.h"
#include "sticker3d/import_panels.h"
#include "sticker3d/model_importing_panel_controller.h"
#include "sticker3d/sticker_preview_controller.h"
#include "sticker3d/stickers_state_controller.h"
#include "ui/utils/texture_utils.h"

namespace fs = std::filesystem;

namespace Sticker3D {
namespace {

bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The path may be empty or name nothing. symlink_status does not follow links, so a symbolic link
// is not a regular file here and stays, as does a folder; errors are swallowed because this is
// only clean-up.
void RemoveQuietly(const fs::path& path) {
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(path, ec))) fs::remove(path, ec);
}

// Same size and format as the source, so the raw bytes fit as they are. The copy is a separate
// asset, so destroying either one leaves the other intact.
engine::Texture2D& CopyOf(const engine::Texture2D& source) {
    auto& copy = engine::AssetStore::Create<engine::Texture2D>(source.width(), source.height(), source.format());
    copy.LoadRawTextureData(source.GetRawTextureData());
    copy.Apply();
    return copy;
}

// The camera's picture of the rectangle, applied, `side` pixels on its longer side; the grid's
// overlay (drawn from the camera's own object) is stopped meanwhile.
engine::Texture2D* RenderWithoutGrid(engine::Camera& camera, const engine::RectTransform& rect, int side,
                                     GridController* grid) {
    GridOverlay* overlay = grid ? grid->existingOverlay() : nullptr;  // a grid not drawn stays so
    const bool overlayOn = overlay && overlay->isEnabled;
    if (overlay) overlay->Stop();
    engine::Camera* cameras[] = {&camera};
    engine::Texture2D* texture = UniUtils::TextureUtils::RenderTextureFromCamera(cameras, &rect, side);
    // Puts back the state found before the stop, so an overlay that was already off is not
    // switched on. This runs for a null texture too.
    if (overlay) overlay->isEnabled = overlayOn;
    if (texture) texture->Apply();
    return texture;
}

}  // namespace

engine::Texture2D* UploadingPreviewGenerator::CreatePreviewTexture() {
    if (!camera || !recordingRect) return nullptr;
    std::vector<engine::GameObject*> hidden;
    // Only objects that are active now are noted, so the loop at the end does not switch on one
    // that was hidden before the capture.
    for (const auto& go : hidingGO)
        if (go && go->activeSelf()) {
            go->SetActive(false);
            hidden.push_back(go.get());
        }
    const engine::Color background = camera->backgroundColor;
    // Alpha 0 leaves whatever the model does not cover transparent; the old colour goes back below
    // even when the render gives no texture.
    camera->backgroundColor = {0, 0, 0, 0};
    engine::Texture2D* texture = RenderWithoutGrid(*camera, *recordingRect, kRenderSide, grid.get());
    // Shrinking from 2048 to 1024 blends neighbouring pixels, which softens jagged edges.
    if (texture) texture->ScaleBilinear(kPreviewSide, kPreviewSide);
    camera->backgroundColor = background;
    for (auto* go : hidden) go->SetActive(true);
    return texture;
}

// OpenPanel calls this as well, since the panel may be opened before the engine starts it; bound_
// keeps a second run from adding the click handlers twice, which would run each action twice per
// click.
void PreviewCreatingPanel::Start() {
    if (bound_) return;
    bound_ = true;
    if (seePreviewBtn) seePreviewBtn->onClick.Add(this, &PreviewCreatingPanel::CapturePreview);
    if (editBtn) editBtn->onClick.Add(this, &PreviewCreatingPanel::EditPreview);
    if (uploadBtn) uploadBtn->onClick.Add(this, &PreviewCreatingPanel::ShowSavePanel);
}

void PreviewCreatingPanel::OnDestroy() {
    if (auto* events = GlobalEvents::Instance()) events->Pinching.Remove(this, &PreviewCreatingPanel::moveCamera);
    DropOwnedPreview();
}

// Destroys the texture only when ownsPreview_ is set. A texture from outside stays both alive and
// referenced, so a caller that wants the field empty has to clear it, as EditPreview does.
void PreviewCreatingPanel::DropOwnedPreview() {
    if (ownsPreview_ && previewTexture) engine::Object::DestroyImmediate(previewTexture.get());
    if (ownsPreview_) previewTexture = nullptr;
    ownsPreview_ = false;
}

// The old capture has to go before the new pointer is stored, because DropOwnedPreview acts on the
// field. When the texture passed in is the held capture itself, destroying it would leave a dead
// pointer, so only the ownership is given up.
void PreviewCreatingPanel::ExternalSetPreview(engine::Texture2D* texture) {
    if (texture != previewTexture.get()) DropOwnedPreview();
    else ownsPreview_ = false;
    previewTexture = texture;
}

void PreviewCreatingPanel::OpenPanel(StickerData* data) {
    Start();
    if (auto* events = GlobalEvents::Instance()) events->Pinching.AddUnique(this, &PreviewCreatingPanel::moveCamera);
    stickerData = data;
    if (!previewTexture) {
        if (previewImage) previewImage->texture = nullptr;
        if (resultPreviewPanel) resultPreviewPanel->SetActive(false);
        if (createPreviewPanel) createPreviewPanel->SetActive(true);
        if (topClosePreviewImage && botClosePreviewImage && recordingRect)
            SetupPreviewRect(*topClosePreviewImage, *botClosePreviewImage, *recordingRect,
                             static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
        if (stickerPreviewController) stickerPreviewController->EnablePreviewMovement();
        return;
    }
    if (createPreviewPanel) createPreviewPanel->SetActive(false);
    if (previewImage) previewImage->texture = previewTexture.get();
    if (resultPreviewPanel) resultPreviewPanel->SetActive(true);
}

void PreviewCreatingPanel::ClosePanel() {
    if (auto* events = GlobalEvents::Instance()) events->Pinching.Remove(this, &PreviewCreatingPanel::moveCamera);
    if (createPreviewPanel) createPreviewPanel->SetActive(false);
    if (resultPreviewPanel) resultPreviewPanel->SetActive(false);
    if (stickerPreviewController) stickerPreviewController->DisablePreviewMovement();
}

void PreviewCreatingPanel::CapturePreview() {
    DropOwnedPreview();
    if (camera && recordingRect) {
        // The capture view's own controls stay out of the picture: only the camera renders.
        if (engine::Texture2D* texture = RenderWithoutGrid(*camera, *recordingRect, kCaptureSide, grid.get())) {
            previewTexture = texture;
            ownsPreview_ = true;
        }
    }
    if (!previewTexture) engine::Log::Error("3D sticker: the preview could not be captured");
    // Closing and reopening switches the view: with a texture now set OpenPanel shows the result,
    // without one it returns to capturing.
    ClosePanel();
    OpenPanel(stickerData);
}

void PreviewCreatingPanel::EditPreview() {
    DropOwnedPreview();
    previewTexture = nullptr;
    ClosePanel();
    OpenPanel(stickerData);
}

void PreviewCreatingPanel::moveCamera(float change) {
    if (!camera || !std::isfinite(change)) return;
    engine::Transform& t = camera->transform();
    // A positive change moves the camera backwards, a negative one forwards; the check above keeps
    // NaN and infinity out of the position, from which later moves could not recover.
    t.SetPosition(t.position() - t.forward() * change);
}

void PreviewCreatingPanel::SetupPreviewRect(engine::RectTransform& top, engine::RectTransform& bottom,
                                            engine::RectTransform& recording, float w, float h) {
    if (!(w > 0) || !(h > 0)) return;
    // On a landscape screen the square would pass the top and bottom: it is cut to the screen.
    const float x = std::min(w / h * 0.5f, 0.5f);
    // x is half the square's height as a share of the screen. For 1080 x 1920 it is 1080 / 1920 *
    // 0.5 = 0.28125, so the covers end at 0.78125 and 0.21875 and leave 0.5625 * 1920 = 1080
    // pixels between them. For 1920 x 1080 the 0.89 is cut to 0.5 and the opening runs from 0 to
    // 1.
    top.SetAnchorMin({top.anchorMin().x, 0.5f + x});
    bottom.SetAnchorMax({top.anchorMax().x, 0.5f - x});
    recording.SetAnchorMin({10 / w, bottom.anchorMax().y});
    recording.SetAnchorMax({1 - 10 / w, top.anchorMin().y});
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
                                                                                  std::string* error,
                                                                                  const std::function<std::string()>& newName) {
    auto name = [&] { return newName ? newName() : engine::NewGuid(); };
    Saved files;
    auto fail = [&](const std::string& why) -> std::optional<Saved> {
        // Both paths start empty and are filled in as the work goes on, so a failure at any step
        // can remove both without knowing how far it got.
        RemoveQuietly(files.archive);
        RemoveQuietly(files.preview);
        if (error) *error = why;
        return std::nullopt;
    };
    if (!preview) return fail("There is no preview of the model.");
    const fs::path cache = engine::Paths::temporaryCachePath();
    std::error_code ec;
    // create_directories returns false for a folder that already exists, hence the second test.
    if (cache.empty() || (!fs::create_directories(cache, ec) && !fs::is_directory(cache, ec)))
        return fail("The cache folder cannot be used.");
    files.archive = cache / (name() + ".zip");
    // A leftover under the same name, possible when newName repeats itself, must not pass the
    // existence check below as the new archive.
    RemoveQuietly(files.archive);

    // Runs before the check and the write, so whatever it changes in the record is checked and
    // saved.
    data.getActualRotation();
    // JSON has no way to write NaN or infinity, so such a value stops the save here.
    for (const auto* v : {&data.orientation, &data.finalRotation, &data.scale, &data.offset})
        if (!Finite(*v)) return fail("The model's settings hold a value that is not a number.");
    std::string why;
    // Written before packing, since the archive takes in the folder as it stands.
    if (!engine::files::WriteFileAtomic(folder / StickerData::kFileName, engine::json::ToJson(data), &why))
        return fail("The settings could not be written: " + why);

    const engine::ZipResult packed = engine::ZipArchive::PackFolder(folder, files.archive);
    engine::Log::Info("ZipPath - " + files.archive.string());
    const bool exists = packed && fs::is_regular_file(files.archive, ec);
    engine::Log::Info(std::string("File Exists - ") + (exists ? "True" : "False"));
    if (!exists) return fail("The model could not be packed: " + (packed ? "the archive was not written" : packed.error));

    files.preview = cache / (name() + ".png");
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
    // Set before the work starts, so a repeated call is refused; Failed clears it, while success
    // leaves it set until ShowSavePanel opens the form again.
    saveUsed_ = true;
    if (!stickerData) {
        Failed("There is no model to save.");
        return false;
    }
    std::string error;
    const auto files = WriteUploadFiles(*stickerData, ModelImportingPanelController::ModelLoadingFolderPath(),
                                        previewTexture.get(), &error, newFileName);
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
    // The callbacks capture the message panel rather than this object, so they do not depend on it
    // still existing.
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
    // Clears the last run's files, which would otherwise show up in the list below.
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
