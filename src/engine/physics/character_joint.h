#pragma once
// A ball-and-socket joint tying its object's rigid body to another, its swing held within two
// limits. Recorded as set; nothing is simulated.

#include "engine/core/clone_map.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// A joint limit: the angle in degrees, how much a hit at it bounces back (0..1) and how far before
// it the limit starts to act.
struct SoftJointLimit {
    float limit = 0;
    float bounciness = 0;
    float contactDistance = 0;
    bool operator==(const SoftJointLimit&) const = default;
};

class CharacterJoint : public Component {
public:
    Ref<Rigidbody> connectedBody;  // none: tied to the world
    Vector3 anchor;                // in the own object's space
    Vector3 connectedAnchor;       // in the connected body's space (world space without one)
    bool autoConfigureConnectedAnchor = true;
    SoftJointLimit swing1Limit, swing2Limit;

    std::unique_ptr<Component> Clone() const override { return CloneAs<CharacterJoint>(); }
    void Remap(const CloneMap& map) override { map.Remap(connectedBody); }
    std::string typeName() const override { return "CharacterJoint"; }
};

}  // namespace engine
