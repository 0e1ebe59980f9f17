#pragma once
// A tag chip of the item preview: its label, sized to its text, and a tap that hands on the tag.
// The label is plain text of at most kMaxLabelCodePoints; the tap passes the whole tag.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class previewTag : public engine::Component {
public:
    static constexpr size_t kMaxLabelCodePoints = 64;
    static constexpr float kUnitsPerCharacter = 15;

    engine::Ref<engine::Text> text;
    engine::Ref<engine::Button> mainButton;
    std::function<void(const std::string&)> onTagClickedAction;

    previewTag() = default;
    // A copy takes the scene references; no tag or action.
    previewTag(const previewTag& other) : Component(other), text(other.text), mainButton(other.mainButton) {}

    void Init(const std::string& tagText, std::function<void(const std::string&)> searchByTagAction);
    const std::string& tag() const { return tag_; }

    void OnDestroy() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<previewTag>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "previewTag"; }

private:
    void Clicked();
    std::string tag_;
};
