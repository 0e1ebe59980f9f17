/*
 * Joins one input field to two StickersPoolManager grids, keeping a default query, the current
 * query and the id of one listener between calls.
 */
#pragma once
// The picker's query field: the grids search as the user types; an empty query searches the default.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "backend/analytics/facebook_initializer.h"
#include "ui/input/custom_input_field.h"

class StickersPoolManager;

class SearchField : public engine::Component {
public:
    engine::Ref<CustomInputField> searchInputField;
    engine::Ref<StickersPoolManager> stickersPoolManager;
    engine::Ref<StickersPoolManager> gifsPoolManager;
    std::string defaultSearch = "love";
    std::string currentSearch;
    FacebookInitializer::SearchPlace place = FacebookInitializer::SearchPlace::postprocess;

    SearchField() = default;
    // Written out by hand so that a copy leaves out currentSearch and changeListener_: it starts
    // with an empty query and listener id 0, not the id of a listener added for the original. A
    // field added to the class keeps its default in copies unless it is listed here too.
    SearchField(const SearchField& other)
        : Component(other), searchInputField(other.searchInputField), stickersPoolManager(other.stickersPoolManager),
          gifsPoolManager(other.gifsPoolManager), defaultSearch(other.defaultSearch), place(other.place) {}

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void SearchStickers(std::string query);
    void RefreshSearch();
    void OnEndEdit(const std::string& text);

    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<SearchField>(); }
    std::string typeName() const override { return "SearchField"; }

private:
    void ReportSearch(const std::string& text);
    engine::ListenerId changeListener_ = 0;
};
