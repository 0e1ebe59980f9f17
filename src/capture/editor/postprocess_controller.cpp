/*
 * Opens a still, clip, video file or GIF for editing, fits it into the free part of the screen and
 * lays stickers and texts over it. A StartPostprocess call shows the waiting panel and starts a
 * routine that waits a second, drops the previous pictures and opens the matching panel; a file
 * that fails to open ends in GiveUpOpening. Elements are cloned from templates into
 * postprocessElementsInScene, with at most one active, and the save button is hidden while one is.
 * The editor owns the opened still, its crop result, the sprites, the video target and the
 * background copy, so new media must go through the release calls first.
 */
#include "capture/editor/postprocess_controller.h"

#include <cmath>
#include <cstdio>

#include "backend/records/content_records.h"
#include "backend/sticker_loading_tool.h"
#include "capture/editor/editor_support.h"
#include "capture/editor/elements/sticker_postprocess.h"
#include "capture/editor/elements/text_postprocess.h"
#include "capture/editor/elements/video_sticker_postprocess.h"
#include "capture/editor/postprocess_croppimg_manager.h"
#include "capture/editor/postprocess_element.h"
#include "capture/editor/picker/recent_stickers_pool.h"
#include "capture/editor/picker/stickers_pool_manager.h"
#include "capture/editor/stickers_panel_controller.h"
#include "capture/editor/test_img_cropping.h"
#include "capture/export/export_files.h"
#include "capture/export/save_button.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/sprite.h"
#include "engine/gui/text.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/media/gif_player.h"
#include "engine/media/video_clip.h"
#include "platform/android/received_files.h"
#include "engine/media/video_player.h"
#include "platform/gallery/gallery.h"
#include "hub/complex_recording_controller.h"
#include "hub/mode_hub.h"
#include "ui/utils/texture_utils.h"

using engine::Log;

namespace {

constexpr const char* kUnreadableVideo = "This video cannot be opened";

// The text is cut at 511 characters. The arguments go through C varargs, so a std::string has to
// be passed as c_str().
std::string Format(const char* fmt, auto... args) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

}  // namespace

// Runs the registered builder at most once, on the first call that finds it. While the application
// quits the builder is left alone, so a late caller does not build an editor during shutdown.
PostprocessController* PostprocessController::Instance() {
    std::function<void()>& build = pendingBuild_.get();
    if (build && !engine::Application::isQuitting()) {
        // Taken before it runs: the objects it builds may ask for the editor while they are wired.
        const std::function<void()> run = std::move(build);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly;
        // otherwise a nested Instance() call could find it still set.
        build = nullptr;
        // An editor that already exists makes the builder unnecessary, and it is then dropped
        // without being run.
        if (!engine::GameObject::FindObjectOfType<PostprocessController>(true)) run();
    }
    return Singleton::Instance();
}

void PostprocessController::BuildWhenFirstAsked(std::function<void()> build) { pendingBuild_.get() = std::move(build); }

engine::Texture2D* PostprocessController::previewTexture() const { return preview_.get(); }
engine::Texture2D* PostprocessController::openedTexture() const { return opened_.get(); }

void PostprocessController::Start() {
    // Running it twice does no harm, since it only assigns the same callbacks again.
    OnEnable();  // the picker may have been set after the editor was enabled
    SetActivePostprocElement(nullptr);
    TestImgCropping::OnImageCropped.Create().Add(this, &PostprocessController::OnImageCropped);
    if (addStickerButton) addStickerButton->onClick.Add(this, &PostprocessController::ShowStickerPanel);
    if (addTextButton) addTextButton->onClick.Add([this] { AddText(); }, this);
    if (deleteActivePostProcElButton)
        deleteActivePostProcElButton->onClick.Add(this, &PostprocessController::DeleteActivePostProcEl);
    if (deactivatePostProcElButton)
        deactivatePostProcElButton->onClick.Add(this, &PostprocessController::DeselectActive);
}

// The callbacks hold a Ref and test it before use, so a grid that outlives the editor calls
// nothing. The sticker grid and the recent list share one handler, which also updates the recent
// list; GIFs have their own handler, which does not.
void PostprocessController::OnEnable() {
    engine::Ref<PostprocessController> self(this);
    auto sticker = [self](const Backend::Sticker& s) {
        if (self) self->OnStickerSelectedInPanel(s);
    };
    if (auto* grid = stickersPoolManager.get()) grid->onStickerSelected = sticker;
    if (auto* recent = stickersRecentManager.get()) recent->onStickerSelected = sticker;
    if (auto* grid = gifsPoolManager.get())
        grid->onStickerSelected = [self](const Backend::Sticker& s) {
            if (self) self->OnGifSelectedInPanel(s);
        };
}

void PostprocessController::OnDisable() {
    if (auto* grid = stickersPoolManager.get()) grid->onStickerSelected = nullptr;
    if (auto* recent = stickersRecentManager.get()) recent->onStickerSelected = nullptr;
    if (auto* grid = gifsPoolManager.get()) grid->onStickerSelected = nullptr;
}

// Stills wait in pending_ from the moment they are handed over until their routine resumes. If the
// editor goes away during that second, the routine cannot take them over, so they are destroyed
// here.
void PostprocessController::OnDestroy() {
    ReleasePictures();
    for (auto& t : pending_)
        if (t) engine::Object::DestroyImmediate(t.get());
    pending_.clear();
}

