#pragma once
// Makes its object follow one source transform with fixed offsets: position = source position +
// source rotation x translationOffset, rotation = source rotation x rotation offset. Active
// constraints run every frame after Update and routines (where clips are sampled) and before
// LateUpdate, in the order they were created.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class ParentConstraint : public Component {
public:
    Ref<Transform> source;
    float sourceWeight = 1;  // one source: any weight above 0 follows it fully
    Vector3 translationOffset;
    bool constraintActive = false;

    // The rotation offset; the Euler view reads and writes it in degrees.
    Quaternion rotationOffsetQuaternion = Quaternion::identity;
    Vector3 rotationOffset() const { return rotationOffsetQuaternion.eulerAngles(); }
    void SetRotationOffset(const Vector3& degrees) { rotationOffsetQuaternion = Quaternion::Euler(degrees); }

    // Moves the object to where the source and offsets put it; nothing without a source, while
    // inactive or at weight 0.
    void Apply();

    // Runs every live, enabled, active constraint once, in creation order.
    static void ApplyAll();

    void Awake() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<ParentConstraint>(); }
    void Remap(const CloneMap& map) override;
    std::string typeName() const override { return "ParentConstraint"; }
};

}  // namespace engine
