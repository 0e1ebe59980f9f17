#pragma once
// The built-in AR object catalogue and the record every placed object carries.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/gui/sprite.h"
#include "engine/math/vector.h"

namespace ARTracking::DB {

struct ArObjectData {
    std::string UniqueName;
    std::string AuthorName;
    engine::Ref<engine::GameObject> ObjectPrefab;
    engine::Ref<engine::Sprite> Preview;
};

class ARObjectsData {
public:
    std::vector<ArObjectData> objects;
    const std::vector<ArObjectData>& Objects() const { return objects; }

    // The catalogue: on first use in a run, the built-in resource "ARObjectsData" when one was
    // provided, else an empty catalogue; the same one afterwards.
    static ARObjectsData& Instance();
    // The built-in resource (the application's start-up provides it); read by the next first use.
    static void ProvideResource(ARObjectsData resource);

    // The first entry with that UniqueName (ordinal), or an empty entry.
    ArObjectData GetObjectById(std::string_view id) const;
};

}  // namespace ARTracking::DB

namespace Velmorant {

class ARObjectController : public engine::Component {
public:
    bool scaleManualyChanged = false;
    bool orientationManualyChanged = false;
    engine::Vector3 initialRotation;  // Euler degrees
    engine::Vector3 fixationPoint;

    bool CanAutoscale() const { return !scaleManualyChanged; }
    bool CanAutorotate() const { return !orientationManualyChanged; }
    void ScaleManualyChanged() { scaleManualyChanged = true; }
    void OrientationManualyChanged() { orientationManualyChanged = true; }

    std::unique_ptr<Component> Clone() const override { return CloneAs<ARObjectController>(); }
    std::string typeName() const override { return "ARObjectController"; }
};

}  // namespace Velmorant
