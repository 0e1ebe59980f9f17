#pragma once
// The row of view buttons: each announces its view; the rotate-model buttons step the cycle
// front -> left -> right -> front (2D steps to front). Which control applies a view is the scene's binding.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/gui/selectable.h"
#include "maskbuilder/host/mask_builder_controller.h"

namespace MaskBuilder {

class ViewModeSelector : public engine::Component {
public:
    static inline engine::StaticEvent<ViewMode> OnViewModeSelected{true};

    engine::Ref<engine::Button> leftButton, rightButton, frontButton, twoDButton;
    engine::Ref<engine::Button> rotateModelSingle, rotateModelDouble;
    ViewMode currMode = ViewMode::Front;

    void Select(ViewMode mode);
    void RotateModel();
    static ViewMode NextInCycle(ViewMode mode);

    void OnEnable() override;
    void OnDisable() override;
    std::string typeName() const override { return "ViewModeSelector"; }

private:
    void Bind(bool on);
    std::vector<std::pair<engine::Ref<engine::Button>, engine::ListenerId>> bindings_;
};

}  // namespace MaskBuilder
