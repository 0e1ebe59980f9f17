#pragma once
// The last step of the 3D-sticker scene: the automatic upload preview (the model alone on a
// transparent background) and the save: "StickerData.json" written into the working folder, the
// folder packed into <cache>/<guid>.zip, the preview written as <cache>/<guid>.png, and both handed
// to the upload before the camera scene loads. A failing step removes what it made, shows why in
// the scene's message panel and keeps the scene where it is. One save per showing of the form.
// The manual capture view frames a picture of its own (the camera moved by pinching and dragging)
// and shows it in a result view that retakes it or goes on to the save form.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "engine/gui/rect_transform.h"
#include "backend/store/sticker_data.h"

class SaveForm;

namespace Sticker3D {

class GridController;
class OneButtonPanel;
class StickerPreviewController;
class StickersStateController;

class UploadingPreviewGenerator : public engine::Component {
public:
    static constexpr int kRenderSide = 2048;
    static constexpr int kPreviewSide = 1024;

    engine::Ref<engine::RectTransform> recordingRect;
    engine::Ref<engine::Camera> camera;
    std::vector<engine::Ref<engine::GameObject>> hidingGO;
    // Its overlay draws from the camera's own object, which hidingGO cannot hide: stopped for the
    // capture.
    engine::Ref<GridController> grid;

    // A new 1024 x 1024 texture the caller owns; none without a camera or rectangle.
    engine::Texture2D* CreatePreviewTexture();

    std::unique_ptr<Component> Clone() const override { return CloneAs<UploadingPreviewGenerator>(); }
    std::string typeName() const override { return "UploadingPreviewGenerator"; }
};

class PreviewCreatingPanel : public engine::Component {
public:
    engine::Ref<SaveForm> savePanel;
    engine::Ref<OneButtonPanel> messagePanel;
    engine::Ref<StickersStateController> steps;
    engine::Ref<engine::Texture2D> previewTexture;  // the step machine's, or a manual capture this owns
    StickerData* stickerData = nullptr;             // not owned
    // The manual capture view and its result view.
    static constexpr int kCaptureSide = 512;
    engine::Ref<engine::GameObject> createPreviewPanel, resultPreviewPanel;
    engine::Ref<engine::RectTransform> topClosePreviewImage, botClosePreviewImage, recordingRect;
    engine::Ref<engine::Button> seePreviewBtn, editBtn, uploadBtn;
    engine::Ref<engine::RawImage> previewImage;
    engine::Ref<StickerPreviewController> stickerPreviewController;
    engine::Ref<engine::Camera> camera;
    engine::Ref<GridController> grid;  // its lines are left out of the picture
    // Names the archive and the preview in the cache (random by default).
    std::function<std::string()> newFileName;

    void Start() override;
    void OnDestroy() override;
    void InitForSticker(StickerData* data) { stickerData = data; }
    // A preview from outside (not owned); a manual capture held so far is destroyed.
    void ExternalSetPreview(engine::Texture2D* texture);
    // Without a preview the capture view (the camera free to move), with one the result view.
    void OpenPanel(StickerData* data);
    // Hides both views and ends the camera movement.
    void ClosePanel();
    // The capture button: a kCaptureSide picture of the capture square replaces the preview.
    void CapturePreview();
    // Drops the preview and reopens the capture view.
    void EditPreview();
    // Pinching moves the camera along its view axis.
    void moveCamera(float change);
    // The capture square as tall as a w x h screen is wide, centred, 10 pixels in from the sides;
    // the covers fill the screen above and below it (a landscape screen: the whole height).
    static void SetupPreviewRect(engine::RectTransform& top, engine::RectTransform& bottom,
                                 engine::RectTransform& recording, float w, float h);
    void ActualizeRotationData();
    // Opens the save form with SaveAndUpload and a copy of the preview (the form owns its copy).
    void ShowSavePanel();
    // The form's save action; false (and nothing handed over) when a step failed or a save ran.
    bool SaveAndUpload();
    // Unpacks a made archive into <cache>/ZipUnpackTest and logs its files; false when it fails.
    static bool UnpackZip(const std::filesystem::path& archive);

    struct Saved {
        std::filesystem::path archive, preview;
    };
    // Writes the record and packs the folder and the preview; none (both cache files removed) with
    // `error` set when a step fails. Whatever else lies in the cache is left as it is.
    static std::optional<Saved> WriteUploadFiles(StickerData& data, const std::filesystem::path& folder,
                                                 const engine::Texture2D* preview, std::string* error,
                                                 const std::function<std::string()>& newName = {});

    std::unique_ptr<Component> Clone() const override { return CloneAs<PreviewCreatingPanel>(); }
    std::string typeName() const override { return "PreviewCreatingPanel"; }

private:
    void Failed(const std::string& reason);
    void DropOwnedPreview();
    bool saveUsed_ = false;
    bool ownsPreview_ = false;
    bool bound_ = false;
};

}  // namespace Sticker3D
