#pragma once
// The post-process editor: opens a photo, a video or a GIF as a preview fitted between screen
// borders over a background copy of the picture, holds the still stickers, animated stickers and
// texts laid over it, and exports the result (directly, or through one ffmpeg run) to the gallery
// and the sharing page. The still picture being edited belongs to the editor: it is released when
// the editor closes, when another opening replaces it and after a save.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/records/processed_content_type_tool.h"
#include "capture/editor/postprocess_element.h"
#include "capture/video/recording_panel_activator.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "backend/analytics/facebook_initializer.h"
#include "ui/core/singleton.h"

namespace engine {
class Camera;
class GifPlayer;
class Image;
class RawImage;
class RectTransform;
class RenderTexture;
class Sprite;
class Text;
class Texture;
class Texture2D;
class VideoClip;
class VideoPlayer;
class Button;
}  // namespace engine

namespace Backend {
struct Sticker;
}  // namespace Backend

namespace FFPostprocess {
struct Corners;
struct OverlayData;
}  // namespace FFPostprocess

class PostprocessCroppimgManager;
class RecentStickersPool;
class SaveButton;
class StickersPoolManager;
class StickerPostprocess;
class TextPostprocess;
class VideoStickerPostprocess;

class PostprocessController : public UniUtils::Singleton<PostprocessController> {
public:
    struct SavingOptions {
        bool saveGif = true;
        bool saveVideo = true;
        SavingOptions() = default;
        SavingOptions(bool gif, bool video) : saveGif(gif), saveVideo(video) {}
    };

    // Scene settings; any may be unset.
    engine::Ref<engine::GameObject> postprocessPanel;
    engine::Ref<engine::GameObject> postprocessControllPanel;
    engine::Ref<engine::GameObject> postprocessUI;
    engine::Ref<engine::GameObject> stickerTemplate;       // carries a StickerPostprocess
    engine::Ref<engine::GameObject> videoStickerTemplate;  // carries a VideoStickerPostprocess
    engine::Ref<engine::GameObject> gifStickerTemplate;    // carries a VideoStickerPostprocess
    engine::Ref<engine::GameObject> textTemplate;          // carries a TextPostprocess
    engine::Ref<PostprocessCroppimgManager> postprocessCroppimgManager;
    engine::Ref<engine::Button> addStickerButton;
    engine::Ref<engine::Button> addTextButton;
    engine::Ref<engine::Button> deleteActivePostProcElButton;
    engine::Ref<engine::Button> deactivatePostProcElButton;
    engine::Ref<SaveButton> saveButton;
    engine::Ref<engine::RectTransform> parentForPostprocessElements;
    engine::Ref<engine::RawImage> backgound;
    engine::Ref<engine::Image> previewImage;
    engine::Ref<engine::Image> gifImage;
    engine::Ref<engine::VideoPlayer> previewPlayer;  // a RawImage on its object shows its output
    engine::Ref<engine::Camera> recordingCamera;
    engine::Ref<engine::Text> progressText;
    engine::Ref<engine::GameObject> waitingPanel;
    engine::Ref<engine::GameObject> gifPlayer;
    // Fractions of the screen height (upper, down) and width (right, left) kept free.
    float upperBorder = 0;
    float downBorder = 0;
    float rightBorder = 0;
    float leftBorder = 0;
    std::vector<engine::Ref<engine::GameObject>> postprocessObjects;
    engine::Ref<engine::Camera> overlaysCamera;
    engine::Ref<engine::RectTransform> canvasRect;
    engine::Ref<engine::GameObject> bg1;
    engine::Ref<engine::GameObject> bg2;
    engine::Ref<engine::GameObject> hidablePanel;
    // The picker's two grids and its recent row; their picks come here while the editor is enabled.
    engine::Ref<StickersPoolManager> stickersPoolManager;
    engine::Ref<StickersPoolManager> gifsPoolManager;
    engine::Ref<RecentStickersPool> stickersRecentManager;