// ---- Ways in --------------------------------------------------------------------------------------

void PostprocessController::StartPostprocess(engine::Texture2D& textureForProcessing, RecordingPanelType) {
    SetShown(waitingPanel, true);
    ModeHub::RemoveFilters.RaiseIfExists();
    ModeHub::DestroyAllMasks.RaiseIfExists();
    // From here on the texture belongs to the editor; the entry keeps it reachable for OnDestroy
    // while the routine waits.
    pending_.push_back(&textureForProcessing);
    StartRoutine(OpenStillWithDelay(&textureForProcessing));
}

void PostprocessController::StartPostprocess(engine::VideoClip& videoForProcessing) {
    SetShown(waitingPanel, true);
    ModeHub::RemoveFilters.RaiseIfExists();
    ModeHub::DestroyAllMasks.RaiseIfExists();
    StartRoutine(OpenClipWithDelay(&videoForProcessing));
}

// The file is probed before anything is shown, so an unreadable one never brings up the waiting
// panel. The app's own recording and a received copy are deleted at that point, because no edit
// will come to discard them later. OpenPanel probes again after the wait, since the file can
// disappear in between.
void PostprocessController::StartPostprocess(const std::string& videoPath, float videoAngle,
                                             RecordingPanelType) {
    std::string error;
    if (!platform::Gallery::GetVideoProperties(videoPath, &error)) {
        Log::Error("The video " + videoPath + " cannot be opened: " + error);
        ComplexRecordingController::ShowError.RaiseIfExists(kUnreadableVideo, true);
        if (ExportFiles::IsOwnRecording(videoPath)) ExportFiles::RemoveIfPresent(videoPath);
        platform::android::ReceivedFiles::RemoveCopy(videoPath);
        GiveUpOpening();
        return;
    }
    SetShown(waitingPanel, true);
    ModeHub::RemoveFilters.RaiseIfExists();
    ModeHub::DestroyAllMasks.RaiseIfExists();
    StartRoutine(OpenVideoWithDelay(videoPath, videoAngle));
}

void PostprocessController::StartPostprocessGif(const std::string& gifPath) {
    SetShown(waitingPanel, true);
    StartRoutine(OpenGifWithDelay(gifPath));
}

engine::Routine PostprocessController::OpenStillWithDelay(engine::Ref<engine::Texture2D> texture) {
    co_await engine::WaitForSeconds(1);
    // The texture leaves pending_ before it is tested, so the list keeps no entry for it, whether
    // it is opened or was destroyed during the wait.
    std::erase(pending_, texture);
    if (!texture) co_return;
    engine::Texture2D& tex = *texture;
    Log::Info(Format("texture name %s; w- %d, h- %d, format %s", tex.name().c_str(), tex.width(),
                     tex.height(), std::string(engine::FormatName(tex.format())).c_str()));
    ActivateAllPostprocessObjects();
    // Opening the still that is already open must not release it: ReleasePictures destroys
    // opened_, which here would be the very texture about to be shown.
    if (opened_.get() != &tex) {
        ReleasePictures();
        opened_ = &tex;
    }
    // A still has no source file. An old path left here would be passed to RemoveCopy by the next
    // DiscardEditMedia.
    mediaPath_.clear();
    OpenPanel(tex);
    if (postprocessCroppimgManager) postprocessCroppimgManager->HoldScreenshotLocal(tex);
    currentType = ProcessedContentTypeTool::ContentType::Image;
    savingOptions = SavingOptions(false, false);
    SetShown(waitingPanel, false);
}

// The path is taken by value because the routine goes on after its caller has returned; a
// reference could dangle once the wait is over.
engine::Routine PostprocessController::OpenVideoWithDelay(std::string path, float angle) {
    co_await engine::WaitForSeconds(1);
    ActivateAllPostprocessObjects();
    ReleasePictures();
    if (!OpenPanel(path, angle)) {
        // Gone or spoilt during the wait.
        if (ExportFiles::IsOwnRecording(path)) ExportFiles::RemoveIfPresent(path);
        platform::android::ReceivedFiles::RemoveCopy(path);
        GiveUpOpening();
        co_return;
    }
    FinishMediaOpening(ProcessedContentTypeTool::ContentType::Video, SavingOptions(false, true));
}

// The clip belongs to someone else and may be destroyed during the wait. The Ref is therefore
// tested afterwards, and a lost clip is reported like an unreadable video.
engine::Routine PostprocessController::OpenClipWithDelay(engine::Ref<engine::VideoClip> clip) {
    co_await engine::WaitForSeconds(1);
    if (!clip) {
        ComplexRecordingController::ShowError.RaiseIfExists(kUnreadableVideo, true);
        GiveUpOpening();
        co_return;
    }
    ActivateAllPostprocessObjects();
    ReleasePictures();
    OpenPanel(*clip);
    FinishMediaOpening(ProcessedContentTypeTool::ContentType::Video, SavingOptions(false, true));
}

