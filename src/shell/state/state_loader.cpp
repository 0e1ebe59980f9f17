/*
 * Reads the saved state's name once at start and hands control to the screen that can continue it:
 * the sharing page, the upload flow or the recording panel. The "SaveToGallery" state also carries
 * a file path and a result kind, which are checked before the page opens.
 */
#include "shell/state/state_loader.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/data/prefs.h"
#include "hub/complex_recording_controller.h"
#include "shell/modes/mode_controller.h"
#include "shell/sharing/sharing_page_controller.h"
#include "shell/side_panel/side_panel_controller.h"

using engine::Log;
using engine::Prefs;

namespace {
void ResumeSaveToGallery() {
    Log::Info("State loading: Save to gallery");
    const std::string path = Prefs::GetString(StateLoader::PPSavedStateParamKey);
    if (path.empty()) return Log::Info("State loading: path is null or empty");
    const std::string kind = Prefs::GetString(StateLoader::PPSavedStateParam2Key);
    if (kind.empty()) return Log::Info("State loading: type is null or empty");
    Log::Info("State loading: type is: " + kind);
    auto type = SharingPageController::KindFromName(kind);
    if (!type) return;
    std::error_code ec;
    // symlink_status does not follow links, so a symbolic link is refused even when its target is
    // a regular file. With the error code passed, a missing path gives a status that is not
    // regular instead of an exception.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) {
        Log::Error("State loading: the file to save is gone: " + path);
        ComplexRecordingController::ShowError.RaiseIfExists(std::string(SharingPageController::kSaveFailed), true);
        return;
    }
    auto* page = SharingPageController::Instance();
    if (!page) return;
    // The retry takes no arguments, so the page must be given the path and type first.
    page->ShowPanel(path, false, "", *type);
    page->RetrySavingToGalery();
}
}  // namespace

void StateLoader::CheckSavedStates() {
    if (!Prefs::HasKey(PPSavedStateKey)) return;
    const std::string state = Prefs::GetString(PPSavedStateKey);
    if (state == "SaveToGallery") {
        ResumeSaveToGallery();
    } else if (state == "ModelUpload") {
        NewUI::SIdePanelController::OpenUploadE.RaiseIfExists();
    } else if (state == "BackgroundPicking") {
        if (ModeController::Instance) ModeController::Instance->OpenRecordingPanelForMedia();
    }
    // Also reached for an unknown name or a resume that returned early, so a failed resume is not
    // tried again at the next start.
    ClearState();
}
