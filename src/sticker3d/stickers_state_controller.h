#pragma once
// The step machine of the 3D-sticker scene: onboarding, model import, the combined transform
// step, then animations or the preview with the save form. It owns the loaded model's record;
// the model itself belongs to the import until the scene is left.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/gfx/texture2d.h"
#include "sticker3d/owned.h"
#include "backend/store/sticker_data.h"
#include "ui/core/singleton.h"

namespace Sticker3D {

enum class StickersState {
    None = 0,
    FileSelect = 1,
    ImportSettings = 2,
    RotationSetup = 3,
    ScaleSetup = 4,
    PivotSetup = 5,
    MaterialsSetup = 6,
    AnimationsSetup = 7,
    PreviewSetup = 8,
    ComplexTransformSetup = 9,
};

class UploadOnboarding;
class ModelImportingPanelController;
class StickerPreviewController;
class StickerOrientationUIController;
class StickerScaleUIController;
class StickerPivotUIController;
class ComplexTransformController;
class OneButtonPanel;
class GridController;
class StickerLoader;

// The switcher of the materials, animations and preview panels.
class IViewSetupSwitcher {
public:
    virtual ~IViewSetupSwitcher() = default;
    virtual void OpenForState(int state, StickerData* data, std::function<void()> onFinished,
                              std::function<void()> onCanceled) = 0;
    // The upload preview, made once per scene; the switcher owns it.
    virtual engine::Texture2D* Preview() = 0;
    virtual void SetPreview(engine::Texture2D* texture) = 0;
};
class UploadingPreviewGenerator;

class StickersStateController : public UniUtils::Singleton<StickersStateController> {
public:
    static constexpr const char* kDracoMessage = "Sorry, Draco model extension not supported. Please try other model.";
    static constexpr const char* kErrorTitle = "<b>Error occurred!</b>\n";

    std::string currSceneName = "sticker3d";
    engine::Ref<UploadOnboarding> onboardingController;
    engine::Ref<ModelImportingPanelController> modelImportingPanelController;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<StickerPreviewController> stickerPreviewController;
    engine::Ref<StickerOrientationUIController> stickerOrientationUIController;
    engine::Ref<GridController> gridController;
    engine::Ref<StickerScaleUIController> stickerScaleUIController;
    engine::Ref<StickerPivotUIController> stickerPivotUIController;
    IViewSetupSwitcher* stickerViewSetupUIController = nullptr;  // a component of the scene
    engine::Ref<UploadingPreviewGenerator> uPreviewGenerator;
    engine::Ref<ComplexTransformController> complexTransformC;
    engine::Ref<OneButtonPanel> oneButtonPanel;
    engine::Ref<engine::GameObject> backPanel;
    engine::Ref<engine::GameObject> infoBtn;
    Owned<StickerData> stickerData;
    StickerLoader* stickerLoader = nullptr;  // owned by the import
    StickersState currentState = StickersState::None;
    // Seconds between a finished import and the combined transform step.
    double importPause = 1;

    void Start() override;
    // The record dies with this component: the preview and the grid let go of it first.
    void OnDestroy() override;
    // Out of range: std::out_of_range, after currentState took the value.
    void SetMode(StickersState state);
    void StartUploadingPipeline() { SetMode(StickersState::FileSelect); }
    void ModelImportedHandler(StickerLoader* loader);
    void ModelImportingError(const std::string& message);
    void ScaleSetupFinish();
    void OpenMainScene();
    void ReloadCurrentScene();
    void ResartScene();
    // The save form's back control: the animations with clips, else the combined transform.
    void SavingBackButton();
    void ShowGoBackPanel();
    void HideGoBackPanel();
    // Moves the model so that it rests on y = 0 over the origin when it reaches below 0.
    void PlaceDefaultOffset();

    std::unique_ptr<Component> Clone() const override { return CloneAs<StickersStateController>(); }
    std::string typeName() const override { return "StickersStateController"; }

private:
    engine::Routine AfterImport(StickerLoader* loader);
    void OpenViewSetup(int state);
    void EnsurePreview();
    bool leaving_ = false;
};

}  // namespace Sticker3D
