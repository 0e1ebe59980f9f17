#pragma once
// The frame of the library search: the row of tabs, built anew each time the search opens, the
// close button, and the camera screen's side and bottom panels, hidden while the search is open.

#include <functional>
#include <string>
#include <vector>

#include "backend/search/search_types.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Button;
class GameObject;
class Transform;
}  // namespace engine
class SearchTabItem;
class Sticker3dSearchPanel;

class SearchPanelController : public engine::Component {
public:
    std::vector<engine::Ref<SearchTabItem>> items;
    engine::Ref<SearchTabItem> tabTemplate;
    engine::Ref<engine::Transform> container;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<Sticker3dSearchPanel> SearchPanel;
    engine::Ref<engine::GameObject> SidePanel;
    engine::Ref<engine::GameObject> BottomPanel;
    // Raised when the search has been hidden, by its close button or by a caller.
    engine::Event<> OnHidden;

    void Awake() override;

    // Normal tabs for showTypes, then special tabs for specialTabs, each running the action at the
    // same index of specialActions; the tabs of sType are underlined and the search switched to it.
    void ShowSearchPanel(Backend::SearchTypes sType, const std::vector<Backend::SearchTypes>& showTypes,
                         const std::vector<Backend::SearchTypes>& specialTabs,
                         const std::vector<std::function<void()>>& specialActions);
    void HideSearchPanel();
    bool searchShown() const;
    void ChangeTab(int index, Backend::SearchTypes sType);
    void ActivateTabByType(Backend::SearchTypes sType);

    std::string typeName() const override { return "SearchPanelController"; }

private:
    SearchTabItem* AddTab();
    bool bound_ = false;
};
