// The export operations of the post-process editor: direct results (a still picture alone or with
// still stickers, an unedited video) and encoded results (overlays rendered to files and one ffmpeg
// run). A save that fails hides the loading panel, shows the error and keeps the edit as it was.

#include <cmath>
#include <filesystem>
#include <memory>
#include <utility>

#include "backend/sticker_loading_tool.h"
#include "capture/editor/editor_support.h"
#include "capture/editor/elements/sticker_postprocess.h"
#include "capture/editor/elements/text_postprocess.h"
#include "capture/editor/elements/video_sticker_postprocess.h"
#include "capture/editor/postprocess_controller.h"
#include "capture/editor/postprocess_element.h"
#include "engine/core/guid.h"
#include "capture/export/export_files.h"
#include "capture/export/ffmpeg_bridge.h"
#include "capture/export/ffmpeg_command_builder.h"
#include "capture/export/save_button.h"
#include "capture/video/video_recording_controller.h"
#include "engine/data/file_listing.h"
#include "engine/core/guid.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "engine/math/mathf.h"
#include "engine/media/gif_decoder.h"
#include "engine/media/video_clip.h"
#include "engine/media/video_player.h"
#include "platform/gallery/gallery.h"
#include "hub/complex_recording_controller.h"
#include "hub/mode_hub.h"
#include "hub/sharing_hub.h"
#include "ui/utils/texture_utils.h"

namespace fs = std::filesystem;
using engine::Log;
using ContentType = ProcessedContentTypeTool::ContentType;

// What the encoder needs to know of the edited media: the frame's world corners, the input's
// rotation in degrees and the result size in pixels. SaveVideo fills it, and it is held by
// shared_ptr because GetOverlays goes on using it in later frames, after SaveVideo has returned.
struct PostprocessController::ExportFrame {
    FFPostprocess::Corners corners;
    int inputRotation = 0;
    engine::Vector2Int resSize;
};

namespace {

constexpr const char* kAlbum = "Velmorant";
// How long an animated element may take to bring its GIF before the save gives up.
constexpr double kStickerWaitSeconds = 30;

// Degrees into 0..360, then to the nearest integer with halves to the even neighbour.
int WholeDegrees(float degrees) {
    float d = engine::Mathf::Repeat(degrees, 360.0f);
    // The current rounding mode, to-even by default, decides halves: 90.5 gives 90. An input of
    // -90 arrives here as 270. 359.6 becomes 360 rather than 0, which works out like 0 for the
    // callers, since Corners keeps its order and 360 % 180 is 0.
    return static_cast<int>(std::nearbyint(d));
}

std::string KindName(ContentType type) {
    switch (type) {
        case ContentType::Video:
            return "Video";
        case ContentType::Image:
            return "Image";
        case ContentType::GIF:
            return "Gif";
        case ContentType::Unknown:
            return "Unknown";
    }
    return "";
}

bool WritePng(const engine::Texture& texture, const fs::path& path, std::string* error) {
    auto bytes = engine::EncodeToPNG(texture);
    if (bytes.empty()) {
        if (error) *error = "the picture could not be encoded";
        return false;
    }
    return engine::files::WriteFileAtomic(path, bytes, error);
}

}  // namespace

std::string PostprocessController::WorkFolder() {
    return ExportFiles::WorkFolder().string();
}

bool PostprocessController::IsStaticImageResult() const {
    if (currentType != ContentType::Image) return false;
    for (const auto& e : postprocessElementsInScene)
        if (dynamic_cast<VideoStickerPostprocess*>(e.get())) return false;
    return true;
}

