/*
 * Opens and closes the head builder and carries a head from the screen to the upload.
 * ShowSavePanel captures the preview and gives the form a callback, which leads through
 * SaveFaceWithDelay and DelayedSave to SaveFace; that writes the head to a folder, zips it,
 * creates the upload and closes the builder. The flags open_, saveBound_ and saving_ keep each of
 * these paths from being entered twice. Closing drops the preview and the face, so a save has to
 * be done with both before it closes.
 */
#include "avatars/builder/avatar_builder.h"

#include <filesystem>

#include "avatars/builder/builder_camera.h"
#include "avatars/builder/builder_history.h"
#include "avatars/builder/builder_panels.h"
#include "avatars/builder/builder_screens.h"
#include "avatars/builder/face_builder_controller.h"
#include "avatars/builder/face_builder_shader.h"
#include "avatars/builder/head_colour_controllers.h"
#include "avatars/builder/hair_accessories_spawner.h"
#include "avatars/builder/makeup_controller.h"
#include "avatars/builder/preview_generator.h"
#include "avatars/builder/texture_loader.h"
#include "avatars/formats/head_streams.h"
#include "backend/store/object3d_loading_tool.h"
#include "backend/uploads/avatar_upload.h"
#include "backend/uploads/object_uploading_handler.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/guid.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/selectable.h"
#include "maskbuilder/ui/mask_save_panel.h"
#include "hub/mode_hub.h"
#include "ui/colours/color_picker_controller.h"
#include "ui/popups/error_message_controller.h"

