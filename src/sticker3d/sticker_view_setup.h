#pragma once
// The view-setup switcher of the 3D-sticker scene: shows the materials panel (6), the animations
// panel (7) or the save form with the upload preview (8) for the model being prepared. Its tabs are
// plain buttons calling ToggleValueChangeHandler, so each reopens only its own panel.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/selectable.h"
#include "sticker3d/stickers_state_controller.h"

class SaveForm;

namespace Sticker3D {

class StickerAnimationsUIPanel;
class StickerMaterialSetupUIController;
class PreviewCreatingPanel;

class StickerViewSetupUIController : public engine::Component, public IViewSetupSwitcher {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> AnimationSaveBtn, cancelBtn;
    engine::Ref<engine::GameObject> infoBtn;
    engine::Ref<StickerMaterialSetupUIController> stickerMaterialSetupUIController;
    engine::Ref<StickerAnimationsUIPanel> stickerAnimationsUIPanel;
    engine::Ref<PreviewCreatingPanel> previewCreatingPanel;
    engine::Ref<SaveForm> savePanel;
    engine::Ref<engine::Texture2D> preview;  // made by the step machine, kept for the scene
    StickerData* stickerData = nullptr;

    void Start() override;
    void OnDestroy() override;
    // 6, 7 or 8; any other state throws std::out_of_range("state").
    void OpenForState(int state, StickerData* data, std::function<void()> onFinished,
                      std::function<void()> onCanceled) override;
    void OpenForState(StickersState state, StickerData* data, std::function<void()> onFinished,
                      std::function<void()> onCanceled);
    void ToggleValueChangeHandler(bool value, int state);
    void CancelHandler();
    // The manual capture view in place of the other panels.
    void OpenPreviewCapture();
    engine::Texture2D* Preview() override { return preview.get(); }
    void SetPreview(engine::Texture2D* texture) override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<StickerViewSetupUIController>(); }
    std::string typeName() const override { return "StickerViewSetupUIController"; }

private:
    std::function<void()> onFinished_, onCanceled_;
    bool bound_ = false;
};

}  // namespace Sticker3D