// Common end of a save that fails, so it puts back interface, elements and preview without asking
// which of them were hidden. Callers must return right after it. The save button is left hidden
// while an element is selected, yet made pressable so that it works once shown again.
void PostprocessController::FailSave(const std::string& message) {
    Log::Error("Export failed: " + message);
    saving_ = false;
    RemoveSaveFiles();  // a new try makes them again from the edit
    ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(false);
    ComplexRecordingController::ShowError.RaiseIfExists(message, true);
    // The edit stays as it was: interface, previews and elements back, save possible again.
    SetShown(bg1, true);
    SetShown(bg2, true);
    for (auto& e : postprocessElementsInScene)
        if (e) e->gameObject().SetActive(true);
    SetShown(postprocessUI, true);
    ShowPreviewOfCurrentType();
    if (saveButton) {
        saveButton->gameObject().SetActive(activePostprocElement() == nullptr);
        saveButton->SetInteractable(true);
    }
}

// Runs at the end of a failed and of a successful save. Emptying cacheCopy_ makes a second call
// leave the copy alone, and a caller that wants to keep the copy empties the field beforehand, as
// ShareGeneratedVideo does.
void PostprocessController::RemoveSaveFiles() {
    std::string error;
    if (!engine::files::RemoveFolder(WorkFolder(), &error))
        Log::Warning("The export's work folder could not be removed: " + error);
    ExportFiles::RemoveCacheCopy(cacheCopy_);
    cacheCopy_.clear();
}

void PostprocessController::ShowPreviewOfCurrentType() {
    switch (currentType) {
        case ContentType::Image:
            SetShown(previewImage, true);
            break;
        case ContentType::Video:
            if (previewPlayer) {
                previewPlayer->gameObject().SetActive(true);
                if (playerTarget_)
                    previewPlayer->Play();
                else if (previewPlayer->source == engine::VideoSource::VideoClip && previewPlayer->clip)
                    OpenPanel(*previewPlayer->clip);  // the export cleared the preview
                else if (!mediaPath_.empty())
                    OpenPanel(mediaPath_, videoAngle_);
            }
            break;
        case ContentType::GIF:
            SetShown(gifImage, true);
            break;
        default:
            break;
    }
}