// The video and GIF ways also select the save menu's choice; the still way leaves it.
void PostprocessController::FinishMediaOpening(ProcessedContentTypeTool::ContentType type, SavingOptions options) {
    currentType = type;
    savingOptions = options;
    if (saveButton) saveButton->SetSavingMode(options.saveGif, options.saveVideo);
    SetShown(waitingPanel, false);
}

// The shared way out of a failed opening. Callers delete their files before coming here; this part
// hides the panels, releases what was already opened and only then raises the hub's event for the
// previous state.
void PostprocessController::GiveUpOpening() {
    SetShown(waitingPanel, false);
    SetShown(postprocessUI, false);
    ClosePanel();
    ModeHub::ExternalOpenPecordingPanelPrevirosState.RaiseIfExists();
}

engine::Routine PostprocessController::OpenGifWithDelay(std::string path) {
    co_await engine::WaitForSeconds(1);
    ActivateAllPostprocessObjects();
    ReleasePictures();
    // OpenPanelGIF has already told the user about a failure, so only the received copy and the
    // panels are left to clear up.
    if (!OpenPanelGIF(path)) {
        platform::android::ReceivedFiles::RemoveCopy(path);
        GiveUpOpening();
        co_return;
    }
    FinishMediaOpening(ProcessedContentTypeTool::ContentType::GIF, SavingOptions(true, false));
}

// ---- Panels ---------------------------------------------------------------------------------------

void PostprocessController::ActivateAllPostprocessObjects() {
    SetShown(waitingPanel, false);
    SetShown(progressText, false);
    SetShown(postprocessUI, true);
    for (auto& obj : postprocessObjects) {
        if (!obj) continue;
        obj->SetActive(true);
        Log::Info("activate - " + obj->name());
    }
}

// Hides the editor without releasing anything itself; pictures, player target and elements stay
// until ClosePanel, ReleasePictures or DeleteAllElements.
void PostprocessController::DeactivatePostprocess() {
    SetShown(postprocessUI, false);
    for (auto& obj : postprocessObjects)
        if (obj) obj->SetActive(false);
}

// The player is stopped, and both the raw image and the player are detached, before the render
// texture is destroyed, so neither is left pointing at a dead surface. Callers that go on to use
// the preview object, or set its visibility themselves, pass false for hide.
void PostprocessController::ClearVideoPreview(bool hide) {
    if (previewPlayer) {
        previewPlayer->Stop();
        if (auto* raw = previewPlayer->gameObject().GetComponent<engine::RawImage>()) raw->texture = nullptr;
        previewPlayer->targetTexture = nullptr;
        if (hide) previewPlayer->gameObject().SetActive(false);
    }
    if (playerTarget_) engine::Object::DestroyImmediate(playerTarget_.get());
    playerTarget_.reset();
}

// Shows both a freshly opened still and a crop of it. With still A opened, opened_ and preview_
// are both A; a crop B makes preview_ B and keeps A; a second crop C destroys B. ReleasePictures
// later destroys C and then A.
void PostprocessController::OpenPanel(engine::Texture2D& processedTexture2D) {
    engine::Texture2D& tex = processedTexture2D;
    DestroyBackground();
    SetShown(gifImage, false);
    if (postprocessCroppimgManager) postprocessCroppimgManager->Activate();
    SetShown(postprocessPanel, true);
    SetShown(previewImage, true);
    ClearVideoPreview(true);
    SetShown(postprocessControllPanel, true);
    // The picture shown becomes the editor's; an earlier crop result is released.
    if (preview_ && preview_.get() != &tex && preview_.get() != opened_.get())
        engine::Object::DestroyImmediate(preview_.get());
    preview_ = &tex;
    SetPreviewRect(tex.width(), tex.height(), RectOf(previewImage.get()), 0);
    SetupBackground(tex);
    ShowStillSprite(tex);
    OnSetRectToImage.RaiseIfExists(RectOf(previewImage.get()));
}

void PostprocessController::ShowStillSprite(engine::Texture2D& tex) {
    // The sprite is only a wrapper made here for the image, so it is replaced with every picture,
    // while the texture under it stays with preview_ and opened_.
    if (previewSprite_) engine::Object::DestroyImmediate(previewSprite_.get());
    previewSprite_ = engine::Sprite::Create(
        &tex, engine::Rect(0, 0, static_cast<float>(tex.width()), static_cast<float>(tex.height())),
        {0.5f, 0.5f});
    if (previewImage) previewImage->SetSprite(previewSprite_.get());
}

// A clip carries its own size and needs no extra rotation, so the rectangle is set and playback
// starts at once, without the Prepare step that a file goes through.
void PostprocessController::OpenPanel(engine::VideoClip& processedVideoClip) {
    engine::VideoClip& clip = processedVideoClip;
    if (!previewPlayer) {
        Log::Error("The editor has no video preview");
        return;
    }
    ClearVideoPreview(false);
    if (postprocessCroppimgManager) postprocessCroppimgManager->Deactivate();
    SetShown(postprocessPanel, true);
    previewPlayer->gameObject().SetActive(true);
    SetShown(previewImage, false);
    SetShown(gifImage, false);
    SetShown(postprocessControllPanel, true);
    mediaPath_ = clip.originalPath();
    editedRecording_.clear();  // the clip stays its owner's
    videoWidth_ = clip.width();
    videoHeight_ = clip.height();
    videoRotation_ = 0;
    videoAngle_ = 0;
    SetPreviewRect(clip.width(), clip.height(), RectOf(previewPlayer.get()), 0);
    // A listener left from an earlier video file would call OnVideoPrepared for this clip too and
    // start the preview a second time.
    if (preparedListener_) previewPlayer->prepareCompleted.Remove(preparedListener_);
    preparedListener_ = 0;
    previewPlayer->audioOutputMode = engine::VideoAudioOutputMode::Direct;
    previewPlayer->source = engine::VideoSource::VideoClip;
    previewPlayer->clip = &clip;
    PlayIntoPreview(clip.width(), clip.height());
}

