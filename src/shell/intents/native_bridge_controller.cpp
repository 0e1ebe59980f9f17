/*
 * Turns what the Android intent carries into shell actions: an action name, a file URI extra or
 * the intent's data. The same three readers run once after a start-up delay and again when focus
 * returns later, and each takes its request out of the intent so that it is acted on once. What
 * they start is first offered to the onboarding screen through Park and runs at once only when
 * that declines. Files travel by path in pathToSource to StartPostprocess; results go back as an
 * intent set on the activity.
 */
#include "shell/intents/native_bridge_controller.h"

#include "capture/content/resuming_json.h"
#include "capture/editor/postprocess_controller.h"
#include "capture/editor/postprocess_croppimg_manager.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/json.h"
#include "engine/gfx/texture.h"
#include "platform/android/activity.h"
#include "hub/complex_recording_controller.h"
#include "shell/modes/mode_controller.h"
#include "shell/onboarding/after_loading_panel.h"
#include "shell/onboarding/onbording_videos.h"
#include "shell/services/test_exif.h"
#include "shell/side_panel/side_panel_controller.h"

using engine::Log;
using platform::android::Activity;
using platform::android::AndroidDevice;
using platform::android::Intent;

namespace {
// The companion's items are honoured from its own package, or when the sender is not known.
bool FromCompanionOrUnknown(const Intent& intent) {
    // An empty sender passes, so only a known package other than the companion is turned away.
    return intent.senderPackage.empty() || intent.senderPackage == AndroidDevice::kCompanionPackage;
}

// Writes the flag and the source together. Without an editor instance nothing is stored, nor kept
// for a later one.
void MarkExternal(bool external) {
    if (auto* editor = PostprocessController::Instance()) {
        editor->startedFromVelmorant = external;
        editor->source = external ? FacebookInitializer::CreatedFileSource::UploadFromGallery
                                  : FacebookInitializer::CreatedFileSource::CreateNew;
    }
}

// Changes the source alone: a file from intent data without the companion's extras ends as
// UploadFromGallery with startedFromVelmorant still false.
void SetSource(FacebookInitializer::CreatedFileSource source) {
    if (auto* editor = PostprocessController::Instance()) editor->source = source;
}
}  // namespace

void NativeBridgeController::Awake() {
    Singleton::Awake();
    pathToSource.clear();
    // True at start and after a fileUri extra was handled, false after intent data was read.
    newMethod = true;
}

void NativeBridgeController::Start() { StartRoutine(DelayedCheck()); }

engine::Routine NativeBridgeController::DelayedCheck() {
    co_await engine::WaitForSeconds(kFirstReadSeconds);
    co_await engine::EndOfFrame{};
    // False keeps the loading cover from being forced up on this first read.
    CheckURIExtra(false);
    GetActionsAndroid();
    GetResourceFromAndroid();
}

void NativeBridgeController::OnApplicationFocus(bool focused) {
    // Early focus changes are skipped, which leaves the first read to DelayedCheck.
    if (!focused || engine::Time::realtimeSinceStartup() < kFocusReadAfterSeconds) return;
    GetActionsAndroid();
    CheckURIExtra(true);
    GetResourceFromAndroid();
}

// True means onboarding has taken the action and the caller must not run it too. False, with no
// onboarding object or when SetAction declines, leaves the caller to run its own copy.
bool NativeBridgeController::Park(std::function<void()> action) {
    auto* onboarding = onboardingPanel.get();
    if (!onboarding) onboarding = engine::GameObject::FindObjectOfType<OnbordingVideos>(true);
    return onboarding && onboarding->SetAction(std::move(action));
}

void NativeBridgeController::GetActionsAndroid() {
    Intent& intent = Activity::Current().getIntent();
    auto action = intent.getStringExtra("ostrelAction");
    if (!action) return;
    // Removed before the sender check, so a refused action is not read again at the next focus.
    intent.removeExtra("ostrelAction");
    Log::Info("Action: " + *action);
    if (!FromCompanionOrUnknown(intent)) {
        Log::Warning("Action ignored: sent by " + intent.senderPackage);
        return;
    }
    if (*action == "actionMakeMask") {
        auto open = [] { ModeController::OpenMaskBuilderE.RaiseIfExists(); };
        if (!Park(open)) open();
    } else if (*action == "actionUploadModel") {
        // A parked action may run after this object is gone, hence the checked reference instead
        // of a bare this.
        engine::Ref<NativeBridgeController> self(this);
        auto upload = [self] {
            if (self) self->ExternalStartUploadingAction();
        };
        if (!Park(upload)) {
            Log::Info("action is launching dirrectly");
            upload();
        }
    }
}

