#pragma once
// Hands the hits of a hit source to every hit handler on this object (other than itself), also
// while the object is inactive, then to the listeners of onHit.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/paint/hit_handler.h"

namespace engine {

class HitConnector : public Component, public IHitHandler {
public:
    // preview, collider, position, rotation, pressure
    Event<bool, Collider*, Vector3, Quaternion, float> onHit;

    void HandleHitPoint(bool preview, Collider* collider, const Vector3& position, const Quaternion& rotation,
                        float pressure, const Object* owner) override;
    void BreakHits(const Object* owner) override;

    // The handlers on an object, in component order, skipping `except`.
    static void Dispatch(GameObject& object, const IHitHandler* except, bool preview, Collider* collider,
                         const Vector3& position, const Quaternion& rotation, float pressure, const Object* owner);

    std::unique_ptr<Component> Clone() const override;
    std::string typeName() const override { return "HitConnector"; }
};

}  // namespace engine
