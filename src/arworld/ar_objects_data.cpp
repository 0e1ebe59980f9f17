/*
 * Holds the object catalogue in two stages: start-up code stores a resource, and the first use in
 * a run copies it into the instance that lookups then share.
 */
#include "arworld/ar_objects_data.h"

#include <optional>

#include "engine/core/per_run.h"

namespace ARTracking::DB {
namespace {
std::optional<ARObjectsData>& Resource() {
    static std::optional<ARObjectsData> resource;
    return resource;
}
engine::PerRun<std::optional<ARObjectsData>> instance;
}  // namespace

ARObjectsData& ARObjectsData::Instance() {
    auto& cached = instance.get();
    // A resource provided after this copy does not change the current catalogue.
    if (!cached) cached = Resource() ? *Resource() : ARObjectsData{};
    return *cached;
}

void ARObjectsData::ProvideResource(ARObjectsData resource) { Resource() = std::move(resource); }

ArObjectData ARObjectsData::GetObjectById(std::string_view id) const {
    for (const auto& entry : objects)
        if (entry.UniqueName == id) return entry;
    return {};
}

}  // namespace ARTracking::DB
