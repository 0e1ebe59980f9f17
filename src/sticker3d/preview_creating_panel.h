#pragma once
// The last step of the 3D-sticker scene: the automatic upload preview (the model alone on a
// transparent background) and the save: "StickerData.json" written into the working folder, the
// folder packed into <cache>/<guid>.zip, the preview written as <cache>/<guid>.png, and both handed
// to the upload before the camera scene loads. A failing step removes what it made, shows why in
// the scene's message panel and keeps the scene where it is. One save per showing of the form.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/rect_transform.h"
#include "sticker3d/sticker_data.h"

class maskSavePanel;

namespace Sticker3D {

class GridController;
class OneButtonPanel;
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
    engine::Ref<maskSavePanel> savePanel;
    engine::Ref<OneButtonPanel> messagePanel;
    engine::Ref<StickersStateController> steps;
    engine::Ref<engine::Texture2D> previewTexture;  // not owned: the step machine's
    StickerData* stickerData = nullptr;             // not owned

    void InitForSticker(StickerData* data) { stickerData = data; }
    void ExternalSetPreview(engine::Texture2D* texture) { previewTexture = texture; }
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
    // `error` set when a step fails.
    static std::optional<Saved> WriteUploadFiles(StickerData& data, const std::filesystem::path& folder,
                                                 const engine::Texture2D* preview, std::string* error);

    std::unique_ptr<Component> Clone() const override { return CloneAs<PreviewCreatingPanel>(); }
    std::string typeName() const override { return "PreviewCreatingPanel"; }

private:
    void Failed(const std::string& reason);
    bool saveUsed_ = false;
};

}  // namespace Sticker3D