    // State.
    ProcessedContentTypeTool::ContentType currentType = ProcessedContentTypeTool::ContentType::Unknown;
    SavingOptions savingOptions{true, true};
    FacebookInitializer::CreatedFileSource source = FacebookInitializer::CreatedFileSource::CreateNew;
    std::string editableAssetID;
    bool startedFromVelmorant = true;
    bool Paused = false;
    std::vector<engine::Ref<PostprocessElement>> postprocessElementsInScene;

    // Raised whenever a preview rectangle is laid out.
    static inline engine::StaticEvent<engine::RectTransform*> OnSetRectToImage{true};

    // The editor, built by the function given to BuildWhenFirstAsked at the first asking when none
    // exists; null once the application has begun to quit.
    static PostprocessController* Instance();
    // Sets how the editor's objects are built; called once per run, before anything asks for it.
    static void BuildWhenFirstAsked(std::function<void()> build);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Ways into the editor; each opens after 1 s on the frame loop. The texture becomes the editor's.
    void StartPostprocess(engine::Texture2D& textureForProcessing,
                          RecordingPanelType cameFromRecording = RecordingPanelType::None);
    // The clip stays its owner's.
    void StartPostprocess(engine::VideoClip& videoForProcessing);
    // A video that cannot be read is refused at once: the camera screen stays as it was.
    void StartPostprocess(const std::string& videoPath, float videoAngle = 0,
                          RecordingPanelType cameFromRecording = RecordingPanelType::None);
    void StartPostprocessGif(const std::string& gifPath);

    void ActivateAllPostprocessObjects();
    void DeactivatePostprocess();

    // Preview layouts. OpenPanel with a texture takes it over (also the crop result).
    void OpenPanel(engine::Texture2D& processedTexture2D);
    void OpenPanel(engine::VideoClip& processedVideoClip);
    // False, with the error shown, when the file cannot be read as a video.
    bool OpenPanel(const std::string& videoPath, float angle);
    // False, with the error shown, when the file cannot be played as a GIF.
    bool OpenPanelGIF(const std::string& gifPath);
    void SetPreviewRect(int contentWidth, int contentHeight, engine::RectTransform* rectTransform,
                        int rotation = 0);
    void ClosePanel();
    // Pauses or resumes the video preview and every animated element.
    void PausePlayback(bool pause);
    // A confirmed crop: the cropped picture becomes the preview (taken over); dropped outside a
    // still edit.
    void OnImageCropped(engine::Texture2D* cropped);
    void ShowStickerPanel();
    void ShowHiddingPanel();

    // Elements.
    PostprocessElement* activePostprocElement() const { return activeElement_.get(); }
    // The width the edited picture takes on the screen, in canvas units; 0 before one is shown.
    float pictureWidth() const { return pictureWidth_; }
    void SetActivePostprocElement(PostprocessElement* element);
    StickerPostprocess* AddSticker(engine::Texture2D& stickerTexture);
    VideoStickerPostprocess* AddVideoSticker();
    VideoStickerPostprocess* AddGifSticker();
    TextPostprocess* AddText();
    // The picker's choices; a sticker-grid or recent-row pick is recorded as recent first. A still sticker is added once its full texture has arrived (a failed
    // download adds nothing); an animated one is added at once and receives its GIF when it arrives.
    // The GIF list's choices become GIF elements.
    void OnStickerSelectedInPanel(const Backend::Sticker& sticker);
    void OnGifSelectedInPanel(const Backend::Sticker& sticker);
    void DeleteActivePostProcEl();
    void DeselectActive();
    void DeleteAllElements();

    // Removes the edited video when it is the application's own recording: the edit is over.
    void DiscardEditMedia();

    // Export.
    bool IsStaticImageResult() const;
    void SaveVideo(SavingOptions options);
    void OnVideoProcessedHandler(const std::string& pathToVideo);

