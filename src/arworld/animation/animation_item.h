#pragma once
// One clip of the animation picker: its name as the title, a tap that reports the name and the
// item's index, and the active look of the picked clip (title colour, outline, selected mark).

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

namespace ARTracking {

class AnimationItem : public engine::Component {
public:
    using TapAction = std::function<void(const std::string& name, int index)>;

    engine::Ref<engine::Text> title;
    engine::Ref<engine::Outline> outline;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> selectedIcon;
    engine::Color activeColor{1, 1, 1, 1};
    engine::Color inactiveColor{1, 1, 1, 0.5f};

    void Init(const std::string& name, TapAction action, int index);
    void Activate(bool active);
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

}  // namespace ARTracking
