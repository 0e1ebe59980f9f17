#pragma once
// The builder's screens: the main screen (tabs, close, preview, skin), the drawing panel with its
// colours and undo buttons while the drawing layer is edited, and the on-face preview. A drawing
// edit ends with done (the layer's surface copied into the document at once) or cancel (the saved
// copy put back, without history).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/gui/selectable.h"
#include "engine/math/color.h"
#include "maskbuilder/document/mask_document.h"
#include "maskbuilder/flow/screen_state.h"

class ModeController;
namespace FaceTracker {
class FaceMaskInstantiateController;
}
class ErrorMessageController;

namespace MaskBuilder {

class DrawingController;
class MaskBuilderController;
class MaskBuilderInstanceController;
class UndoRedoController;

class newMaskBuilderController : public engine::Component {
public:
    engine::Ref<engine::GameObject> mainPanel, tabBar, drawingPanel, colorPanel, undoRedo, previewPanel;
    engine::Ref<engine::Button> previewMaskBtn, skinButton, drawingTab, doneButton, cancelButton, exitPreviewBtn;
    std::vector<engine::Ref<engine::Button>> samples;
    // The drawing panel's tools: draw, erase, fill, soften, in that order.
    std::vector<engine::Ref<engine::Button>> toolButtons;
    std::vector<engine::Color> sampleColors;
    engine::Ref<DrawingController> drawingC;
    engine::Ref<UndoRedoController> UndoRedoC;
    engine::Ref<MaskBuilderController> host;
    engine::Ref<MaskBuilderInstanceController> maskBuilderInstance;
    engine::Ref<ModeController> modes;
    engine::Ref<FaceTracker::FaceMaskInstantiateController> masks;
    engine::Ref<ErrorMessageController> errors;
    // Off while the face preview shows.
    engine::Ref<engine::GameObject> builderCamera, headParent;

    ScreenState state() const { return state_; }
    void ShowMainState();
    void OpenDrawing();
    void Save();
    void CloseEditModeWithoutSaving();
    void ShowPreview();
    void ExitPreview();
    void PickColor(size_t index);
    void UpdateSaveMaskState();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    std::string typeName() const override { return "newMaskBuilderController"; }

private:
    bool Go(ScreenEvent event);
    void OnOpen(engine::Texture*);
    void SaveDrawingLayer();

    ScreenState state_ = ScreenState::Main;
    std::weak_ptr<LayerData> editing_;
};

}  // namespace MaskBuilder