namespace Velmorant::Avatars {

void AvatarBuilder::OpenAvatarBuilder() {
    if (open_) return;
    open_ = true;
    if (avatarBuilderCameraSetup) avatarBuilderCameraSetup->SetActive(true);
    if (canvas) canvas->SetActive(true);
    // saveBound_ pairs this with the removal in CloseAvatarBuilder, so that reopening never leaves
    // ShowSavePanel bound twice to one button.
    if (saveButton && !saveBound_) {
        saveButton->onClick.Add(this, &AvatarBuilder::ShowSavePanel);
        saveBound_ = true;
    }
    // With a texture loader its package check comes first and the preset panel is not shown from
    // here; only without a loader does the panel open at once.
    if (tLoader)
        tLoader->CheckPackages();
    else if (presetLoader)
        presetLoader->ShowPanel(true, true);
}

// There is no early return for a closed builder: the cleanup runs on every call, and only the
// event at the end depends on open_.
void AvatarBuilder::CloseAvatarBuilder() {
    if (colorPickerController) colorPickerController->HideColorPanel(true);
    if (avatarBuilderCameraSetup) avatarBuilderCameraSetup->SetActive(false);
    if (saveButton && saveBound_) saveButton->onClick.Remove(this, &AvatarBuilder::ShowSavePanel);
    saveBound_ = false;
    if (presetLoader) presetLoader->ShowPanel(false, true);
    if (faceOptionsController) faceOptionsController->ShowOptionPanel(false);
    if (faceBuilderController) faceBuilderController->DestroyFace();
    if (faceBuilderMorphController) {
        faceBuilderMorphController->ResetDefaults();
        faceBuilderMorphController->HidePanel();
    }
    if (history) history->Clear();
    if (MakeupController* makeup = MakeupController::Instance()) {
        makeup->ShowPanel(false);
        makeup->ResetDefaults();
    }
    if (ARFaceAccessoriesSpawner* hair = ARFaceAccessoriesSpawner::Instance()) {
        hair->ShowPanel(false);
        hair->ResetColor();
        hair->ResetHairSettings();
        hair->currentMorphAccessoriesID = -1;
    }
    if (auto* previews = AvatarPreviewGeneratorController::Instance()) previews->Destroy();
    DropPreview();
    ShowLoadingPanel(false);
    if (canvas) canvas->SetActive(false);
    // open_ is cleared before the event is raised, so a handler that asks isOpen() gets false, and
    // one that calls CloseAvatarBuilder again does not raise the event a second time.
    const bool wasOpen = open_;
    open_ = false;
    if (wasOpen) ModeHub::ExternalOpenPecordingPanelPrevirosState.RaiseIfExists();
}

void AvatarBuilder::ShowLoadingPanel(bool show) {
    if (loadingPanel) loadingPanel->SetActive(show);
}

void AvatarBuilder::ShowConnectionError() {
    if (emcConnectionError) emcConnectionError->ShowMessage(std::nullopt, true);
}

void AvatarBuilder::DropPreview() {
    if (preview_) engine::Object::Destroy(preview_.get());
    preview_ = nullptr;
}

void AvatarBuilder::ShowSavePanel() {
    if (saving_) return;
    if (!faceBuilderController || !faceBuilderController->HasFace()) {
        engine::Log::Warning("Head builder: nothing to save before a preset is chosen");
        return;
    }
    DropPreview();
    if (cameraController) {
        // SetCustomZoom keeps the pivot's x and rotation, so the reset before it gives the same
        // pivot framing however far the user had turned or raised the view. The second reset takes
        // the capture zoom off again.
        cameraController->ResetCamera();
        cameraController->SetCustomZoom(0.1f, 0.02f);
        preview_ = cameraController->CaptureFrame();
        cameraController->ResetCamera();
    }
    if (!savePanel) return;
    // The form owns what it shows: it gets a copy, the save writes the builder's own.
    engine::Texture2D* shown = nullptr;
    if (preview_) {
        shown = &engine::AssetStore::Create<engine::Texture2D>(preview_->width(), preview_->height());
        shown->SetPixels32(preview_->GetPixels32());
        shown->Apply();
    }
    // The callback holds a Ref and tests it, so a form confirmed after the builder is gone does
    // nothing.
    savePanel->ShowPanel(
        [self = engine::Ref<AvatarBuilder>(this)] {
            if (self) self->SaveFaceWithDelay();
        },
        shown);
}

void AvatarBuilder::SaveFaceWithDelay() {
    if (saving_) return;
    // Set before the routine starts, so a second tap during the delay is ignored. ShowSavePanel
    // tests the same flag, which keeps preview_ from being replaced while a save is waiting to
    // write it.
    saving_ = true;
    StartRoutine(DelayedSave());
}

engine::Routine AvatarBuilder::DelayedSave() {
    ShowLoadingPanel(true);
    // SaveFace runs through without yielding, so the loading panel needs this wait to be drawn
    // before the work begins.
    co_await engine::WaitForSeconds(0.6f);
    std::string error;
    // On success SaveFace has already hidden the loading panel through CloseAvatarBuilder. On
    // failure the panel is hidden here and the builder stays open with the head intact, so the
    // user can try again.
    if (!SaveFace(&error)) {
        engine::Log::Error("Head builder: the head was not saved: " + error);
        ShowLoadingPanel(false);
        if (emcConnectionError)
            emcConnectionError->ShowMessage("The head could not be saved: " + error, true);
    }
    saving_ = false;
}

// A failed write, copy or pack returns before the upload is created. Files already written then
// stay in "CurrentFace" until the next call clears the folder.
bool AvatarBuilder::SaveFace(std::string* error) {
    namespace fs = std::filesystem;
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    FaceWeights* face = faceBuilderController ? faceBuilderController->GetCurrentFace() : nullptr;
    engine::Material* material = faceBuilderController ? faceBuilderController->GetFaceMaterial() : nullptr;
    if (!face) return fail("there is no head");
    const fs::path folder = engine::Paths::persistentDataPath() / "CurrentFace";
    std::error_code ec;
    fs::remove_all(folder, ec);
    // create_directories returns false for a folder that already exists, so the removal above is
    // also what lets this test pass. It clears a "Hair" folder from an earlier save too, which
    // would otherwise be zipped with a head that has none.
    if (ec || !fs::create_directories(folder / "object", ec)) return fail("cannot make " + folder.string());

    AvatarHeadConfig config;
    config.version = version;
    config.meshVersion = headVersion;
    config.faceBlendshapeValues = face->GetAllFaceBS();
    const FaceConfig& current = FaceBuilderController::currentConfig();
    std::vector<int64_t> used;
    std::vector<float> values;
    // The two lists run in step, one weight per morph number. Morph preset 4 blended with morph 7
    // at 0.25 gives {4, 7} and {0.75, 0.25}; the preset alone gives {4} and {1}; with a preset
    // that is no morph, only the blended morph is listed.
    if (current.presetIsMorph) {
        used.push_back(current.preset);
        values.push_back(current.morph == -1 ? 1 : 1 - current.morphVal);
    }
    if (current.morph != -1) {
        used.push_back(current.morph);
        values.push_back(current.morphVal);
    }
    config.morphUsed = std::move(used);
    config.morphValues = std::move(values);

    // The six textures; without a preset material the head has only its plain look.
    engine::Material plain(kFaceBuilderShader);
    const engine::Material& look = material ? *material : plain;
    for (int k = 0; k < 6; ++k) {
        engine::Texture2D& baked = BakeFaceTexture(static_cast<FaceBake>(k), look);
        const bool written = engine::files::WriteFileAtomic(folder / "object" / kFaceBakeFiles[k],
                                                            engine::EncodeToPNG(baked), error);
        // The skin colour is the mean of two points near opposite ends of the first texture: reds
        // of 0.8 and 0.6 give 0.7. Alpha is fixed at 1. It has to be read before the texture is
        // destroyed below.
        if (k == 0) {
            const engine::Color a = baked.GetPixelBilinear(0.1f, 0.95f),
                                b = baked.GetPixelBilinear(0.1f, 0.05f);
            config.skinColor = engine::Color{(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, 1}.ToHex();
        }
        // Destroyed before the result is tested, so a failed write does not leave the baked
        // texture behind.
        engine::Object::DestroyImmediate(&baked);
        if (!written) return false;
    }
    // The hair panel's choice (none without one); a stored hairstyle goes along as "Hair/object".
    config.hairID = -1;
    config.accesoriesID = -1;
    config.hairColor = "000000";
    if (const ARFaceAccessoriesSpawner* hair = ARFaceAccessoriesSpawner::Instance()) {
        config.hairID = hair->GetCurrentHairID();
        config.accesoriesID = hair->GetCurrentMorphAccessories();
        config.hairColor = hair->GetCurrentHairColor().ToHex();
    }
    // Ids of 0 and below bring no folder. A positive id without a stored folder is still recorded
    // in the config, and the save goes on.
    if (config.hairID > 0) {
        const fs::path hairFolder = Backend::Object3DLoadingTool::GetAvatarHairDirectoryById(config.hairID);
        if (fs::is_directory(hairFolder, ec) && !engine::files::CopyFolder(hairFolder, folder / "Hair", error))
            return false;
    }
    config.eyesColor = AvatarEyesColorController::GetCurrentColor().ToHex();
    // Written after the textures and the hair choice, because skinColor and the hair fields are
    // filled in by those steps.
    if (!config.SaveConfig(folder / "object" / "head.vlhcfg", error)) return false;

    // The archive lies outside the folder being packed, so it cannot end up inside itself, and a
    // new name per save keeps it apart from earlier archives.
    const fs::path archive = engine::Paths::temporaryCachePath() / (engine::NewGuid() + ".zip");
    fs::remove(archive, ec);
    if (auto packed = engine::ZipArchive::PackFolder(folder, archive); !packed) return fail(packed.error);

    Backend::Avatars::AvatarUploadData data;
    data.avatarZipPath = archive.string();
    data.previewPath = (folder / "preview.png").string();
    // The preview is written after packing, so it is not part of the zip and travels as a path of
    // its own.
    if (preview_ && !engine::files::WriteFileAtomic(data.previewPath, engine::EncodeToPNG(*preview_), error))
        return false;
    // The form's entries must be in data before the upload is created from it.
    if (savePanel) savePanel->FillData(data);
    Backend::ObjectUploadingHandler::CreateInstance(data);
    const std::string title = data.title;
    // Closing destroys preview_ and calls DestroyFace, so face, look and preview_ must not be used
    // below this line.
    CloseAvatarBuilder();
    const std::string started = "\"" + title + "\" Upload started.";
    engine::Log::Info("Head builder: " + started);
    if (emcUploadStarted) emcUploadStarted->ShowMessage(started, true);
    return true;
}

}  // namespace Velmorant::Avatars
