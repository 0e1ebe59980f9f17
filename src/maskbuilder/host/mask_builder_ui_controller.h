#pragma once
// The builder's outer panel: shown when the builder opens, hidden when it closes; close asks the
// quit question, whose quit button closes without saving. It sits on an object that stays active.

#include <string>

#include "engine/core/component.h"
#include "engine/gui/selectable.h"
#include "maskbuilder/host/mask_builder_controller.h"

namespace MaskBuilder {

class MaskBuilderUIContoller : public engine::Component {
public:
    engine::Ref<engine::GameObject> maskBuilderPanel;
    engine::Ref<engine::Button> closeBtn, quitBtn, stayBtn;
    engine::Ref<engine::GameObject> QuitPanel;

    void SetViewMode(ViewMode mode);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    std::string typeName() const override { return "MaskBuilderUIContoller"; }

private:
    void Opened(engine::Texture*);
    void Closed(const std::string&);
};

}  // namespace MaskBuilder
