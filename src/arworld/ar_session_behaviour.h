#pragma once
// The AR session component of a session object. The AR framework itself is simulated: a reset only
// counts, so that callers can see a fresh session start.

#include <memory>

#include "engine/core/component.h"

class ARSessionBehaviour : public engine::Component {
public:
    int resetCount = 0;

    void Reset() { ++resetCount; }

    std::unique_ptr<Component> Clone() const override { return CloneAs<ARSessionBehaviour>(); }
};