// Returns false after reporting the error itself; the caller then deletes the file and gives up.
// On success playback has not begun yet: OnVideoPrepared lays out the rectangle and starts it.
bool PostprocessController::OpenPanel(const std::string& videoPath, float angle) {
    if (!previewPlayer) {
        Log::Error("The editor has no video preview");
        ComplexRecordingController::ShowError.RaiseIfExists(kUnreadableVideo, true);
        return false;
    }
    auto* raw = previewPlayer->gameObject().GetComponent<engine::RawImage>();
    // The raw image stays disabled until PlayIntoPreview gives it a new target, so nothing is
    // drawn from it while the player prepares.
    if (raw) raw->SetEnabled(false);
    std::string error;
    auto props = platform::Gallery::GetVideoProperties(videoPath, &error);
    if (!props) {
        Log::Error("The video " + videoPath + " cannot be opened: " + error);
        ComplexRecordingController::ShowError.RaiseIfExists(kUnreadableVideo, true);
        return false;
    }
    videoWidth_ = props->width;
    videoHeight_ = props->height;
    videoRotation_ = static_cast<float>(props->rotation);
    ClearVideoPreview(false);
    Log::Info(Format("video rotation - %d", props->rotation));
    Log::Info(Format("Additional video rotation - %g", static_cast<double>(angle)));
    if (postprocessCroppimgManager) postprocessCroppimgManager->Deactivate();
    SetShown(postprocessPanel, true);
    SetShown(postprocessControllPanel, true);
    SetShown(previewImage, false);
    SetShown(gifImage, false);
    previewPlayer->gameObject().SetActive(true);
    mediaPath_ = videoPath;
    // Only a recording the app made itself is remembered for deletion. For any other path this
    // stays empty, and DiscardEditMedia does not delete that file through it.
    editedRecording_ = ExportFiles::IsOwnRecording(videoPath) ? videoPath : std::string();
    videoAngle_ = angle;
    previewPlayer->audioOutputMode = engine::VideoAudioOutputMode::Direct;
    previewPlayer->source = engine::VideoSource::Url;
    previewPlayer->url = videoPath;
    // The old listener goes first, or every opened file would add one more and a single prepare
    // would run OnVideoPrepared several times. The new one is added before Prepare so that the
    // event cannot be missed.
    if (preparedListener_) previewPlayer->prepareCompleted.Remove(preparedListener_);
    preparedListener_ =
        previewPlayer->prepareCompleted.Add([this](engine::VideoPlayer*) { OnVideoPrepared(); }, this);
    previewPlayer->Prepare();
    return true;
}

// Clearing the remembered path after the removal keeps a second call from deleting again a file
// that may since have been replaced.
void PostprocessController::DiscardEditMedia() {
    if (!editedRecording_.empty()) ExportFiles::RemoveIfPresent(editedRecording_);
    editedRecording_.clear();
    // A received video or GIF was copied for this edit only.
    platform::android::ReceivedFiles::RemoveCopy(mediaPath_);
}

// The stored rotation is rounded and the extra angle loses its fraction: 90 and 90.7 give 180. The
// sum can be negative, as 0 and -90 give -90, so users of it must cope with that.
int PostprocessController::VideoPreviewRotation() const {
    return static_cast<int>(std::nearbyint(videoRotation_)) + static_cast<int>(videoAngle_);
}

void PostprocessController::OnVideoPrepared() {
    if (!previewPlayer) return;
    // The rectangle takes the stored size together with the rotation and swaps the sides itself,
    // whereas the render texture takes the player's own size, since frames are drawn into it
    // unturned.
    SetPreviewRect(videoWidth_, videoHeight_, RectOf(previewPlayer.get()), VideoPreviewRotation());
    PlayIntoPreview(previewPlayer->width(), previewPlayer->height());
}

// Plays the player's source into a new render texture that the preview shows; its first frame
// becomes the background.
void PostprocessController::PlayIntoPreview(int width, int height) {
    if (playerTarget_) engine::Object::DestroyImmediate(playerTarget_.get());
    auto& target = engine::AssetStore::Create<engine::RenderTexture>(width, height, 0);
    target.Create();
    playerTarget_ = &target;
    previewPlayer->targetTexture = &target;
    if (auto* raw = previewPlayer->gameObject().GetComponent<engine::RawImage>()) {
        raw->texture = &target;
        raw->SetEnabled(true);
    }
    // The flag and the listener are set before Play, so the first frame cannot slip past. Any
    // earlier frame listener is removed, which leaves one at a time.
    waitingFirstVideoFrame_ = true;
    previewPlayer->sendFrameReadyEvents = true;
    if (frameListener_) previewPlayer->frameReady.Remove(frameListener_);
    frameListener_ = previewPlayer->frameReady.Add(
        [this](engine::VideoPlayer*, int64_t frameIdx) { OnVideoFrameReady(static_cast<int>(frameIdx)); },
        this);
    previewPlayer->Play();
}

