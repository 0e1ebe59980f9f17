// The mode hub's gallery media: a photo or video from the device gallery tracked instead of the
// live camera.

#include <filesystem>
#include <system_error>

#include "backend/records/processed_content_type_tool.h"
#include "capture/editor/postprocess_controller.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/media/video_player.h"
#include "platform/gallery/gallery.h"
#include "platform/gallery/image_properties.h"
#include "platform/gallery/media_picker.h"
#include "hub/complex_recording_controller.h"
#include "shell/modes/gallery_media.h"
#include "shell/modes/mode_controller.h"
#include "shell/modes/mode_objects.h"
#include "shell/modes/video_frame_copy.h"
#include "shell/services/storage_permission_controller.h"

using engine::Log;
using ContentType = ProcessedContentTypeTool::ContentType;

using ModeObjects::kPhotoNotLoaded;
using ModeObjects::SetActive;

namespace {
constexpr const char* kVideoNotPlayed = "The video cannot be played";

// The error_code overload keeps a missing or unreadable path from throwing; it simply gives false.
// The result is only logged and does not stop an opening.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

const char* OrientationName(ImageOrientation o) {
    switch (o) {
        case ImageOrientation::Up: return "Up";
        case ImageOrientation::Down: return "Down";
        case ImageOrientation::Left: return "Left";
        case ImageOrientation::Right: return "Right";
        case ImageOrientation::UpMirrored: return "UpMirrored";
        case ImageOrientation::DownMirrored: return "DownMirrored";
        case ImageOrientation::LeftMirrored: return "LeftMirrored";
        case ImageOrientation::RightMirrored: return "RightMirrored";
    }
    return "Up";
}

// Another application handed a file over at start: its edit owns the screen.
bool StartedWithFile() {
    auto* editor = engine::GameObject::FindObjectOfType<PostprocessController>(true);
    return editor && editor->startedFromVelmorant;
}

// The picked still, decoded; none with the reason logged for a file that is missing, too large or
// not a picture.
engine::Texture2D* LoadStill(const std::string& path) {
    // The size is checked before reading, so an oversized file never reaches memory. A file of
    // exactly kMostFileBytes still passes. The error code has to be tested first, because
    // file_size returns the largest possible value when it fails.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec) ||
        size > static_cast<uintmax_t>(platform::GalleryImages::kMostFileBytes)) {
        Log::Error("The picture " + path + " cannot be read");
        return nullptr;
    }
    std::string error;
    auto bytes = engine::files::ReadFile(path, &error);
    if (!bytes) {
        Log::Error("The picture " + path + " cannot be read: " + error);
        return nullptr;
    }
    // The 2 by 2 size is only a starting point; LoadImageForTracking reads the real width and
    // height after decoding. The texture is created in the asset store, so a failed decode
    // destroys it explicitly. On success the caller must destroy it or hand it on.
    auto* texture = &engine::AssetStore::Create<engine::Texture2D>(2, 2);
    if (!texture->LoadImage(*bytes)) {
        Log::Error("The picture " + path + " does not decode");
        engine::Object::DestroyImmediate(texture);
        return nullptr;
    }
    return texture;
}
}  // namespace


// First step of a chain of callbacks: the read permission, then the picker in GetMediaAction, then
// MediaFromGalleryReceived. Each callback holds a Ref because the user may answer after this
// controller is gone.
void ModeController::OpenRecordingPanelForMedia() {
    if (!storagePermission) {
        Log::Error("No storage permission controller: the gallery stays closed");
        return;
    }
    engine::Ref<ModeController> self(this);
    storagePermission->CheckAndRequestPermissionRead([self] {
        if (self) self->GetMediaAction();
    });
}

void ModeController::GetMediaAction() {
    engine::Ref<ModeController> self(this);
    platform::MediaPicker::PickMedia(platform::kMediaImage | platform::kMediaVideo, "Select an image or video",
                                     [self](const std::string& path) {
                                         if (self) self->MediaFromGalleryReceived(path);
                                     });
}

void ModeController::MediaFromGalleryReceived(const std::string& path) {
    if (path.empty()) return;
    Log::Info("Media Received :" + path);
    switch (ProcessedContentTypeTool::GetContentTypeByPath(path)) {
        case ContentType::Video: StartRoutine(OpenVideoWithDelay(path)); break;
        case ContentType::Image: StartRoutine(OpenPhotoWithDelay(path)); break;
        // A GIF or an unknown kind is ignored here, and the current mode stays as it is.
        default: break;
    }
}

