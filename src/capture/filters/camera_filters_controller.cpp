#include "capture/filters/camera_filters_controller.h"

#include "capture/filters/filter_controller.h"
#include "engine/core/log.h"
#include "facetracking/catalogue/mask_data.h"
#include "backend/records/recording_content.h"
#include "hub/complex_recording_controller.h"
#include "hub/mode_hub.h"

void CameraFiltersController::OnEnable() {
    if (auto* feature = Feature()) feature->SetActive(false);
    ComplexRecordingController::FilterSelected.Create().Add(this, &CameraFiltersController::ContentSelectedHandler);
    ModeHub::RemoveFilters.Create().Add(this, &CameraFiltersController::DestroyCurrentURPFilter);
}

void CameraFiltersController::OnDisable() {
    if (auto* e = ComplexRecordingController::FilterSelected.get())
        e->Remove(this, &CameraFiltersController::ContentSelectedHandler);
    if (auto* e = ModeHub::RemoveFilters.get()) e->Remove(this, &CameraFiltersController::DestroyCurrentURPFilter);
}

engine::FullScreenBlitFeature* CameraFiltersController::Feature() const {
    if (!rendererData) return nullptr;
    return dynamic_cast<engine::FullScreenBlitFeature*>(rendererData->Find(kFeatureName));
}

void CameraFiltersController::ContentSelectedHandler(const RecordingContent* content) {
    // No content (the camera screen closing) removes every filter.
    if (!content) {
        DestroyCurrentURPFilter();
        return;
    }
    if (content->contentType != RecordingContentType::Filter) return;
    const FiltersData filter = CameraFiltersData::Instance().GetFilterByName(content->id);
    // Compared before the teardown, which resets currFilterID to "none". Picking the filter
    // already in force gives false, so it is just switched off and OnFilterSelected is not raised.
    const bool changed = currFilterID != content->id;
    DestroyCurrentURPFilter();
    if (!changed) return;
    currFilterID = content->id;
    auto found = filterTemplates.find(content->id);
    if (found != filterTemplates.end() && found->second) ApplyURPFilter(*found->second);
    OnFilterSelected.RaiseIfExists(filter);
}

void CameraFiltersController::DestroyCurrentURPFilter() {
    currFilterID = "none";
    // Deactivation goes through the component, so it has to come before the object carrying it is
    // destroyed. With no filter in force both steps are skipped.
    if (auto* filter = _currentFilter.get()) filter->DeactivateFilter();
    if (auto* go = filterObject_.get()) engine::Object::Destroy(go);
    _currentFilter.reset();
    filterObject_.reset();
}

void CameraFiltersController::ApplyURPFilter(engine::GameObject& filterTemplate) {
    auto* feature = Feature();
    engine::GameObject& go = engine::GameObject::Instantiate(filterTemplate);
    go.SetActive(true);
    // The copy already exists at this point, so it is destroyed here without being recorded in
    // filterObject_.
    if (!feature) {
        engine::Log::Error(std::string("CameraFiltersController: the renderer has no ") + kFeatureName);
        engine::Object::Destroy(&go);
        return;
    }
    filterObject_ = &go;
    _currentFilter = go.GetComponent<FilterController>();
    if (_currentFilter) _currentFilter->ApplyFiler(*feature, *rendererData);
}
