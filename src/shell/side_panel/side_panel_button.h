#pragma once
// One button of the camera screen's side column: its icon by type, its title and its action.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/clone_map.h"
#include "engine/core/component.h"

namespace engine {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace NewUI {

class SidePanelButton : public engine::Component {
public:
    enum class SideButtonType {
        Placeholder = 0,
        Explore = 1,
        Upload = 2,
        UploadMaskPart = 3,
        CreateMask = 4,
        CreateHead = 5,
        EditHead = 6,
        Randomize = 7,
        Animate = 8,
        EditBody = 9,
        EditEnviroment = 10,
    };

    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Button> button;
    std::vector<engine::Ref<engine::Sprite>> iconSet;  // by button type
    std::function<void()> onClickAction;

    void InitButton(SideButtonType type, std::function<void()> clickAction);
    void Start() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<SidePanelButton>(); }
    void Remap(const engine::CloneMap& map) override;

    // The title a button of the type shows; nothing for a value past the table.
    static const char* TitleOf(SideButtonType type);
    // The object name a column's button of the type takes (the type's name).
    static const char* NameOf(SideButtonType type);
};

}  // namespace NewUI
