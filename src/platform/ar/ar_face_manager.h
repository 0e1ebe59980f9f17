/*
 * Describes a simulated face and the event that reports faces as added, updated or removed,
 * together with the component on which listeners subscribe and set how many faces they ask for.
 */
#pragma once
// The AR framework's face manager, simulated: faces reported by the simulated session.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "platform/ar/ar_types.h"

namespace platform::ar {

struct ARFace {
    TrackingState trackingState = TrackingState::None;
    engine::Vector3 position;
    engine::Quaternion rotation;
    engine::Vector3 scale{1, 1, 1};
    std::vector<engine::Vector3> vertices;
};

struct ARFacesChangedEventArgs {
    // The lists own nothing, and const lets handlers read a face but not change it.
    std::vector<const ARFace*> added, updated, removed;
};

class ARFaceManager : public engine::Component {
public:
    int requestedMaximumFaceCount = 1;
    engine::Event<const ARFacesChangedEventArgs&> facesChanged;
};

}  // namespace platform::ar