// Works once per start of playback: the flag is dropped before anything else, so further frames
// return at once. The copy of the frame, and each turned copy made from it, belongs to this method
// and is destroyed here.
void PostprocessController::OnVideoFrameReady(int) {
    if (!waitingFirstVideoFrame_ || !playerTarget_) return;
    waitingFirstVideoFrame_ = false;
    // Decoded frames are as stored; the background is turned as the preview is.
    engine::Texture2D* frame = &UniUtils::TextureUtils::ToTexture2D(*playerTarget_);
    const int rotation = VideoPreviewRotation();
    // Folds the rotation into 0 to 3 clockwise quarters. For -90 the division gives -1, adding 4
    // gives 3, and the loop makes one counter-clockwise turn; 180 gives 2 clockwise turns. An
    // angle that is no multiple of 90, such as 45, gives 0 and the background stays unturned.
    const int quarters = rotation % 90 == 0 ? ((rotation / 90) % 4 + 4) % 4 : 0;
    // Three clockwise quarters are one counter-clockwise.
    for (int i = 0; i < (quarters == 3 ? 1 : quarters); ++i) {
        auto& turned = UniUtils::TextureUtils::RotateTexture(*frame, quarters != 3);
        engine::Object::DestroyImmediate(frame);
        frame = &turned;
    }
    SetupBackground(*frame);
    // SetupBackground has made its own copy, so the frame can go now.
    engine::Object::DestroyImmediate(frame);
    if (previewPlayer && frameListener_) previewPlayer->frameReady.Remove(frameListener_);
    frameListener_ = 0;
}

// The preview plays under one fixed key, so the player of an earlier GIF is released before the
// key is used again. Size, background and sprite wait for the callback with the first frame. On
// failure the panels are already switched, which is why the caller has to run GiveUpOpening.
bool PostprocessController::OpenPanelGIF(const std::string& gifPath) {
    if (postprocessCroppimgManager) postprocessCroppimgManager->Deactivate();
    SetShown(postprocessPanel, true);
    SetShown(postprocessControllPanel, true);
    ClearVideoPreview(false);
    SetShown(previewImage, false);
    SetShown(gifImage, true);
    if (previewPlayer) previewPlayer->gameObject().SetActive(false);
    mediaPath_ = gifPath;
    if (!gifKey_.empty()) engine::GifPlayer::Release(gifKey_);
    gifKey_ = "PostprocessController.preview";
    gifWidth_ = gifHeight_ = 0;
    engine::Ref<PostprocessController> self(this);
    std::string error;
    bool playing = engine::GifPlayer::Play(
        gifKey_, gifPath,
        [self](engine::Texture2D* first, int w, int h) {
            // The callback may come after the editor is gone, so the Ref is tested as well as the
            // frame.
            if (!self || !first) return;
            self->gifWidth_ = w;
            self->gifHeight_ = h;
            self->SetPreviewRect(w, h, RectOf(self->gifImage.get()), 0);
            // The background gets a copy of this frame, while ShowGifFrame wraps the player's own
            // texture, which stays valid only until the key is released.
            self->SetupBackground(*first);
            self->ShowGifFrame(*first);
        },
        &error);
    if (!playing) {
        Log::Error("The GIF " + gifPath + " cannot be opened: " + error);
        ComplexRecordingController::ShowError.RaiseIfExists("This GIF cannot be opened", true);
    }
    return playing;
}

void PostprocessController::ShowGifFrame(engine::Texture2D& frame) {
    if (!gifImage) return;
    if (gifSprite_) engine::Object::DestroyImmediate(gifSprite_.get());
    gifSprite_ = engine::Sprite::Create(
        &frame, engine::Rect(0, 0, static_cast<float>(frame.width()), static_cast<float>(frame.height())));
    gifImage->SetSprite(gifSprite_.get());
}

