#pragma once
// The camera filter in force: chosen through ComplexRecordingController::FilterSelected, made
// from its template and drawn by the renderer's "DrawFullscreenFeature" over the whole picture.

#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/gfx/renderer_features.h"

struct FiltersData;
struct RecordingContent;
class FilterController;

class CameraFiltersController : public engine::Component {
public:
    static constexpr const char* kFeatureName = "DrawFullscreenFeature";
    static inline engine::StaticEvent<const FiltersData&> OnFilterSelected;

    engine::Ref<engine::RendererData> rendererData;
    // The catalogue's records carry no template: each filter's object template by unique name.
    std::map<std::string, engine::Ref<engine::GameObject>> filterTemplates;
    std::string currFilterID = "none";

    void OnEnable() override;
    void OnDisable() override;

    void ContentSelectedHandler(const RecordingContent* content);
    void DestroyCurrentURPFilter();
    void ApplyURPFilter(engine::GameObject& filterTemplate);

    FilterController* currentFilter() const { return _currentFilter.get(); }
    engine::GameObject* currentFilterObject() const { return filterObject_.get(); }
    std::string typeName() const override { return "CameraFiltersController"; }

private:
    engine::FullScreenBlitFeature* Feature() const;

    engine::Ref<FilterController> _currentFilter;
    engine::Ref<engine::GameObject> filterObject_;
};