// Runs a save from the chosen media to a result. It fills the frame and the input path by media
// type, copies the input to the cache, then tries a direct result; if that is not possible it
// starts GetOverlays, which leads on to HandOverToEncoder and OnVideoProcessedHandler. A step that
// cannot go on ends the save through FailSave.
void PostprocessController::SaveVideo(SavingOptions options) {
    FacebookInitializer::FB_FileCreatedEvent.RaiseIfExists(source, KindName(currentType));
    savingOptions = options;
    saving_ = true;

    const fs::path work = WorkFolder();
    std::string workError;
    if (!engine::files::RemoveFolder(work, &workError) || !engine::files::CreateFolders(work, &workError))
        return FailSave("The work folder could not be prepared: " + workError);

    auto frame = std::make_shared<ExportFrame>();
    std::string input;
    switch (currentType) {
        case ContentType::Video: {
            if (!previewPlayer) return FailSave("There is no video to export");
            // A clip has no address of its own; its file is the input.
            input = previewPlayer->source == engine::VideoSource::VideoClip
                        ? (previewPlayer->clip ? previewPlayer->clip->originalPath() : std::string())
                        : previewPlayer->url;
            frame->inputRotation = static_cast<int>(std::nearbyint(videoRotation_));
            auto* rect = RectOf(previewPlayer.get());
            if (!rect) return FailSave("There is no video to export");
            // The corners are reordered by the turn on screen, so the frame's Width and Height
            // measure what is seen: a rect 100 wide and 200 high turned by 90 starts at world
            // corner 3 and gives a width of 200 and a height of 100.
            frame->corners = FFPostprocess::Corners(*rect, WholeDegrees(rect->eulerAngles().z));
            // With a player size of 1920 by 1080 and an inputRotation of -90, WholeDegrees gives
            // 270, 270 % 180 is 90, and the result becomes 1080 by 1920. With 180 the remainder is
            // 0 and the size stays.
            frame->resSize = {previewPlayer->width(), previewPlayer->height()};
            // The encoder turns the input upright by its rotation tag: a quarter turn swaps the sides.
            if (WholeDegrees(static_cast<float>(frame->inputRotation)) % 180 == 90)
                std::swap(frame->resSize.x, frame->resSize.y);
            break;
        }
        case ContentType::Image: {
            auto* rect = RectOf(previewImage.get());
            if (!preview_ || !rect) return FailSave("There is no picture to export");
            frame->corners = FFPostprocess::Corners(*rect);
            int w = preview_->width(), h = preview_->height();
            // Just the result size is limited: a 4000 by 3000 picture is written to input.png in
            // full, with a result size of 2048 by 1536.
            ExportFiles::LimitSize(w, h, 2048);
            frame->resSize = {w, h};
            input = (work / "input.png").string();
            std::string error;
            if (!WritePng(*preview_, input, &error))
                return FailSave("The picture could not be written: " + error);
            break;
        }
        case ContentType::GIF: {
            auto* rect = RectOf(gifImage.get());
            if (!rect || mediaPath_.empty()) return FailSave("There is no GIF to export");
            frame->corners = FFPostprocess::Corners(*rect);
            frame->resSize = {gifWidth_, gifHeight_};
            input = mediaPath_;
            break;
        }
        default:
            Log::Error("Unknown video type!");
            return FailSave("This media cannot be exported");
    }

    std::string copyError;
    auto cacheCopy = ExportFiles::CopyInputToCache(input, &copyError);
    if (!cacheCopy) return FailSave(copyError);
    // Noted before the next step can fail, since FailSave removes the copy through this field.
    cacheCopy_ = *cacheCopy;

    // A tighter limit for GIF results, whatever the input: 1920 by 1080 becomes 1024 by 576.
    if (savingOptions.saveGif) ExportFiles::LimitSize(frame->resSize.x, frame->resSize.y, 1024);

    // Asked before the editor is taken apart: when a direct save fails, FailSave has already
    // restored the interface, and the steps below would hide it again.
    DirectResult direct = SaveContentIfCan(*cacheCopy);
    if (direct == DirectResult::Failed) return;

    if (previewPlayer) previewPlayer->Stop();
    SetShown(postprocessUI, false);
    SetShown(waitingPanel, false);
    SetActivePostprocElement(nullptr);

    if (direct == DirectResult::Done) {
        FinishSave();
        return;
    }
    StartRoutine(GetOverlays(work.string(), *cacheCopy, frame));
}

// Decides whether the encoder can be left out. A picture whose elements are all StickerPostprocess
// is rendered in one shot, and a picture or video without elements is shared as it is. A GIF, a
// video to be saved as a GIF, and a picture with a text answer No. SaveScreenshotInFrame and
// ShareTexture call FailSave themselves before returning false, so their Failed needs no second
// report.
PostprocessController::DirectResult PostprocessController::SaveContentIfCan(const std::string& cacheCopy) {
    auto ok = [](bool done) { return done ? DirectResult::Done : DirectResult::Failed; };
    if (!postprocessElementsInScene.empty()) {
        if (currentType != ContentType::Image) return DirectResult::No;
        for (const auto& e : postprocessElementsInScene)
            if (!dynamic_cast<StickerPostprocess*>(e.get())) return DirectResult::No;
        return ok(SaveScreenshotInFrame());
    }
    switch (currentType) {
        case ContentType::Video:
            if (savingOptions.saveGif) return DirectResult::No;
            return ok(ShareGeneratedVideo(cacheCopy));
        case ContentType::Image:
            return preview_ ? ok(ShareTexture(*preview_)) : DirectResult::Failed;
        default:
            return DirectResult::No;
    }
}

