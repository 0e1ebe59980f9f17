/*
 * Listens to the media picker's image and video events and passes the chosen path on to
 * ModeController's post-process event. Awake keeps one instance across scenes and subscribes it;
 * OnDestroy undoes the subscription. While the scene with build index 0 is active, a selection is
 * only stored in the fields.
 */
#include "shell/services/external_open_postprocess.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "platform/android/received_files.h"
#include "platform/gallery/media_picker.h"
#include "shell/modes/mode_controller.h"

namespace {
bool InSplashScene() {
    auto* scene = engine::SceneManager::GetActiveScene();
    return scene && scene->buildIndex() == 0;
}
}  // namespace

void ExternalOpenPostprocess::Awake() {
    // A second instance leaves before subscribing; otherwise each selection would be handled
    // twice.
    if (Instance && Instance.get() != this) {
        engine::Object::Destroy(&gameObject());
        return;
    }
    Instance = this;
    gameObject().DontDestroyOnLoad();
    // The first instance of a run: nothing of this run has been received yet.
    platform::android::ReceivedFiles::RemoveEarlierCopies();
    platform::MediaPicker::ImageSelected.Create().Add(this, &ExternalOpenPostprocess::OpenImage);
    platform::MediaPicker::VideoSelected.Create().Add(this, &ExternalOpenPostprocess::OpenVideo);
    // Marks the instance that subscribed, so that OnDestroy of a discarded duplicate skips the
    // removal.
    listening_ = true;
}

void ExternalOpenPostprocess::OnDestroy() {
    if (!listening_) return;
    // Uses get, with a null check, rather than Create, so that tearing down does not bring an
    // event into being.
    if (auto* e = platform::MediaPicker::ImageSelected.get()) e->Remove(this, &ExternalOpenPostprocess::OpenImage);
    if (auto* e = platform::MediaPicker::VideoSelected.get()) e->Remove(this, &ExternalOpenPostprocess::OpenVideo);
}

void ExternalOpenPostprocess::OpenVideo(const std::string& path) {
    engine::Log::Info("Video received");
    // The event is not raised in the splash scene; the path and its type code are kept instead,
    // and a later selection overwrites them.
    if (InSplashScene()) {
        savedPath = path;
        type = 1;
        return;
    }
    ModeController::OpenPostprocessE.RaiseIfExists(path);
}

void ExternalOpenPostprocess::OpenImage(const std::string& path, int orientation) {
    engine::Log::Info("Image received");
    if (InSplashScene()) {
        savedPath = path;
        type = 2;
        savedRotation = orientation;
        return;
    }
    ModeController::OpenPostprocessE.RaiseIfExists(path);
}