// Fits the content, undistorted, into the screen less its four borders and centres it there. On a
// 1000 by 2000 screen with upper and lower borders of 0.1, the free part is 1000 by 1600; a 1920
// by 1080 picture is limited by the width and becomes 1000 by 562.5. Zero sizes are ignored, since
// the aspect would divide by them.
void PostprocessController::SetPreviewRect(int contentWidth, int contentHeight,
                                           engine::RectTransform* rectTransform, int rotation) {
    if (contentWidth == 0 || contentHeight == 0 || !rectTransform) return;
    auto& rect = *rectTransform;
    // The angle counts clockwise, as in the background's turning, hence the minus sign.
    rect.SetLocalRotation(engine::Quaternion::Euler(0, 0, static_cast<float>(-rotation)));
    const float W = static_cast<float>(engine::Screen::width());
    const float H = static_cast<float>(engine::Screen::height());
    // The clamp keeps borders that add up to more than 1 from producing a negative size.
    const float freeH = (1 - engine::Mathf::Clamp(upperBorder + downBorder, 0.0f, 1.0f)) * H;
    const float freeW = (1 - engine::Mathf::Clamp(rightBorder + leftBorder, 0.0f, 1.0f)) * W;
    const bool swapped = rotation == 90 || rotation == 270 || rotation == -90;
    float cw = static_cast<float>(contentWidth);
    float ch = static_cast<float>(contentHeight);
    // From here cw and ch describe the picture as seen after the quarter turn: 1920 by 1080 turned
    // by 90 counts as 1080 by 1920.
    if (swapped) std::swap(cw, ch);
    const float cx = (leftBorder * W + (1 - rightBorder) * W) / 2;
    const float cy = (downBorder * H + (1 - upperBorder) * H) / 2;
    const float contentAspect = cw / ch;
    const float freeAspect = freeW / freeH;
    float bw, bh;
    // Content wider in proportion than the free part is limited by its width, otherwise by its
    // height. The turned 1080 by 1920 picture has aspect 0.5625 against 0.625, so it takes the
    // full 1600 of height and 900 of width.
    if (freeAspect < contentAspect) {
        bw = freeW;
        bh = freeW / contentAspect;
    } else {
        bw = freeH * contentAspect;
        bh = freeH;
    }
    // Anchors are fractions of the parent, so with zero offsets the box follows the parent's size.
    // The offsets are reset because an earlier quarter turn may have left others.
    rect.SetAnchorMin({(cx - bw / 2) / W, (cy - bh / 2) / H});
    rect.SetAnchorMax({(cx + bw / 2) / W, (cy + bh / 2) / H});
    rect.SetOffsetMin({0, 0});
    rect.SetOffsetMax({0, 0});
    if (swapped) {
        // The rectangle itself is turned, so its unturned sides must be exchanged around the same
        // centre. For the 900 by 1600 box d is -350: the width grows by 700 to 1600 and the height
        // shrinks to 900, and the turn makes it look 900 by 1600 again.
        const float w = rect.rect().width;
        const float h = rect.rect().height;
        const float d = (w - h) / 2;
        rect.SetOffsetMin({d, -d});
        rect.SetOffsetMax({-d, d});
    }
    // Holds the width as seen on screen, which after a quarter turn is the rectangle's height; in
    // the turned example that is 900.
    pictureWidth_ = swapped ? rect.rect().height : rect.rect().width;
    OnSetRectToImage.RaiseIfExists(&rect);
}

// Keeps a copy of its own, so a caller may destroy or go on drawing into the texture it passed.
// Without a background image nothing is copied and nothing is released.
void PostprocessController::SetupBackground(const engine::Texture& texture) {
    if (!backgound) return;
    DestroyBackground();
    auto& copy =
        engine::AssetStore::Create<engine::Texture2D>(texture.width(), texture.height(), texture.format());
    // Raw bytes only fit a texture of the same size and format, which is why the copy is created
    // with all three taken from the source.
    copy.LoadRawTextureData(texture.GetRawTextureData());
    copy.Apply();
    backgroundTexture_ = &copy;
    backgound->texture = &copy;
    // The height set by the layout is kept and the width follows the picture: 1920 by 1080 at
    // height 900 becomes 1600 wide. The height test avoids a division by zero.
    if (auto* rect = RectOf(backgound.get()); rect && texture.height() > 0) {
        float height = rect->rect().height;
        rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                        static_cast<float>(texture.width()) / texture.height() * height);
    }
}

void PostprocessController::DestroyBackground() {
    // The image lets go of the texture before it is destroyed, so it never refers to a dead one.
    if (backgound) backgound->texture = nullptr;
    if (backgroundTexture_) engine::Object::DestroyImmediate(backgroundTexture_.get());
    backgroundTexture_.reset();
}

// Releases in the order of use: the GIF player, the sprites, then the textures under them. Every
// reference is reset afterwards, so a second call finds nothing to destroy.
void PostprocessController::ReleasePictures() {
    if (!gifKey_.empty()) {
        engine::GifPlayer::Release(gifKey_);
        gifKey_.clear();
    }
    if (previewImage) previewImage->SetSprite(nullptr);
    if (previewSprite_) engine::Object::DestroyImmediate(previewSprite_.get());
    previewSprite_.reset();
    if (gifSprite_) engine::Object::DestroyImmediate(gifSprite_.get());
    gifSprite_.reset();
    // Before any crop preview_ and opened_ are the same texture, and this test keeps it from being
    // destroyed twice.
    if (preview_ && preview_.get() != opened_.get()) engine::Object::DestroyImmediate(preview_.get());
    preview_.reset();
    if (opened_) engine::Object::DestroyImmediate(opened_.get());
    opened_.reset();
    DestroyBackground();
}

// Closes the view of the media only. The elements in the scene and the edited file are not handled
// here; DeleteAllElements and DiscardEditMedia are for those.
void PostprocessController::ClosePanel() {
    if (auto* panel = StickersPanelController::Find()) panel->HideImmediately();
    SetShown(postprocessPanel, false);
    ClearVideoPreview(true);
    ReleasePictures();
    SetShown(previewImage, false);
    SetShown(gifImage, false);
    SetShown(postprocessControllPanel, false);
    SetShown(gifPlayer, false);
}

