// The mode hub's editors: the mask builder, the avatar head builder and the post-process editor
// open in place of the camera screen.

#include "backend/records/processed_content_type_tool.h"
#include "capture/editor/postprocess_controller.h"
#include "capture/editor/postprocess_croppimg_manager.h"
#include "engine/core/log.h"
#include "engine/gfx/texture2d.h"
#include "platform/android/received_files.h"
#include "hub/complex_recording_controller.h"
#include "shell/modes/mode_controller.h"
#include "shell/modes/mode_objects.h"
#include "shell/services/test_exif.h"
#include "ui/popups/universal_question_panel.h"

using engine::Log;
using ContentType = ProcessedContentTypeTool::ContentType;

using ModeObjects::kPhotoNotLoaded;
using ModeObjects::SetActive;

namespace {
constexpr const char* kUnknownKind = "This file cannot be opened";

const char* KindName(ContentType kind) {
    switch (kind) {
        case ContentType::Video: return "Video";
        case ContentType::Image: return "Image";
        case ContentType::GIF: return "GIF";
        case ContentType::Unknown: break;
    }
    return "Unknown";
}

// The removal is only requested here, through the hub's static events. This function writes none
// of the counters, which is why StartPostprocess zeroes them itself.
void ClearCameraContent() {
    ModeController::DestroyAllARModels.RaiseIfExists();
    ModeController::DestroyAllMasks.RaiseIfExists();
    ModeController::RemoveFilters.RaiseIfExists();
}

// The editor takes the still over; its crop keeper holds the same picture.
void OpenEditorOnStill(engine::Texture2D& still) {
    // Without an editor nobody takes the still over, so it is destroyed here. Either way the
    // caller has given the picture up and must not use it after this call.
    auto* editor = PostprocessController::Instance();
    if (!editor) {
        engine::Object::DestroyImmediate(&still);
        return;
    }
    editor->StartPostprocess(still, RecordingPanelType::None);
    if (auto* crop = PostprocessCroppimgManager::Instance()) crop->HoldScreenshotLocal(still);
}

// A null result has already been logged and shown to the user, so callers only need to back out. A
// picture that did load belongs to the caller until it is handed to OpenEditorOnStill.
engine::Texture2D* LoadUpright(const std::string& path) {
    auto* still = TestExif::GetImage(path);
    if (!still) {
        Log::Error("The picture " + path + " cannot be opened in the editor");
        ComplexRecordingController::ShowError.RaiseIfExists(std::string(kPhotoNotLoaded), true);
    }
    return still;
}
}  // namespace

void ModeController::RequestOpenMaskBuilder() { OpenMaskBuilder(); }

// The builder's objects are switched on before the hook runs, so openNewMask finds them active.
// The camera screen is hidden last.
void ModeController::OpenMaskBuilder() {
    ClearCameraContent();
    for (auto* object : {&nonArLight, &maskBuilderObj, &FaceMasksObj, &maskBuilderCamera}) SetActive(*object, true);
    if (editors.openNewMask) editors.openNewMask();
    HideRecordingPanel();
}

// Also called by StartPostprocess and ShowExternalMediaObjects when the builder may not be open,
// so it must stay harmless then. It turns nonArLight off too: a caller that needs the light has to
// switch it on afterwards. The camera screen is not brought back here.
void ModeController::CloseMaskBuilder() {
    for (auto* object : {&nonArLight, &maskBuilderObj, &FaceMasksObj, &maskBuilderCamera, &maskBuilderItem})
        SetActive(*object, false);
}

void ModeController::RequestAvatarHeadBuilder() {
    if (!IsAnyObjectsInScene()) {
        OpenAvatarHeadBuilder();
        return;
    }
    // The answer may come after this controller is destroyed. The Ref then reads as none and the
    // callback does nothing, where a plain this would dangle.
    engine::Ref<ModeController> self(this);
    if (auto* panel = Velmorant::UI::UniversalQuestionPanel::Instance.get())
        panel->Request(
            RequestAvatarHeadBuilderText,
            [self] {
                if (self) self->OpenAvatarHeadBuilder();
            },
            nullptr);
}

void ModeController::OpenAvatarHeadBuilder() {
    ClearCameraContent();
    SetActive(nonArLight, true);
    HideRecordingPanel();
    if (editors.openAvatarBuilder) editors.openAvatarBuilder();
}

// Everything that can refuse the file comes before the first change to the mode, so an early
// return leaves counters, content and panels untouched. A video or GIF keeps its file, because the
// editor is given the path itself rather than loaded pixels.
void ModeController::StartPostprocess(const std::string& path) {
    if (path.empty()) return;
    // Classified (and a photo loaded) before the camera screen is touched.
    const ContentType kind = ProcessedContentTypeTool::GetContentTypeByPath(path);
    if (kind == ContentType::Unknown) {
        Log::Error("postprocess path - " + path + ": not a photo, video or GIF");
        ComplexRecordingController::ShowError.RaiseIfExists(std::string(kUnknownKind), true);
        platform::android::ReceivedFiles::RemoveCopy(path);
        KeepCameraScreen();
        return;
    }
    engine::Texture2D* still = nullptr;
    if (kind == ContentType::Image) {
        still = LoadUpright(path);
        // A received picture's copy is no longer needed once it is read (or refused).
        platform::android::ReceivedFiles::RemoveCopy(path);
        if (!still) {
            KeepCameraScreen();
            return;
        }
    }

    // Reset ahead of the calls below, so code that runs from HideRecordingPanel or the removal
    // events already sees an empty scene.
    activeARModels.get() = 0;
    activeNoNArModels.get() = 0;
    isMasksActive.get() = false;
    CloseMaskBuilder();
    HideRecordingPanel();
    ClearCameraContent();
    Log::Info("postprocess path - " + path);
    Log::Info(KindName(kind));

    switch (kind) {
        case ContentType::Video:
            Log::Info("ProcessedContentTypeTool.ContentType.Video - " + path);
            if (auto* editor = PostprocessController::Instance())
                editor->StartPostprocess(path, 0, RecordingPanelType::None);
            break;
        // The still cannot be null here: a picture that failed to load has returned above.
        case ContentType::Image: OpenEditorOnStill(*still); break;
        case ContentType::GIF:
            if (auto* editor = PostprocessController::Instance()) editor->StartPostprocessGif(path);
            break;
        case ContentType::Unknown: break;
    }
}

// A refused opening leaves the screen as it was; before anything has shown, the default camera
// opens as the onboarding's close would have opened it.
void ModeController::KeepCameraScreen() {
    // The arguments mean back camera, AR on, loaded content kept, and forced. If a gallery medium
    // or a camera has been shown before, screenOpened_ is true and nothing happens.
    if (!screenOpened_) OpenRecordingPanel(false, true, false, true);
}

// Static, so it touches only the editor and leaves the hub's counters and panels alone.
bool ModeController::SetTextureFromNative(const std::string& path) {
    auto* still = LoadUpright(path);
    if (!still) return false;
    OpenEditorOnStill(*still);
    return true;
}

void ModeController::ClosePostprocess() {
    for (auto* object : {&postprocessItem, &PostProcessCamera, &PostprocessCamera2}) SetActive(*object, false);
}
