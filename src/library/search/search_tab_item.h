#pragma once
// One tab of the library search's row: a title, an underline on the selected tab, and either a
// search kind (the normal callback gets the tab's index and kind) or a plain action (a special tab).

#include <functional>
#include <memory>
#include <string>

#include "backend/search/search_types.h"
#include "engine/core/component.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class SearchTabItem : public engine::Component {
public:
    using TabCallback = std::function<void(int, Backend::SearchTypes)>;
    static constexpr float kDisabledAlpha = 0.4f;

    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> label;
    engine::Ref<engine::GameObject> underline;
    TabCallback onClickCallback;
    std::function<void()> onClickCallbackSpecial;
    int index = 0;
    Backend::SearchTypes searchType = Backend::SearchTypes::sticker3d;
    bool _interactable = true;

    SearchTabItem() = default;
    // A copy takes the scene references; no callbacks.
    SearchTabItem(const SearchTabItem& other)
        : Component(other), button(other.button), label(other.label), underline(other.underline) {}

    void Awake() override;
    void InitItem(int newIndex, const std::string& title, TabCallback callback, Backend::SearchTypes sType,
                  bool interactable);
    void InitItem(int newIndex, const std::string& title, std::function<void()> callback,
                  Backend::SearchTypes sType, bool interactable);
    void ButtonClick();
    void Activate(bool active);
    void ActivateByType(Backend::SearchTypes type) { Activate(type == searchType); }

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<SearchTabItem>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "SearchTabItem"; }

private:
    void SetCommon(int newIndex, const std::string& title, Backend::SearchTypes sType, bool interactable);
    bool bound_ = false;
};
