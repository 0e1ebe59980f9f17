#include "shell/sharing/sharing_page_controller.h"

#include <filesystem>

#include "backend/account/account_controll.h"
#include "backend/account/sign_in_switch.h"
#include "capture/editor/postprocess_controller.h"
#include "engine/core/log.h"
#include "library/album_picker_parser.h"
#include "platform/gallery/gallery.h"
#include "shell/events/complex_recording_controller.h"
#include "ui/popups/error_message_controller.h"

namespace {
std::string KindName(FacebookInitializer::CreatedFileTypes type) {
    switch (type) {
        case FacebookInitializer::CreatedFileTypes::photo:
            return "photo";
        case FacebookInitializer::CreatedFileTypes::gif:
            return "gif";
        case FacebookInitializer::CreatedFileTypes::video:
            return "video";
    }
    return "";
}
}  // namespace

void SharingPageController::ShowPanel(const std::string& path, bool isRunnedFromExternalApp,
                                      const std::string&, FacebookInitializer::CreatedFileTypes fileType) {
    engine::Log::Info("Path to result: " + path);
    engine::Log::Info("File type: " + KindName(fileType));
    ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(false);
    pathToResult = path;
    _type = fileType;
    if (isRunnedFromExternalApp) {
        if (auto* editor = PostprocessController::Instance()) {
            editor->startedFromVelmorant = false;
            editor->source = FacebookInitializer::CreatedFileSource::CreateNew;
        }
        // The result goes back to the calling application, not to this page.
        engine::Log::Info("Result for the calling application: " + path);
        return;
    }
    if (panel) panel->SetActive(true);
    // The gallery stand-in may always be written to.
    if (successTab) successTab->SetActive(true);
    if (noPermissionTab) noPermissionTab->SetActive(false);
}

void SharingPageController::HidePanel() {
    if (panel) panel->SetActive(false);
    if (successTab) successTab->SetActive(false);
    if (noPermissionTab) noPermissionTab->SetActive(false);
}

void SharingPageController::RetrySavingToGalery() {
    const std::string name = std::filesystem::path(pathToResult).filename().string();
    platform::GalleryResult saved =
        _type == FacebookInitializer::CreatedFileTypes::video
            ? platform::Gallery::SaveVideoToGallery(pathToResult, "Velmorant", name)
            : platform::Gallery::SaveImageToGallery(std::filesystem::path(pathToResult), "Velmorant", name);
    if (!saved.ok) engine::Log::Warning("Saving into the gallery failed: " + saved.error);
    if (successTab) successTab->SetActive(true);
    if (noPermissionTab) noPermissionTab->SetActive(false);
}

void SharingPageController::TryOpenAlbumPicker() {
    if (aControll && aControll->IsLoggedIn()) return OpenAlbumPicker(pathToResult);
    if (!siSwitch) return;
    engine::Ref<SharingPageController> self = this;
    siSwitch->TryLogin(
        [self] {
            if (self) self->OpenAlbumPicker(self->pathToResult);
        },
        nullptr, kSignInForAlbums, false);
}

void SharingPageController::OpenAlbumPicker(const std::string& path) {
    if (!albumPicker) return;
    engine::Ref<SharingPageController> self = this;
    albumPicker->ShowPanelForContent(path, [self](const Backend::Object3d::UploadObjectSuccessResponse& response) {
        if (self) self->ImageUploaded(response);
    });
}

void SharingPageController::ImageUploaded(const Backend::Object3d::UploadObjectSuccessResponse&) {
    if (notification) notification->ShowMessage(std::nullopt, true);
}

void SharingPageController::UploadStarted() {
    if (albumPicker) albumPicker->HidePanel();
    HidePanel();
}
