#pragma once
// The mode tabs at the bottom of the builder and the chain behind them: a tab press (or the flow
// opening a texture layer) marks its tab, the mode controller takes the mode and the panels
// activator saves the layer being edited, switches the panels and enters the texture edit.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "maskbuilder/modes/builder_mode.h"

namespace MaskBuilder {
class newMaskBuilderController;
}

namespace MasksBuilder {

class StampPanelController;
class StickersPanelController;

class ModeButton : public engine::Component {
public:
    BuilderMode mode = BuilderMode::Saving;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> title;
    engine::Color activeColor{1, 0.78f, 0.25f, 1}, inactiveColor{1, 1, 1, 1};
    std::function<void(BuilderMode)> onClick;
    bool active = false;

    void SetActive(bool on);
    void InitButton(std::function<void(BuilderMode)> action) { onClick = std::move(action); }
    void Start() override;
    std::string typeName() const override { return "ModeButton"; }
};

class TabBar : public engine::Component {
public:
    std::vector<engine::Ref<ModeButton>> modeButtons;
    engine::Event<BuilderMode> onTabBarButtonPressed;

    void SetMode(BuilderMode mode);
    void UnsetAll();
    void Start() override;
    std::string typeName() const override { return "TabBar"; }
};

class BuilderModeController : public engine::Component {
public:
    engine::Ref<TabBar> tabBar;
    BuilderMode currentMode = BuilderMode::Inactive;
    engine::Event<BuilderMode> OnModeSelected;

    BuilderMode CurrentMode() const { return currentMode; }
    void SetMode(BuilderMode mode);
    void OnEnable() override;
    void OnDisable() override;
    std::string typeName() const override { return "BuilderModeController"; }
};

// The texture-upload panel: it only slides in.
class UploadTexturePanel : public engine::Component {
public:
    engine::Ref<engine::RectTransform> panels;
    float animationTime = 0.3f;
    void ShowPanel();
    std::string typeName() const override { return "UploadTexturePanel"; }

private:
    engine::RoutineHandle slide_;
};

class PanelsActivatorController : public engine::Component {
public:
    engine::Ref<BuilderModeController> builderModeController;
    engine::Ref<engine::GameObject> drawPanel;
    engine::Ref<UploadTexturePanel> uploadTexturePanel;
    engine::Ref<StampPanelController> stampsPanel;
    engine::Ref<StickersPanelController> stickersPanel;
    engine::Ref<MaskBuilder::newMaskBuilderController> newMaskBuilderC;
    BuilderMode currentMode = BuilderMode::Saving;

    void OpenPanel(BuilderMode mode);
    void OpenPanelAction(BuilderMode mode);
    void HideAllDrawingPanels();
    void ClosePanel() { currentMode = BuilderMode::Saving; }

    void OnEnable() override;
    void OnDisable() override;
    std::string typeName() const override { return "PanelsActivatorController"; }
};

// Slides a rectangle's bottom and top anchors linearly to the given heights, one step a frame,
// ending exactly at them.
engine::Routine SlideAnchors(engine::Ref<engine::RectTransform> rect, float bottom, float top, float seconds);

}  // namespace MasksBuilder