// The path is taken by value because the routine resumes a frame later, when the string the picker
// passed by reference may no longer exist. The other routines here do the same.
engine::Routine ModeController::OpenPhotoWithDelay(std::string path) {
    co_await engine::NextFrame{};
    if (StartedWithFile()) co_return;
    const auto properties = platform::GalleryImages::GetImageProperties(path);
    const ImageOrientation orientation = GalleryMedia::FromGalleryCode(properties.orientation);
    Log::Info(std::string("Image orientation: ") + OrientationName(orientation));
    OpenPhotoForTracking(path, orientation);
}

engine::Routine ModeController::OpenVideoWithDelay(std::string path) {
    co_await engine::NextFrame{};
    if (StartedWithFile()) co_return;
    std::string error;
    const auto properties = platform::Gallery::GetVideoProperties(path, &error);
    // Unknown properties do not stop the video: it is opened as unrotated, with a warning in the
    // log.
    const int rotation = properties ? properties->rotation : 0;
    if (!properties) Log::Warning("Video properties of " + path + " unknown: " + error);
    Log::Info("Video rotation: " + std::to_string(rotation));
    OpenVideoForTracking(path, rotation);
}

void ModeController::OpenPhotoForTracking(const std::string& path, ImageOrientation orientation) {
    Log::Info(std::string("File exists: ") + (FileExists(path) ? "True" : "False"));
    // Each opening takes a new number, and only the holder of the latest one may change the mode.
    // If photo A takes 1 and photo B takes 2 before A resumes, A finds 1 against 2 and drops its
    // picture.
    StartRoutine(LoadImageForTracking(path, orientation, ++mediaRequest_));
}

engine::Routine ModeController::LoadImageForTracking(std::string path, ImageOrientation orientation, int request) {
    co_await engine::NextFrame{};  // the texture request answers in a later frame
    engine::Ref<engine::Texture2D> still = LoadStill(path);
    // Tested before the null check, so an outdated photo that also failed to load shows no error
    // over the newer medium. Its texture has no other owner yet and is destroyed here.
    if (request != mediaRequest_) {
        if (still) engine::Object::DestroyImmediate(still.get());
        co_return;
    }
    if (!still) {
        ComplexRecordingController::ShowError.RaiseIfExists(std::string(kPhotoNotLoaded), true);
        co_return;
    }
    // The mode changes from here on. Nothing above has touched it, so a failed photo leaves the
    // live camera or the earlier medium in place.
    lastPath = path;
    lastOrientation = orientation;
    lastTypeIsImage = true;
    TrackingFromExternalMedia.get() = true;
    arMode = false;
    // Stops a running gallery video and its frame handler, which would otherwise go on replacing
    // the photo in the tracker.
    StopVideoPlayer();

    const auto size = GalleryMedia::TrackedSize(still->width(), still->height());
    if (size.width != still->width() || size.height != still->height()) still->ScaleBilinear(size.width, size.height);
    still->Apply();
    if (tracker) {
        tracker->DisableCamera();
        tracker->LoadTexture(still.get(), GalleryMedia::AngleOf(orientation), false);
    } else {
        // With no tracker to take the still, it would be left without an owner.
        engine::Object::DestroyImmediate(still.get());
    }
    ShowExternalMediaObjects(true);
}

void ModeController::OpenVideoForTracking(const std::string& path, int angle) {
    Log::Info(std::string("File exists: ") + (FileExists(path) ? "True" : "False"));
    // Saved only when coming from the live camera, since opening a medium clears arMode. With AR
    // on the back camera, a first video stores false and true; a second one finds arMode already
    // false but keeps the stored values, so OnVideoError can still return to AR.
    if (!TrackingFromExternalMedia.get()) {
        liveFrontBeforeVideo_ = frontCamera;
        liveARBeforeVideo_ = arMode;
    }
    lastPath = path;
    lastReportedRotation_ = angle;
    // The normalized angle is what the tracker gets with each frame; the angle as reported is kept
    // separately in lastReportedRotation_.
    const int normalized = GalleryMedia::TrackedVideoAngle(angle);
    lastAngle = vangle = normalized;
    lastTypeIsImage = false;

    // The new number also retires a photo that is still waiting to load and the loading timer of
    // an earlier video.
    const int request = ++mediaRequest_;
    ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(true);
    StartRoutine(HideLoadingAfter(3.0, request));

    arMode = false;
    TrackingFromExternalMedia.get() = true;
    // Must come before the new url is set below, because it clears the url and removes both
    // handlers.
    StopVideoPlayer();
    Log::Info("Video file angle: " + std::to_string(angle));
    Log::Info("Normalized angle: " + std::to_string(normalized));

    firstFrame = true;
    if (vPlayer) {
        // Removing before adding keeps a single subscription, so no frame is handled twice.
        // Handlers, url and the frame-event flag are all set before Play, so the first frame is
        // not missed.
        vPlayer->frameReady.Remove(this, &ModeController::VPlayer_frameReady);
        vPlayer->frameReady.Add(this, &ModeController::VPlayer_frameReady);
        vPlayer->errorReceived.Remove(this, &ModeController::OnVideoError);
        vPlayer->errorReceived.Add(this, &ModeController::OnVideoError);
        vPlayer->url = path;
        vPlayer->sendFrameReadyEvents = true;
        vPlayer->Play();
    }
    if (tracker) tracker->DisableCamera();
    if (!dTex) dTex = &engine::AssetStore::Create<engine::Texture2D>(2, 2, engine::TextureFormat::RGBA32);
    ShowExternalMediaObjects(false);
}

