/*
 * Passes the query from the input field to the enabled grids and reports searches to the analytics
 * event. Typing runs SearchStickers only; the report comes from Start, the end of an edit and
 * RefreshSearch, so half-typed words are not reported.
 */
#include "capture/editor/picker/search_field.h"

#include "capture/editor/picker/stickers_pool_manager.h"
#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"

void SearchField::Remap(const engine::CloneMap& map) {
    map.Remap(searchInputField);
    map.Remap(stickersPoolManager);
    map.Remap(gifsPoolManager);
}

void SearchField::Start() {
    SearchStickers(defaultSearch);
    FacebookInitializer::Search.RaiseIfExists(place, FacebookInitializer::SearchType::sticker, defaultSearch);
    if (auto* field = searchInputField.get())
        field->onEndEdit.Add([this](std::string text) { OnEndEdit(text); }, this);
}

void SearchField::OnEnable() {
    OnDisable();  // the scene builder enables it again once its field is set: listen once
    if (auto* field = searchInputField.get())
        changeListener_ = field->onValueChanged.Add([this](std::string text) { SearchStickers(std::move(text)); }, this);
}

void SearchField::OnDisable() {
    if (auto* field = searchInputField.get()) field->onValueChanged.Remove(changeListener_);
}

// Takes the query by value, so RefreshSearch can pass currentSearch, which is assigned here.
void SearchField::SearchStickers(std::string query) {
    if (query.empty()) query = defaultSearch;
    currentSearch = query;
    // A disabled grid misses the query; a RefreshSearch after it is enabled gives it the current
    // one.
    for (StickersPoolManager* grid : {stickersPoolManager.get(), gifsPoolManager.get()})
        if (grid && grid->isActiveAndEnabled()) grid->SearchStickers(query);
}

void SearchField::RefreshSearch() {
    SearchStickers(currentSearch);
    ReportSearch(currentSearch);
}

void SearchField::OnEndEdit(const std::string& text) { ReportSearch(text); }

void SearchField::ReportSearch(const std::string& text) {
    StickersPoolManager* stickers = stickersPoolManager.get();
    if (!stickers) return;
    // The kind follows the sticker grid alone: when that is off, the search counts as gif.
    const auto type = stickers->isActiveAndEnabled() ? FacebookInitializer::SearchType::sticker
                                                     : FacebookInitializer::SearchType::gif;
    FacebookInitializer::Search.RaiseIfExists(place, type, text);
}
