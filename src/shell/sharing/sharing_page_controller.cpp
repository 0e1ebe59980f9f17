/*
 * Receives a finished export and decides where it goes: back to the calling application, or onto
 * the page with one of two tabs. ShowPanel stores the path and kind that the retry, the album
 * picker and the state for a settings visit work from later. The held file has one release point,
 * LetResultGo, which runs when a different result arrives and when the page closes. A flag marks a
 * file another application has been given to read, and closing the page then leaves that file in
 * place. Code that still needs the stored path must run before HidePanel, which clears it unless
 * the flag is set.
 */
#include "shell/sharing/sharing_page_controller.h"

#include <filesystem>

#include "account/account_controll.h"
#include "account/sign_in_switch.h"
#include "capture/editor/postprocess_controller.h"
#include "capture/export/export_files.h"
#include "backend/account/velmorant_app_authentication.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/data/prefs.h"
#include "library/album_picker_parser.h"
#include "platform/android/activity.h"
#include "platform/android/phone_services.h"
#include "platform/gallery/gallery.h"
#include "platform/gallery/gallery_permission.h"
#include "hub/complex_recording_controller.h"
#include "shell/intents/native_bridge_controller.h"
#include "shell/modes/mode_controller.h"
#include "shell/state/state_loader.h"
#include "ui/popups/error_message_controller.h"

using engine::Prefs;

namespace {
// These names are also written into the stored state, so renaming one makes states saved earlier
// unreadable to KindFromName.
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
void ShowError(const char* message) {
    ComplexRecordingController::ShowError.RaiseIfExists(std::string(message), true);
}
// The features reach the page through the hub; it is found or made like the page's Instance().
const bool kPageSet = (SharingHub::Find = [] { return static_cast<SharingHub*>(SharingPageController::Instance()); }, true);
}  // namespace

// Compares against KindName's own output, so both directions share one table. "gif" fails against
// photo and matches on the second step; "GIF" gives none because case counts. A new kind has to be
// added to this list as well as to the switch.
std::optional<FacebookInitializer::CreatedFileTypes> SharingPageController::KindFromName(std::string_view name) {
    for (auto type : {FacebookInitializer::CreatedFileTypes::photo, FacebookInitializer::CreatedFileTypes::gif,
                      FacebookInitializer::CreatedFileTypes::video})
        if (KindName(type) == name) return type;
    return std::nullopt;
}

// Showing the same path again keeps the file, since it is the one about to be used; a different
// path first removes the old file, even one that was handed over. The new path must be stored
// after that step, because the removal works on pathToResult.
void SharingPageController::ShowPanel(const std::string& path, bool isRunnedFromExternalApp,
                                      const std::string&, FacebookInitializer::CreatedFileTypes fileType) {
    engine::Log::Info("Path to result: " + path);
    engine::Log::Info("File type: " + KindName(fileType));
    ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(false);
    // At most the latest result stays.
    if (path != pathToResult) LetResultGo(true);
    pathToResult = path;
    _type = fileType;
    // Set before the external branch returns, so a later HidePanel does not delete a file the
    // calling application may still be reading.
    resultHandedOver_ = isRunnedFromExternalApp;
    if (isRunnedFromExternalApp) {
        if (auto* editor = PostprocessController::Instance()) {
            editor->startedFromVelmorant = false;
            editor->source = FacebookInitializer::CreatedFileSource::CreateNew;
        }
        // The result goes back to the calling application, not to this page.
        auto& activity = platform::android::Activity::Current();
        if (NativeBridgeController::newMethod)
            activity.returnResult(path);
        else
            activity.returnResultOld(path);
        // Stops before the panel, the tabs and the rating request, none of which apply when
        // another application asked for the file.
        return;
    }
    if (panel) panel->SetActive(true);
    // The tab follows the write permission alone; this method saves nothing into the gallery
    // itself.
    ShowTabs(platform::GalleryPermission::Check(platform::GalleryAccess::Write) ==
             platform::permissions::PermissionState::Granted);
    RequestRating();
}

void SharingPageController::ShowTabs(bool success) {
    if (successTab) successTab->SetActive(success);
    if (noPermissionTab) noPermissionTab->SetActive(!success);
}

