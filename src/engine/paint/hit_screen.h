#pragma once
// Touch-to-paint: while its object is active, the first finger's path (screen pixels) is cast through
// `camera`, whose picture covers the screen,
// onto the colliders of `layerMask`, and each point met is handed as a hit to this object's
// HitConnector (or straight to its hit handlers without one). Along a stroke a dab falls every
// spacing of the painters here (half their radius), the screen path between two dabs divided to
// keep it; painters without a spacing get one dab a stroke. A stroke's first hit first stores an
// undo state of each painter's target. A stroke that begins over more than
// `interfaceElementsAllowed` interface graphics is ignored, and so is the rest of that touch.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {

class Camera;

class HitScreen : public Component {
public:
    Ref<Camera> camera;
    int layerMask = -1;
    int interfaceElementsAllowed = 1;
    float pressure = 1;

    void Update() override;
    void OnDisable() override;

    // Whether a stroke is under way (a finger down that began off the interface).
    bool painting() const { return active_ && !ignored_; }

    std::unique_ptr<Component> Clone() const override;
    std::string typeName() const override { return "HitScreen"; }

private:
    void Begin(int fingerId, Vector2 screen);
    void Move(Vector2 screen);
    void End();
    // Casts one screen point; true with the world point when it meets a collider.
    bool Cast(Vector2 screen, Vector3& point);
    void Dab(Vector2 screen);
    float Spacing() const;

    bool active_ = false;
    bool ignored_ = false;
    bool stored_ = false;
    bool dabbed_ = false;
    int fingerId_ = -1;
    Vector2 lastDabScreen_;
    Vector3 lastDab_;
};

}  // namespace engine