engine::Routine ModeController::HideLoadingAfter(double seconds, int request) {
    co_await engine::WaitForSeconds{seconds};
    // The panel closes on the first tracked frame, on an error or after this delay, whichever
    // comes first. The number protects a newer video's panel: with videos opened at 0 and 2
    // seconds, the first timer ends at 3 and does nothing, and the second closes the panel at 5.
    if (request == mediaRequest_) ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(false);
}

void ModeController::VPlayer_frameReady(engine::VideoPlayer* source, int64_t) {
    if (!source || !source->targetTexture) return;
    engine::RenderTexture& frame = *source->targetTexture;
    if (!dTex) dTex = &engine::AssetStore::Create<engine::Texture2D>(2, 2, engine::TextureFormat::RGBA32);
    // A failed copy leaves firstFrame set, so the next good frame still goes through LoadTexture.
    if (!VideoFrameCopy::CopyInto(frame, *dTex)) return;
    if (!tracker) return;
    // The first frame starts the tracker on the texture with LoadTexture, and later ones only
    // refresh it. The last argument is true for video, where a photo passes false.
    if (firstFrame) {
        ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(false);
        tracker->LoadTexture(dTex.get(), vangle, true);
        firstFrame = false;
    } else {
        tracker->UpdateTexture(dTex.get(), vangle);
    }
}

void ModeController::OnVideoError(const std::string& message) {
    Log::Error("The gallery video cannot be played: " + message);
    // Retires the pending loading timer, since the panel is closed right here. The live mode saved
    // when the video was opened is then forced back.
    ++mediaRequest_;
    ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(false);
    ComplexRecordingController::ShowError.RaiseIfExists(std::string(kVideoNotPlayed), true);
    OpenRecordingPanel(liveFrontBeforeVideo_, liveARBeforeVideo_, false, true);
}

// Run before every new medium, so it has to cope with a player that is already stopped. dTex is
// kept, and the next video reuses it.
void ModeController::StopVideoPlayer() {
    if (!vPlayer) return;
    vPlayer->Stop();
    vPlayer->url.clear();
    vPlayer->frameReady.Remove(this, &ModeController::VPlayer_frameReady);
    vPlayer->errorReceived.Remove(this, &ModeController::OnVideoError);
}

// The camera screen over a gallery medium: no AR, the face tracker, its masks and the flat-view
// placer. A photo sets the placer up after the tracker's objects, a video before.
void ModeController::ShowExternalMediaObjects(bool placerLast) {
    // From now on KeepCameraScreen leaves the screen alone when the editor refuses a file.
    screenOpened_ = true;
    if (sessionManager) sessionManager->Deactivate();
    SetActive(arSession, false);
    SetActive(masksContollers, true);
    auto setupPlacer = [this] {
        if (object2dController) object2dController->SetupForNonAR();
    };
    if (!placerLast) setupPlacer();
    SetActive(visageStuff, true);
    if (object2dController) object2dController->gameObject().SetActive(true);
    SetActive(arInstanceC, false);
    if (placerLast) setupPlacer();
    SetActive(nonArCamera, true);
    // CloseMaskBuilder switches nonArLight off, so the light is turned on only after it.
    CloseMaskBuilder();
    ClosePostprocess();
    SetActive(nonArLight, true);
    SetActive(complexRecordingPanel, true);
}