void PostprocessController::PausePlayback(bool pause) {
    // A repeated request is ignored, so the player and the stickers are not paused or started
    // twice in a row.
    if (pause == Paused) return;
    Paused = pause;
    if (previewPlayer && currentType == ProcessedContentTypeTool::ContentType::Video) {
        if (pause)
            previewPlayer->Pause();
        else
            previewPlayer->Play();
    }
    // Animated stickers from either list share the class VideoStickerPostprocess, so one cast
    // finds them all; it gives null for other kinds and for entries whose object is gone.
    for (auto& element : postprocessElementsInScene)
        if (auto* animated = dynamic_cast<VideoStickerPostprocess*>(element.get())) {
            if (pause)
                engine::GifPlayer::Pause(animated->PlayerID());
            else
                engine::GifPlayer::Resume(animated->PlayerID());
        }
}

// Takes over the cropped texture in every case: it is destroyed when no still is being edited, and
// otherwise OpenPanel makes it the new preview_. Without the test a late crop would open the panel
// again after ClosePanel.
void PostprocessController::OnImageCropped(engine::Texture2D* cropped) {
    if (!cropped) return;
    if (currentType != ProcessedContentTypeTool::ContentType::Image || !opened_ || !postprocessPanel ||
        !postprocessPanel->activeInHierarchy()) {
        Log::Warning("A crop arrived outside a still edit; it is dropped");
        engine::Object::DestroyImmediate(cropped);
        return;
    }
    OpenPanel(*cropped);
}

void PostprocessController::ShowStickerPanel() {
    SetShown(hidablePanel, false);
    if (auto* panel = StickersPanelController::Find()) panel->ShowStickersPanel();
}

void PostprocessController::ShowHiddingPanel() { SetShown(hidablePanel, true); }

// ---- Elements -------------------------------------------------------------------------------------

void PostprocessController::UpdateElementButtons(bool shown) {
    SetShown(deleteActivePostProcElButton, shown);
    SetShown(deactivatePostProcElButton, shown);
}

void PostprocessController::SetSaveButtonShown(bool shown) {
    if (saveButton) saveButton->gameObject().SetActive(shown);
}

// Deselects the old element before selecting the new one; selecting the active element again skips
// the Deselect. activeElement_ still names the old element while both calls run. Passing null
// leaves nothing active and brings the save button back, but the element buttons are left to the
// callers.
void PostprocessController::SetActivePostprocElement(PostprocessElement* element) {
    if (activeElement_ && activeElement_.get() != element) activeElement_->Deselect();
    if (element) {
        element->Select();
        UpdateElementButtons(true);
    }
    SetSaveButtonShown(element == nullptr);
    activeElement_ = element;
}

// Clones a template under the given parent and returns its T, or null with an error logged. T must
// be default-constructible, because a temporary object supplies the type name for the messages.
template <class T>
static T* InstantiateElement(const engine::Ref<engine::GameObject>& tmpl, engine::RectTransform* parent) {
    if (!tmpl) {
        Log::Error("The editor has no template for " + std::string(T().typeName()));
        return nullptr;
    }
    auto& go = engine::GameObject::Instantiate(*tmpl, parent, false);
    // The clone is switched on explicitly, so the template itself may be kept inactive in the
    // scene.
    go.SetActive(true);
    auto* element = go.GetComponent<T>();
    if (!element) {
        Log::Error("The element template carries no " + std::string(T().typeName()));
        // A clone without the wanted component is of no use to the caller and would stay visible
        // in the scene, so it is removed before null is returned.
        engine::Object::DestroyImmediate(&go);
    }
    return element;
}

// Null means the texture was not taken over and still belongs to the caller, which has to destroy
// it. The sprite is created only after the clone succeeds, so a failure leaves no sprite behind.
StickerPostprocess* PostprocessController::AddSticker(engine::Texture2D& stickerTexture) {
    auto* sticker =
        InstantiateElement<StickerPostprocess>(stickerTemplate, parentForPostprocessElements.get());
    if (!sticker) return nullptr;
    auto* sprite =
        engine::Sprite::Create(&stickerTexture, engine::Rect(0, 0, static_cast<float>(stickerTexture.width()),
                                                             static_cast<float>(stickerTexture.height())));
    sticker->SetSprite(sprite);
    sticker->SetTexture(stickerTexture);
    postprocessElementsInScene.push_back(sticker);
    SetActivePostprocElement(sticker);
    FacebookInitializer::PostprocessItemAdded.RaiseIfExists(
        FacebookInitializer::PostprocessItemType::sticker);
    return sticker;
}

// The element comes back without a clip; AddSelectedSticker supplies the file and the progress
// once the loader reports them.
VideoStickerPostprocess* PostprocessController::AddVideoSticker() {
    auto* sticker =
        InstantiateElement<VideoStickerPostprocess>(videoStickerTemplate, parentForPostprocessElements.get());
    if (!sticker) return nullptr;
    SetActivePostprocElement(sticker);
    postprocessElementsInScene.push_back(sticker);
    FacebookInitializer::PostprocessItemAdded.RaiseIfExists(
        FacebookInitializer::PostprocessItemType::stickerAnimated);
    return sticker;
}

