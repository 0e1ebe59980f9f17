/*
 * Builds the tab row of the library search and switches between the search panel and the side and
 * bottom panels. ShowSearchPanel rebuilds the tabs on each call, ordinary ones first and special
 * ones after them. A tab is known by its position in items, which ChangeTab relies on to highlight
 * the tapped one.
 */
#include "library/search/search_panel_controller.h"

#include "engine/core/game_object.h"
#include "engine/gui/selectable.h"
#include "library/search/search_tab_item.h"
#include "library/search/sticker3d_search_panel.h"

void SearchPanelController::Awake() {
    // Without a close button bound_ stays false, so a later Awake can still attach the handler.
    if (bound_ || !closeButton) return;
    bound_ = true;
    closeButton->onClick.Add(this, &SearchPanelController::HideSearchPanel);
}

SearchTabItem* SearchPanelController::AddTab() {
    if (!tabTemplate || !container) return nullptr;
    auto& copy = engine::GameObject::Instantiate(tabTemplate->gameObject(), container.get());
    copy.SetActive(true);
    auto* tab = copy.GetComponent<SearchTabItem>();
    // Only a copy that has a SearchTabItem gets a place, so positions in items have no gaps.
    if (tab) items.push_back(tab);
    return tab;
}

void SearchPanelController::ShowSearchPanel(Backend::SearchTypes sType,
                                            const std::vector<Backend::SearchTypes>& showTypes,
                                            const std::vector<Backend::SearchTypes>& specialTabs,
                                            const std::vector<std::function<void()>>& specialActions) {
    for (auto& item : items)
        if (item) engine::Object::DestroyImmediate(&item->gameObject());
    items.clear();
    engine::Ref<SearchPanelController> self(this);
    for (auto type : showTypes) {
        SearchTabItem* tab = AddTab();
        if (!tab) continue;
        // AddTab has already appended the tab, so its index is the size minus one: three ordinary
        // tabs get 0 to 2, and the first special tab gets 3.
        tab->InitItem(static_cast<int>(items.size()) - 1, Sticker3dSearchPanel::TabTitle(type),
                      SearchTabItem::TabCallback([self](int index, Backend::SearchTypes kind) {
                          if (self) self->ChangeTab(index, kind);
                      }),
                      type, true);
    }
    for (size_t i = 0; i < specialTabs.size(); ++i) {
        SearchTabItem* tab = AddTab();
        if (!tab) continue;
        // Actions are matched to special tabs by position; a tab beyond the end of specialActions
        // gets an empty one.
        std::function<void()> action = i < specialActions.size() ? specialActions[i] : nullptr;
        tab->InitItem(static_cast<int>(items.size()) - 1, Sticker3dSearchPanel::TabTitle(specialTabs[i]),
                      std::move(action), specialTabs[i], true);
    }
    ActivateTabByType(sType);
    if (auto* panel = SearchPanel.get()) {
        // The type is set first, so the panel already has it when it becomes active.
        panel->SetSearchType(sType);
        panel->gameObject().SetActive(true);
    }
    if (auto* side = SidePanel.get()) side->SetActive(false);
    if (auto* bottom = BottomPanel.get()) bottom->SetActive(false);
}

void SearchPanelController::HideSearchPanel() {
    if (auto* panel = SearchPanel.get()) panel->gameObject().SetActive(false);
    if (auto* side = SidePanel.get()) side->SetActive(true);
    if (auto* bottom = BottomPanel.get()) bottom->SetActive(true);
    // Raised last, when the side and bottom panels are back.
    OnHidden.Raise();
}

bool SearchPanelController::searchShown() const {
    const auto* panel = SearchPanel.get();
    return panel && panel->gameObject().activeSelf();
}

void SearchPanelController::ChangeTab(int index, Backend::SearchTypes sType) {
    // Matches by position rather than type, so of two tabs with the same type only the tapped one
    // lights up. Destroyed tabs are skipped but keep their place.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]) items[i]->Activate(static_cast<int>(i) == index);
    if (auto* panel = SearchPanel.get()) panel->SetSearchType(sType);
}

void SearchPanelController::ActivateTabByType(Backend::SearchTypes sType) {
    for (auto& item : items)
        if (item) item->ActivateByType(sType);
}