// Renders preview and stickers together through the recording camera, so the stickers need no
// files of their own. The interface is hidden first to stay out of the picture. The rendered
// texture belongs to this method and is destroyed once ShareTexture has used it.
bool PostprocessController::SaveScreenshotInFrame() {
    SetShown(postprocessUI, false);
    engine::Camera* cameras[] = {recordingCamera.get()};
    engine::Texture2D* framed = nullptr;
    if (recordingCamera)
        framed = UniUtils::TextureUtils::RenderTextureFromCameraByAnchors(cameras, RectOf(previewImage.get()),
                                                                          4096);
    if (!framed) {
        FailSave("The picture with its stickers could not be rendered");
        return false;
    }
    bool shared = ShareTexture(*framed);
    engine::Object::DestroyImmediate(framed);
    return shared;
}

// Saves the picture twice: as a JPEG file in tempdata for the sharing page, and under another name
// in the gallery album. Failing to write the first ends the save, while a gallery failure is just
// logged because the page still has its file. The file is not in the work folder, so
// RemoveSaveFiles leaves it.
bool PostprocessController::ShareTexture(engine::Texture2D& texture) {
    const fs::path folder = engine::Paths::temporaryCachePath() / "tempdata";
    engine::files::CreateFolders(folder);
    const fs::path file = folder / (engine::NewGuid() + ".jpg");
    auto jpeg = engine::EncodeToJPG(texture);
    std::string error;
    if (jpeg.empty() || !engine::files::WriteFileAtomic(file, jpeg, &error)) {
        FailSave("The photo could not be written: " +
                 (jpeg.empty() ? std::string("encoding failed") : error));
        return false;
    }
    auto saved = platform::Gallery::SaveImageToGallery(texture, kAlbum, engine::NewGuid() + ".jpg");
    if (!saved.ok) Log::Error("The photo could not be saved into the gallery: " + saved.error);
    if (auto* page = SharingHub::Current())
        page->ShowPanel(file.string(), source != FacebookInitializer::CreatedFileSource::CreateNew,
                        editableAssetID, FacebookInitializer::CreatedFileTypes::photo);
    return true;
}

// Shares an unedited video without encoding: the cache copy itself becomes the result. A failed
// gallery save is logged and does not stop the sharing, so this returns true in all cases.
bool PostprocessController::ShareGeneratedVideo(const std::string& path) {
    if (auto* recorder = engine::GameObject::FindObjectOfType<VideoRecordingController>(true))
        recorder->ClearRecorder();
    if (savingOptions.saveVideo) {
        std::string local = path.starts_with("file://") ? path.substr(7) : path;
        auto saved =
            platform::Gallery::SaveVideoToGallery(local, kAlbum, fs::path(local).filename().string());
        if (!saved.ok) Log::Error("The video could not be saved into the gallery: " + saved.error);
        SetShown(progressText, false);
    }
    SetShown(waitingPanel, false);
    cacheCopy_.clear();  // the copy is the result the sharing page holds
    if (auto* page = SharingHub::Current())
        page->ShowPanel(path, source != FacebookInitializer::CreatedFileSource::CreateNew, editableAssetID,
                        FacebookInitializer::CreatedFileTypes::video);
    return true;
}

// The save has its result: the editor closes and the camera screen reopens behind the sharing page.
// What the save and the edit wrote on the way is removed; the result stays for the sharing page.
void PostprocessController::FinishSave() {
    saving_ = false;
    // The result survives this: for a direct video cacheCopy_ is already empty, a direct photo
    // lies in tempdata, and an encoded file lies in the data folder, outside the work folder.
    RemoveSaveFiles();
    DeleteAllElements();
    ClosePanel();
    DiscardEditMedia();
    ModeHub::ExternalOpenRecordingPanel.RaiseIfExists(false, true, false, true);
}