void NativeBridgeController::CheckURIExtra(bool calledOnFocus) {
    Activity& activity = Activity::Current();
    Intent& intent = activity.getIntent();
    if (!intent.hasExtra("fileUri")) return;
    if (FromCompanionOrUnknown(intent)) {
        if (calledOnFocus)
            if (auto* cover = aLoadingPanel.get()) cover->ForceShowPanel(0);
        auto path = activity.GetFileByURIfromExtras();
        // A failed fetch clears the path, so that of an earlier file does not linger.
        pathToSource = path.value_or("");
        if (path) {
            MarkExternal(true);
            engine::Ref<NativeBridgeController> self(this);
            auto start = [self] {
                if (self) self->StartPostprocess();
            };
            if (!Park(start)) start();
        }
    } else {
        Log::Warning("File hand-over ignored: sent by " + intent.senderPackage);
    }
    // Reached after a refusal or a failed fetch as well, so each hand-over is tried once.
    intent.removeExtra("fileUri");
    newMethod = true;
}

void NativeBridgeController::GetResourceFromAndroid() {
    Activity& activity = Activity::Current();
    Intent& intent = activity.getIntent();
    // Comes before the empty-data return, so each call rewrites the marks: with neither extra the
    // source becomes CreateNew.
    MarkExternal(intent.hasExtra("returnMimeType") || intent.hasExtra("openedFromVelmorant"));
    if (intent.data.empty()) return;
    // Read once: a later regained focus does not open the same file over an edit.
    const std::string uri = std::exchange(intent.data, {});
    auto path = platform::android::FileUtils::getPath(activity, uri);
    newMethod = false;
    if (!path) {
        Log::Warning("The shared file could not be received");
        ComplexRecordingController::ShowError.RaiseIfExists(std::string("The shared file cannot be opened"), true);
        return;
    }
    pathToSource = *path;
    SetSource(FacebookInitializer::CreatedFileSource::UploadFromGallery);
    Log::Info("Received from gallery");
    engine::Ref<NativeBridgeController> self(this);
    auto start = [self] {
        if (self) self->StartPostprocess();
    };
    if (!Park(start)) start();
}

// Reads pathToSource when it runs, not when it was parked, so a delayed start opens the path
// stored last.
void NativeBridgeController::StartPostprocess() { ModeController::OpenPostprocessE.RaiseIfExists(pathToSource); }

void NativeBridgeController::ExternalStartUploadingAction() {
    if (auto* cover = aLoadingPanel.get()) cover->ForceShowPanel(1);
    // Without a listener the request ends here and is not kept for later.
    if (!NewUI::SIdePanelController::OpenUploadE.exists()) {
        Log::Info("Action upload event is null");
        return;
    }
    NewUI::SIdePanelController::OpenUploadE.RaiseIfExists();
}

void NativeBridgeController::SetTextureFromNative(const std::string& path) {
    ModeController::ExternalCloseRecordingPanel.RaiseIfExists();
    engine::Texture2D* image = TestExif::GetImage(path);
    auto* editor = PostprocessController::Instance();
    if (!image || !editor) {
        // With no editor to take the loaded texture, it is destroyed here.
        if (image) engine::Object::Destroy(image);
        ComplexRecordingController::ShowError.RaiseIfExists(std::string("The picture cannot be opened"), true);
        return;
    }
    // The editor and the crop manager receive the same texture, so it is not destroyed on this
    // path.
    editor->StartPostprocess(*image, RecordingPanelType::None);
    if (auto* crop = engine::GameObject::FindObjectOfType<PostprocessCroppimgManager>(true))
        crop->HoldScreenshotLocal(*image);
}

void NativeBridgeController::SendJSONToNative(const ResumingJSON& resumingJson, const std::string& pathToResult) {
    SendResourceToAndroid(pathToResult, engine::json::ToJson(resumingJson));
}

// The "json_uri" extra carries the JSON text itself, not the address of a file.
void NativeBridgeController::SendResourceToAndroid(const std::string& path, const std::string& json) {
    Intent result;
    result.putExtra("file_url", path);
    result.putExtra("json_uri", json);
    Activity::Current().SetResult(Activity::RESULT_OK, std::move(result));
}

