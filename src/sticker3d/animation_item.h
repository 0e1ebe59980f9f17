#pragma once
// One clip of an animation list (the 3D-sticker scene's and the AR animation picker's): its name as
// the title, a tap that reports the title's text and the item's index, and the active look of the
// picked clip (title colour, outline, selected mark). With a `customInput` the name shows in a
// long-press field instead, whose non-empty text is the item's name.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/gui/image.h"
#include "engine/gui/outline.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "engine/math/color.h"
#include "ui/input/input_field_longpress_c.h"

namespace Sticker3D {

class AnimationItem : public engine::Component {
public:
    using TapAction = std::function<void(const std::string& name, int index)>;

    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> ititle;  // follows the title's colour
    engine::Ref<engine::Outline> outline;
    engine::Ref<engine::Button> button;
    engine::Ref<InputFieldLongpressC> customInput;
    engine::Ref<engine::Image> selectedIcon;
    engine::Color activeColor{1, 1, 1, 1};
    engine::Color inactiveColor{1, 1, 1, 0.5f};

    void Init(const std::string& name, TapAction action, int index);
    void Activate(bool active);
    // The field's text when it holds one, else the title's.
    std::string GetAnimationName() const;
    int index() const { return index_; }
    bool isActive() const { return active_; }

    void Awake() override;
    void OnDestroy() override;
    std::unique_ptr<Component> Clone() const override;
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "AnimationItem"; }

private:
    void Clicked();
    TapAction onClickAction_;
    int index_ = 0;
    bool active_ = false;
    bool bound_ = false;
};

}  // namespace Sticker3D