// The first show asks without a draw and sets the attempts to 1. On later shows a draw of 0.8 asks
// and raises the count from 1 to 2, while a draw of 0.5 does nothing and leaves the count.
void SharingPageController::RequestRating() {
    engine::Ref<SharingPageController> self = this;
    // The answer comes through a callback that may run after the page is gone, so it holds a Ref
    // and tests it instead of using a bare this.
    auto answered = [self](bool shown) {
        if (self) self->UserActionOnRating(shown);
    };
    if (!Prefs::HasKey(kRatingShownKey)) {
        // Both keys are written before the request, so the first show counts as used whatever the
        // store answers.
        Prefs::SetInt(kRatingShownKey, 1);
        Prefs::SetInt(kRatingAttemptsKey, 1);
        platform::android::StoreReview::RequestReview(answered);
        return;
    }
    const int attempts = Prefs::GetInt(kRatingAttemptsKey, 0);
    if (engine::Random::value() > kRatingChance) {
        platform::android::StoreReview::RequestReview(answered);
        Prefs::SetInt(kRatingAttemptsKey, attempts + 1);
    }
}

void SharingPageController::UserActionOnRating(bool shown) {
    engine::Log::Info(std::string("On Rating user action + ") + (shown ? "Shown" : "NotShown"));
}

void SharingPageController::SaveState() {
    const std::string kind = KindName(_type);
    // A kind without a name could not be read back by KindFromName, so nothing is stored for it.
    if (kind.empty()) return;
    StateLoader::SaveState("SaveToGallery", pathToResult, kind);
}

// The event is raised before the installation check, so it also fires for users who end up on the
// store page. In that case the page stays open and the result stays held.
void SharingPageController::ShareToVelmorant(const std::string& path, const std::string&) {
    FacebookInitializer::FB_PushedToMainAppEvent.RaiseIfExists(_type);
    if (!Authentication::VelmorantAppAuthentication::IsVelmorantAppInstalled()) {
        Authentication::VelmorantAppAuthentication::OpenVelmorantAppInStore();
        return;
    }
    engine::Log::Info("ShareToVelmorant(string path, - " + path);
    if (!platform::android::Activity::Current().shareToVelmorant(path)) {
        engine::Log::Error("The companion application refused the file: " + path);
        ShowError(kHandOverFailed);
        return;
    }
    // The companion application reads the file after this answer.
    if (path == pathToResult) resultHandedOver_ = true;
    // Must follow the hand-over flag: with it set, closing leaves the file for the companion
    // application. If the path given was not the held one, the flag is untouched and closing
    // treats the held result by its own state.
    HidePanel();
    ModeController::ExternalOpenPecordingPanelPrevirosState.RaiseIfExists();
}

void SharingPageController::HidePanel() {
    if (panel) panel->SetActive(false);
    if (successTab) successTab->SetActive(false);
    if (noPermissionTab) noPermissionTab->SetActive(false);
    LetResultGo(false);
}

// A handed-over file survives HidePanel with its path and flag intact, so it can still be removed
// later. For example, a.mp4 is handed over and the page closes, which keeps it; ShowPanel with
// b.mp4 then calls this with always set and a.mp4 goes.
void SharingPageController::LetResultGo(bool always) {
    if (pathToResult.empty() || (resultHandedOver_ && !always)) return;
    ExportFiles::RemoveResult(pathToResult);
    // An empty path means nothing is held, which makes a second call harmless.
    pathToResult.clear();
    resultHandedOver_ = false;
}

// Works on the held path and _type, so it belongs between ShowPanel and the release of the result.
// A GIF takes the image route together with photos; video has its own call.
void SharingPageController::RetrySavingToGalery() {
    const std::string name = std::filesystem::path(pathToResult).filename().string();
    platform::GalleryResult saved =
        _type == FacebookInitializer::CreatedFileTypes::video
            ? platform::Gallery::SaveVideoToGallery(pathToResult, kAlbum, name)
            : platform::Gallery::SaveImageToGallery(std::filesystem::path(pathToResult), kAlbum, name);
    if (!saved.ok) {
        engine::Log::Error("Saving into the gallery failed: " + saved.error);
        ShowError(kSaveFailed);
        return;
    }
    ShowTabs(true);
}

void SharingPageController::TryOpenAlbumPicker() {
    if (aControll && aControll->IsLoggedIn()) return OpenAlbumPicker(pathToResult);
    if (!siSwitch) return;
    engine::Ref<SharingPageController> self = this;
    siSwitch->TryLogin(
        [self] {
            // The path is read when sign-in succeeds, not when the button was pressed, so the
            // picker gets whichever result is held by then.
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