    // The picture being edited (the crop result once cropped) and the one the edit was opened with;
    // none outside an edit.
    engine::Texture2D* previewTexture() const;
    engine::Texture2D* openedTexture() const;
    // The path of the video or GIF being edited.
    const std::string& mediaPath() const { return mediaPath_; }
    // The persistent data folder's "Recording".
    static std::string WorkFolder();
    // A save is between its start and its result (or failure).
    bool saving() const { return saving_; }

private:
    static inline engine::PerRun<std::function<void()>> pendingBuild_;

    enum class DirectResult { No, Done, Failed };
    struct ExportFrame;  // the frame corners, input rotation and result size of one save

    engine::Routine OpenStillWithDelay(engine::Ref<engine::Texture2D> texture);
    engine::Routine OpenVideoWithDelay(std::string path, float angle);
    engine::Routine OpenClipWithDelay(engine::Ref<engine::VideoClip> clip);
    engine::Routine OpenGifWithDelay(std::string path);
    void FinishMediaOpening(ProcessedContentTypeTool::ContentType type, SavingOptions options);
    // An opening whose media cannot be shown: the editor closes and the camera screen comes back.
    void GiveUpOpening();
    void PlayIntoPreview(int width, int height);
    void SetupBackground(const engine::Texture& texture);
    void DestroyBackground();
    void ReleasePictures();
    void ClearVideoPreview(bool hide);
    void ShowStillSprite(engine::Texture2D& texture);
    void ShowGifFrame(engine::Texture2D& frame);
    // Clockwise degrees the video preview is turned by: the file's rotation and the added angle.
    int VideoPreviewRotation() const;
    void OnVideoPrepared();
    void OnVideoFrameReady(int frameIdx);
    void UpdateElementButtons(bool shown);
    void SetSaveButtonShown(bool shown);
    void AddSelectedSticker(const Backend::Sticker& sticker, bool gifList);
    void RemoveElement(PostprocessElement& element);

    // Export steps.
    void FailSave(const std::string& message);
    // Removes the work folder and the input's cache copy of the last save.
    void RemoveSaveFiles();
    bool ShareTexture(engine::Texture2D& texture);
    bool ShareGeneratedVideo(const std::string& path);
    DirectResult SaveContentIfCan(const std::string& cacheCopy);
    bool SaveScreenshotInFrame();
    void FinishSave();
    void ShowPreviewOfCurrentType();
    engine::Routine GetOverlays(std::string workFolder, std::string cacheCopy,
                                std::shared_ptr<ExportFrame> frame);
    void HandOverToEncoder(const std::string& cacheCopy, const ExportFrame& frame,
                           std::vector<FFPostprocess::OverlayData> overlays);

    engine::Ref<PostprocessElement> activeElement_;
    float pictureWidth_ = 0;
    engine::Ref<engine::Texture2D> opened_;   // the picture the still edit was opened with (owned)
    engine::Ref<engine::Texture2D> preview_;  // the current still picture (owned; may be opened_)
    std::vector<engine::Ref<engine::Texture2D>> pending_;  // handed in, opening after the wait
    engine::Ref<engine::Sprite> previewSprite_;
    engine::Ref<engine::Sprite> gifSprite_;
    engine::Ref<engine::Texture2D> backgroundTexture_;
    engine::Ref<engine::RenderTexture> playerTarget_;
    int videoWidth_ = 0;  // the video file's properties
    int videoHeight_ = 0;
    float videoRotation_ = 0;
    std::string mediaPath_;
    std::string editedRecording_;  // mediaPath_ when it is the application's own recording
    std::string cacheCopy_;        // the running save's copy of its input, until it is removed
    float videoAngle_ = 0;
    std::string gifKey_;
    int gifWidth_ = 0;
    int gifHeight_ = 0;
    bool waitingFirstVideoFrame_ = false;
    bool saving_ = false;
    engine::ListenerId preparedListener_ = 0;
    engine::ListenerId frameListener_ = 0;
};
