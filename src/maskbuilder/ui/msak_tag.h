#pragma once
// A removable hashtag chip: its text (shown cut to kMaxShown characters), a width that follows the
// text, and a delete button that calls the remove callback and destroys the chip.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class msakTag : public engine::Component {
public:
    using RemoveCallback = std::function<void(msakTag*)>;
    static constexpr size_t kMaxShown = 64;

    engine::Ref<engine::Text> label;
    engine::Ref<engine::Button> deleteButton;

    // Width 15 units per character plus 15.
    void Init(const std::string& text, RemoveCallback onDelete);
    const std::string& GetTagString() const { return text_; }
    void Delete();

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<msakTag>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "msakTag"; }

private:
    std::string text_;
    RemoveCallback onDelete_;
};