// Turns the elements into overlay files one after another and then starts the encoder. As a
// coroutine it can wait frames for a sticker, which is why its arguments are taken by value:
// references could dangle after the first wait. The overlays keep the order of the elements. One
// sticker or text that cannot be turned into a file ends the whole save through FailSave.
engine::Routine PostprocessController::GetOverlays(std::string workFolder, std::string cacheCopy,
                                                   std::shared_ptr<ExportFrame> frame) {
    SetShown(bg1, false);
    SetShown(bg2, false);
    SetShown(previewImage, false);
    ClearVideoPreview(true);
    SetShown(gifImage, false);
    for (auto& e : postprocessElementsInScene)
        if (e) e->gameObject().SetActive(false);

    Log::Info("postprocessElementsInScene Count - " + std::to_string(postprocessElementsInScene.size()));
    std::vector<FFPostprocess::OverlayData> overlays;
    // A copy, because the scene's list may change while the routine waits, which would upset the
    // loop.
    auto elements = postprocessElementsInScene;
    for (auto& element : elements) {
        if (!element) continue;
        double duration = 0;
        std::string path;
        std::string error;
        if (auto* animated = dynamic_cast<VideoStickerPostprocess*>(element.get())) {
            engine::Ref<VideoStickerPostprocess> ref(animated);
            // One allowance for both waits: if the preview takes 12 seconds, 18 remain for the
            // GIF. Unscaled time keeps it counting even when the time scale is zero.
            double waited = 0;
            // The element knows its sticker once its preview has arrived.
            while (ref && ref->clipPath().empty() && waited < kStickerWaitSeconds) {
                co_await engine::NextFrame{};
                waited += engine::Time::unscaledDeltaTime();
            }
            StickerLoadingTool* loader = StickerLoadingTool::Instance();
            if (!ref || ref->clipPath().empty() || !loader) {
                FailSave("An animated sticker could not be loaded");
                co_return;
            }
            // The full-size GIF, from the cache or downloaded; the answer may come in this call.
            struct Fetch {
                bool done = false;
                std::string path;
                std::string error;
            };
            // Shared with the handlers, which may answer after the routine has given up and its
            // locals are gone.
            auto fetch = std::make_shared<Fetch>();
            loader->GetFullGif(
                ref->sticker(),
                [fetch](const std::string& gif) {
                    fetch->path = gif;
                    fetch->done = true;
                },
                nullptr,
                [fetch](const std::string& failure) {
                    fetch->error = failure;
                    fetch->done = true;
                });
            while (!fetch->done && waited < kStickerWaitSeconds) {
                co_await engine::NextFrame{};
                waited += engine::Time::unscaledDeltaTime();
            }
            // Covers a reported failure and a timeout alike; after a timeout there is no error
            // text and the message goes without one.
            if (fetch->path.empty()) {
                FailSave("An animated sticker could not be loaded" +
                         (fetch->error.empty() ? std::string() : ": " + fetch->error));
                co_return;
            }
            path = fetch->path;
            auto info = engine::ReadGifInfo(path);
            if (!info.ok) {
                FailSave("An animated sticker could not be read: " + info.error);
                co_return;
            }
            co_await engine::NextFrame{};
            // One pass through the GIF: 20 frames with a delay of 0.05 seconds play for 1 second.
            duration = info.frameDelay * info.frameCount;
        } else if (auto* sticker = dynamic_cast<StickerPostprocess*>(element.get())) {
            // A fresh GUID names each file, so two stickers with the same picture or element name
            // do not overwrite each other.
            path = (fs::path(workFolder) / (engine::NewGuid() + ".png")).string();
            if (!sticker->GetTexture() || !WritePng(*sticker->GetTexture(), path, &error)) {
                FailSave("A sticker could not be written" + (error.empty() ? std::string() : ": " + error));
                co_return;
            }
            Log::Info("Path to image " + element->name() + " is " + path);
        } else if (auto* text = dynamic_cast<TextPostprocess*>(element.get())) {
            path = (fs::path(workFolder) / (engine::NewGuid() + ".png")).string();
            // The elements were all hidden above; this text is shown just for its own rendering,
            // while the others stay hidden.
            text->gameObject().SetActive(true);
            engine::Texture2D* rendered = nullptr;
            if (overlaysCamera && canvasRect) rendered = text->MakeTextTexture(*overlaysCamera, *canvasRect);
            text->gameObject().SetActive(false);
            bool written = rendered && WritePng(*rendered, path, &error);
            if (rendered) engine::Object::DestroyImmediate(rendered);
            if (!written) {
                FailSave("A text could not be rendered" + (error.empty() ? std::string() : ": " + error));
                co_return;
            }
        } else {
            continue;
        }
        auto* rect = RectOf(element.get());
        if (!rect) continue;
        // Brought into 0..360 as OverlayData expects, so a turn of -30 is passed as 330.
        float rotation = engine::Mathf::Repeat(rect->eulerAngles().z, 360.0f);
        overlays.emplace_back(path, FFPostprocess::Corners(*rect), frame->corners, frame->resSize, rotation,
                              duration, frame->inputRotation);
    }

    SetShown(bg1, true);
    SetShown(bg2, true);
    for (auto& e : postprocessElementsInScene)
        if (e) e->gameObject().SetActive(true);
    HandOverToEncoder(cacheCopy, *frame, std::move(overlays));
}

