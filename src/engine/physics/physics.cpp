/*
 * Answers ray and sphere queries by walking all registered colliders. A query checks its
 * arguments, filters the colliders by state, trigger flag and layer, rejects by world bounds, and
 * only then runs the exact shape test. Results are put in scene order, since the registry has
 * none, and ray hits are then sorted by distance with a stable sort so that ties stay in that
 * order. The ray queries share Cast, while CheckSphere needs no order and skips the sorting. The
 * default for triggers lives in a per-run setting.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/game_object.h"
#include "engine/core/per_run.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/shape_tests.h"

namespace engine {
namespace {
struct Settings {
    bool queriesHitTriggers = true;
};
const PerRun<Settings> settings;

// Only UseGlobal reads the setting; Ignore, being neither of the two values tested, yields false.
bool TakesTriggers(QueryTriggerInteraction triggers) {
    return triggers == QueryTriggerInteraction::UseGlobal ? settings->queriesHitTriggers
                                                          : triggers == QueryTriggerInteraction::Collide;
}

// The colliders a query may find: enabled, on an active object, on a layer in the mask.
template <class F>
void ForEachCandidate(int layerMask, QueryTriggerInteraction triggers, F&& f) {
    const bool takeTriggers = TakesTriggers(triggers);
    // Walks the registry itself by reference, so f must not create or destroy colliders.
    for (Collider* collider : Collider::Registered()) {
        if (!collider->isActiveAndEnabled() || (collider->isTrigger && !takeTriggers) ||
            !LayerMask::Contains(layerMask, collider->gameObject().layer))
            continue;
        f(*collider);
    }
}

// Orders items by their colliders' places in the loaded scenes. One walk over the objects, and only
// when there is something to order.
template <class T, class Get>
void SortInSceneOrder(std::vector<T>& items, Get colliderOf) {
    if (items.size() < 2) return;
    std::unordered_map<const Collider*, size_t> rank;
    std::unordered_set<const GameObject*> owners;
    for (const T& item : items) {
        rank.emplace(colliderOf(item), 0);
        owners.insert(&colliderOf(item)->gameObject());
    }
    size_t next = 0;
    for (Scene* scene : SceneManager::AllScenes())
        for (const auto& go : scene->objects()) {
            // Objects that own none of the colliders are skipped before the costlier casts over
            // their components.
            if (!owners.count(go.get())) continue;
            for (const auto& component : go->components()) {
                // The cast gives null for a component that is not a collider, and null is not in
                // the map, so next advances only for colliders being sorted.
                auto it =
                    rank.find(static_cast<const Collider*>(dynamic_cast<const Collider*>(component.get())));
                if (it != rank.end()) it->second = next++;
            }
        }
    std::stable_sort(items.begin(), items.end(),
                     [&](const T& a, const T& b) { return rank[colliderOf(a)] < rank[colliderOf(b)]; });
}

// Hits of every candidate, nearest first, ties in scene order.
std::vector<RaycastHit> Cast(const Ray& ray, float maxDistance, int layerMask,
                             QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    // With unit length, t is a distance in world units: a direction of (0, 0, 10) with maxDistance
    // 5 reaches 5 units, not 50.
    const Vector3 direction = ray.direction.normalized();
    if (!shapes::CastableRay(ray.origin, direction, maxDistance)) return hits;
    const Ray unit(ray.origin, direction);
    ForEachCandidate(layerMask, triggers, [&](const Collider& collider) {
        float enter = 0, exit = 0;
        int axis = 0;
        // The box is a cheap rejection before the exact test. An origin inside it gives a negative
        // enter, which passes the distance check.
        if (!shapes::RayBox(unit.origin, unit.direction, collider.bounds(), enter, exit, axis) ||
            enter > maxDistance)
            return;
        RaycastHit hit;
        if (collider.Raycast(unit, hit, maxDistance)) hits.push_back(hit);
    });
    // The ordering reads the collider of each hit, so Collider::Raycast must have set it by the
    // time it returns true.
    SortInSceneOrder(hits, [](const RaycastHit& hit) { return hit.collider.get(); });
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool TouchesBounds(const Collider& collider, const Vector3& position, float radius) {
    const Bounds box = collider.bounds();
    // Squared lengths avoid a root, and equality counts as touching: a box 2 units away meets a
    // radius of 2, since 4 <= 4.
    return (box.ClosestPoint(position) - position).sqrMagnitude() <= radius * radius;
}
}  // namespace

bool Physics::queriesHitTriggers() { return settings->queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { settings->queriesHitTriggers = hit; }

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    auto hits = Cast(ray, maxDistance, layerMask, triggers);
    if (hits.empty()) return false;
    // hit is written only on success; a miss leaves the caller's value as it was.
    hit = hits.front();
    return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    RaycastHit ignored;
    return Raycast(ray, ignored, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return Cast(ray, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    if (!shapes::ValidSphere(position, radius)) return found;
    ForEachCandidate(layerMask, triggers, [&](Collider& collider) {
        if (TouchesBounds(collider, position, radius) && collider.OverlapsSphere(position, radius))
            found.push_back(&collider);
    });
    SortInSceneOrder(found, [](Collider* c) { return c; });
    return found;
}

bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask,
                          QueryTriggerInteraction triggers) {
    if (!shapes::ValidSphere(position, radius)) return false;
    bool any = false;
    ForEachCandidate(layerMask, triggers, [&](Collider& collider) {
        // ForEachCandidate cannot stop early, so after the first touch the remaining candidates
        // are walked but not tested.
        if (!any)
            any = TouchesBounds(collider, position, radius) && collider.OverlapsSphere(position, radius);
    });
    return any;
}

}  // namespace engine
