/*
 * Relays each hit and each end of stroke to the sibling components that implement IHitHandler.
 * Receivers are looked up by dynamic_cast on every call, so no list of them has to be kept up to
 * date.
 */
#include "engine/paint/hit_connector.h"

#include "engine/core/game_object.h"

namespace engine {

void HitConnector::Dispatch(GameObject& object, const IHitHandler* except, bool preview, Collider* collider,
                            const Vector3& position, const Quaternion& rotation, float pressure, const Object* owner) {
    // A HitConnector is itself an IHitHandler, so without `except` it would find itself here and
    // call itself without end. A null `except` skips nobody.
    for (Component* component : object.GetComponents<Component>())
        if (auto* handler = dynamic_cast<IHitHandler*>(component); handler && handler != except)
            handler->HandleHitPoint(preview, collider, position, rotation, pressure, owner);
}

void HitConnector::HandleHitPoint(bool preview, Collider* collider, const Vector3& position, const Quaternion& rotation,
                                  float pressure, const Object* owner) {
    // The handlers run first, so a listener of onHit sees the hit after they have dealt with it.
    Dispatch(gameObject(), this, preview, collider, position, rotation, pressure, owner);
    onHit.Raise(preview, collider, position, rotation, pressure);
}

void HitConnector::BreakHits(const Object* owner) {
    for (Component* component : gameObject().GetComponents<Component>())
        if (auto* handler = dynamic_cast<IHitHandler*>(component); handler && handler != this) handler->BreakHits(owner);
}

std::unique_ptr<Component> HitConnector::Clone() const {
    auto copy = CloneAs<HitConnector>();
    static_cast<HitConnector*>(copy.get())->onHit.Clear();  // listeners belong to the original
    return copy;
}

}  // namespace engine