VideoStickerPostprocess* PostprocessController::AddGifSticker() {
    auto* sticker =
        InstantiateElement<VideoStickerPostprocess>(gifStickerTemplate, parentForPostprocessElements.get());
    if (!sticker) return nullptr;
    SetActivePostprocElement(sticker);
    postprocessElementsInScene.push_back(sticker);
    FacebookInitializer::PostprocessItemAdded.RaiseIfExists(FacebookInitializer::PostprocessItemType::gif);
    return sticker;
}

TextPostprocess* PostprocessController::AddText() {
    auto* text = InstantiateElement<TextPostprocess>(textTemplate, parentForPostprocessElements.get());
    if (!text) return nullptr;
    SetActivePostprocElement(text);
    postprocessElementsInScene.push_back(text);
    // The panel is hidden while the text is edited; DeselectActive and DeleteActivePostProcEl show
    // it again.
    SetShown(hidablePanel, false);
    FacebookInitializer::PostprocessItemAdded.RaiseIfExists(FacebookInitializer::PostprocessItemType::text);
    return text;
}

void PostprocessController::OnStickerSelectedInPanel(const Backend::Sticker& sticker) {
    if (auto* recent = stickersRecentManager.get()) recent->PutStickerOnBeginning(sticker, true);
    AddSelectedSticker(sticker, false);
}

void PostprocessController::OnGifSelectedInPanel(const Backend::Sticker& sticker) {
    AddSelectedSticker(sticker, true);
}

// An animated sticker gets its element at once, and the file arrives later; a still one is added
// only when its texture is there. gifList merely picks the template for animated entries, so a
// still entry from the GIF list becomes an ordinary sticker.
void PostprocessController::AddSelectedSticker(const Backend::Sticker& sticker, bool gifList) {
    StickerLoadingTool* loader = StickerLoadingTool::Instance();
    if (loader && sticker.image.animated) {
        engine::Ref<VideoStickerPostprocess> element(gifList ? AddGifSticker() : AddVideoSticker());
        if (element) {
            // The user may delete the element or close the editor while the file loads, so the
            // callbacks hold Refs and test them. The sticker is captured by value because the
            // caller's reference may not last that long.
            loader->GetGifPreview(
                sticker,
                [element, sticker](const std::string& path) {
                    if (element) element->SetVideoClip(path, sticker);
                },
                [element](float progress) {
                    if (element) element->SetLoadingProgress(progress);
                },
                [self = engine::Ref<PostprocessController>(this), element,
                 id = sticker.id](const std::string& error) {
                    Log::Warning("The animated sticker " + std::to_string(id) +
                                 " could not be loaded: " + error);
                    // Without its file the element would show nothing and hold up every save.
                    if (self && element) self->RemoveElement(*element);
                    ComplexRecordingController::ShowError.RaiseIfExists("This sticker could not be loaded", true);
                });
        }
    } else if (loader) {
        engine::Ref<PostprocessController> self(this);
        loader->GetFullTexture(
            sticker,
            [self](engine::Texture2D* texture, int64_t) {
                if (!texture) return;
                // The callback owns the texture. If the editor is gone or has no usable template,
                // nobody else would release it.
                if (!self || !self->AddSticker(*texture)) engine::Object::DestroyImmediate(texture);
            },
            nullptr,
            [](const std::string& error, int64_t id) {
                Log::Warning("The sticker " + std::to_string(id) + " could not be loaded: " + error);
            });
    }
    // The panel is hidden without waiting for the loader's answer, and also when there is no
    // loader at all.
    if (auto* panel = StickersPanelController::Find()) panel->HideStickersPanel();
}

// RemoveElement already resets the active state for a selected element; the repeated lines cover
// the case where nothing is active, so the buttons end up the same either way.
void PostprocessController::DeleteActivePostProcEl() {
    SetShown(hidablePanel, true);
    if (auto* element = activeElement_.get()) RemoveElement(*element);
    activeElement_.reset();
    SetSaveButtonShown(true);
    UpdateElementButtons(false);
}

// Also serves elements that are not active, such as one whose download failed after another was
// selected; the buttons and the selection then stay as they are.
void PostprocessController::RemoveElement(PostprocessElement& element) {
    if (activeElement_.get() == &element) {
        activeElement_.reset();
        SetSaveButtonShown(true);
        UpdateElementButtons(false);
    }
    // The element leaves the list before Remove is called, so the list never refers to one that is
    // going away. Entries whose object has already disappeared are swept out along with it.
    std::erase_if(postprocessElementsInScene, [&](const auto& e) { return e.get() == &element || !e; });
    element.Remove();
}

void PostprocessController::DeselectActive() {
    SetShown(hidablePanel, true);
    SetShown(deactivatePostProcElButton, false);
    SetActivePostprocElement(nullptr);
}

void PostprocessController::DeleteAllElements() {
    if (auto* element = activeElement_.get()) {
        // The reference is dropped before Remove, so nothing that runs during the removal can
        // still find this element as the active one.
        activeElement_.reset();
        element->Remove();
    }
    UpdateElementButtons(false);
    // The null test skips entries that are already gone, which may include the active element
    // removed above. The whole game object is destroyed, not just the component, so no image stays
    // behind.
    for (auto& e : postprocessElementsInScene)
        if (e) engine::Object::DestroyImmediate(&e->gameObject());
    postprocessElementsInScene.clear();
}