void PostprocessController::HandOverToEncoder(const std::string& cacheCopy, const ExportFrame& frame,
                                              std::vector<FFPostprocess::OverlayData> overlays) {
    std::string out =
        FFPostprocess::CommandCreator::CreateOutputPath(cacheCopy, overlays, savingOptions.saveGif);
    Log::Info("output path - " + out);
    auto args =
        FFPostprocess::CommandCreator::GetCommandsForPostprocess(cacheCopy, out, frame.resSize, overlays);
    // Just for the log. The encoder gets the separate arguments, so a path with spaces stays one
    // argument there.
    std::string joined;
    for (const auto& a : args) joined += (joined.empty() ? "" : " ") + a;
    Log::Info("FFMPEG COMMAND - \n" + joined);
    auto* bridge = FFMpegBridge::Instance();
    if (!bridge) return FailSave("The encoder is not available");
    engine::Ref<PostprocessController> self(this);
    // The answers may come when the controller is already gone, so the handlers hold a Ref and
    // test it. The final true has the bridge save the result into the gallery before it calls the
    // success handler, which is why OnVideoProcessedHandler does not.
    bridge->ExecuteCommands(
        args, out,
        [self](const std::string& path) {
            if (self) self->OnVideoProcessedHandler(path);
        },
        [](const std::string& progress) { Log::Info("On PROGRESS!\n\n" + progress + "\n\n"); },
        [self, out](const std::string& message) {
            Log::Error("On ERROR!\n\n" + message + "\n\n");
            ExportFiles::RemoveIfPresent(out);  // whatever an ended run wrote is no result
            if (self) self->FailSave("The export failed: " + message);
        },
        true);
}

void PostprocessController::OnVideoProcessedHandler(const std::string& pathToVideo) {
    SetShown(waitingPanel, false);
    bool exists = engine::files::Exists(pathToVideo);
    Log::Info("Finished video path - " + pathToVideo + "; exist - " + (exists ? "True" : "False"));
    std::string ext = fs::path(pathToVideo).extension().string();
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The kind follows the file that was produced, not the media that was edited; an extension
    // other than .gif or .png counts as video.
    auto kind = ext == ".gif"   ? FacebookInitializer::CreatedFileTypes::gif
                : ext == ".png" ? FacebookInitializer::CreatedFileTypes::photo
                                : FacebookInitializer::CreatedFileTypes::video;
    FinishSave();
    if (auto* page = SharingHub::Current())
        page->ShowPanel(pathToVideo, source != FacebookInitializer::CreatedFileSource::CreateNew,
                        editableAssetID, kind);
}
