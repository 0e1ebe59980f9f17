#pragma once
// The builder's screens: the main screen (tabs, close, preview, skin), a texture panel (drawing,
// stamps or stickers) with the colours and undo buttons while its layer is edited, and the on-face preview.
// An edit ends with done (the layer's surface copied into the document at once) or cancel (the
// saved copy put back, without history); choosing the other tab saves the layer being edited.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/gui/selectable.h"
#include "engine/math/color.h"
#include "facetracking/document/mask_document.h"
#include "maskbuilder/flow/screen_state.h"
#include "maskbuilder/modes/builder_mode.h"

class ModeHub;
namespace FaceTracker {
class FaceMaskInstantiateController;
}
class ErrorMessageController;
class maskSavePanel;
class SignInSwitch;
namespace Backend {
class AccountControll;
}
namespace MasksBuilder {
class PanelsActivatorController;
class StampPanelController;
class TabBar;
enum class ToolType;
}

namespace Velmorant::UI {
class ColorPickerController;
}

namespace MaskBuilder {

class DrawingController;
class MaskBuilderController;
class MaskBuilderInstanceController;
class UndoRedoController;
class layerEditorBottomPanelUIcontroller;

class newMaskBuilderController : public engine::Component {
public:
    engine::Ref<engine::GameObject> mainPanel, tabBar, drawingPanel, undoRedo, previewPanel;
    // doneButton: the drawing panel's done, the texture-editing bar's Save (bound while drawing).
    engine::Ref<engine::Button> previewMaskBtn, skinButton, doneButton, exitPreviewBtn;
    // The layer list's button; like save and preview, shown only while the mask has a layer.
    engine::Ref<engine::Button> LayersButton;
    engine::Ref<layerEditorBottomPanelUIcontroller> bottonController;
    engine::Ref<MasksBuilder::StampPanelController> stampPanel;
    engine::Ref<MasksBuilder::TabBar> tabBarC;
    engine::Ref<MasksBuilder::PanelsActivatorController> panelsActivator;
    // The colour panel: shown with the drawing and stamp panels; its picks go to the drawing tool.
    engine::Ref<Velmorant::UI::ColorPickerController> colorPickerController;
    // The drawing panel's tools: draw, erase, fill, soften, in that order.
    std::vector<engine::Ref<engine::Button>> toolButtons;
    engine::Ref<DrawingController> drawingC;
    engine::Ref<UndoRedoController> UndoRedoC;
    engine::Ref<MaskBuilderController> host;
    engine::Ref<MaskBuilderInstanceController> maskBuilderInstance;
    engine::Ref<ModeHub> modes;
    engine::Ref<FaceTracker::FaceMaskInstantiateController> masks;
    engine::Ref<ErrorMessageController> errors;
    // Off while the face preview shows.
    engine::Ref<engine::GameObject> builderCamera, headParent;

    ScreenState state() const { return state_; }
    MasksBuilder::BuilderMode editingMode() const { return editingMode_; }
    void ShowMainState();
    // A texture mode through the tabs, as a tab press does.
    void OpenTexturePanel(MasksBuilder::BuilderMode mode);
    // Drawing, Stamp or Stickers (the panels activator has shown its panel): the document's layer of that
    // kind is edited (made at done), with the colours and the undo buttons for its paint surface.
    void SetTextureEditState(MasksBuilder::BuilderMode mode);
    // The layer being edited copied into the document (a mode switch).
    void SaveEditedLayer() { SaveLayer(editingMode_); }
    void OpenDrawing() { OpenTexturePanel(MasksBuilder::BuilderMode::Drawing); }
    void OpenStamp() { OpenTexturePanel(MasksBuilder::BuilderMode::Stamp); }
    void Save();
    // Cancel of a texture edit: the surface of that kind put back from its saved layer.
    void CloseEditModeWithoutSaving(MasksBuilder::BuilderMode mode);
    void CloseEditModeWithoutSaving() { CloseEditModeWithoutSaving(editingMode_); }
    void ShowPreview();
    void ExitPreview();
    // The colour panel's reports: a colour (the first entry), a texture, the transparency.
    void ColorPicked(std::vector<std::optional<engine::Color>> colors);
    void TexturePicked(engine::Texture* texture);
    void ChangeAlpha(float alpha);
    void UpdateSaveMaskState();

    // The save road: sign-in when needed, the save form, then the working folder written, packed
    // and handed to the upload, and the builder closed. A failed step shows why and keeps the builder.
    engine::Ref<engine::Button> saveMaskBtn;
    engine::Ref<maskSavePanel> savePanel;
    engine::Ref<Backend::AccountControll> accountC;
    engine::Ref<SignInSwitch> signInSwitch;
    void BeforeSaveCeck();
    void ShowSaveMaskPanel();
    void SaveMask();
    // False when nothing was handed to the upload.
    bool SaveAndUpload();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    std::string typeName() const override { return "newMaskBuilderController"; }

private:
    bool Go(ScreenEvent event);
    // The drawing panel's controls for a tool: no colours for erase and soften.
    void SetupDrawingUI(MasksBuilder::ToolType tool);
    void OnOpen(engine::Texture*);
    void SaveLayer(MasksBuilder::BuilderMode mode);
    // The row picture of a saved texture layer, half a second later, from the camera's view; only
    // while that layer is still in the document.
    engine::Routine MakeLayerPreview(std::weak_ptr<LayerData> layer);

    ScreenState state_ = ScreenState::Main;
    MasksBuilder::BuilderMode editingMode_ = MasksBuilder::BuilderMode::Saving;
    // The drawing tool's colour or texture, given to the tool whenever the drawing panel opens.
    engine::Color currentColor_{1, 1, 1, 1};
    engine::Ref<engine::Texture> currentTexture_;
    std::weak_ptr<LayerData> editing_;
};

}  // namespace MaskBuilder
