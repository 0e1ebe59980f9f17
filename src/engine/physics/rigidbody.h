#pragma once
// A rigid body as far as the application sets it: velocities and damping that the simulation would
// apply (recorded; nothing is simulated).

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

class Rigidbody : public Component {
public:
    Vector3 velocity;
    Vector3 angularVelocity;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0;            // linear damping
    float angularDrag = 0.05f;  // rotational damping
    std::unique_ptr<Component> Clone() const override { return CloneAs<Rigidbody>(); }
    std::string typeName() const override { return "Rigidbody"; }
};

}  // namespace engine
