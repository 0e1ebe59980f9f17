#pragma once
// Components that hear of their object's trigger overlaps (engine/physics/trigger_pass.h) derive
// from this as well as from Component. Each call names the other object's collider.

namespace engine {

class Collider;

class TriggerReceiver {
public:
    // The first fixed step the two overlap.
    virtual void OnTriggerEnter(Collider& other) {}
    // Each later fixed step while they still overlap.
    virtual void OnTriggerStay(Collider& other) {}
    // When they part, or when either collider is disabled, deactivated or destroyed.
    virtual void OnTriggerExit(Collider& other) {}

protected:
    ~TriggerReceiver() = default;
};

}  // namespace engine
