#pragma once
// Position, rotation and scale of a game object, and its place in the object hierarchy.
// Children are kept in sibling order; the hierarchy is guarded against cycles.

#include <vector>

#include "engine/core/component.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class Transform : public Component {
public:
    Transform();
    ~Transform() override;

    Transform* parent() const { return parent_; }
    // Reparents; keeps the world pose when worldPositionStays. Refuses cycles (logs an error).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view path) const;  // "a/b/c" relative to this transform
    Transform* root();
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform& other) const;  // true for itself too

    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p) { localPosition_ = p; Changed(); }
    void SetLocalRotation(const Quaternion& q) { localRotation_ = q; Changed(); }
    void SetLocalScale(const Vector3& s) { localScale_ = s; Changed(); }
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const;
    Vector3 up() const;
    Vector3 right() const;

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;

    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    // Turns by angle degrees about the world axis through point: the position swings round it
    // and the rotation turns with it.
    void RotateAround(const Vector3& point, const Vector3& axis, float angleDegrees);
    void Translate(const Vector3& delta, bool worldSpace = false);
    void LookAt(const Vector3& target, const Vector3& worldUp);

    // Grows on every change of this transform, its parent or an ancestor's; equal values mean the
    // same world matrix.
    uint64_t version() const;

    std::unique_ptr<Component> Clone() const override { return nullptr; }  // see CloneTransform
    // A detached transform of the same kind with the same local values.
    virtual std::unique_ptr<Transform> CloneTransform() const;
    std::string typeName() const override { return "Transform"; }

protected:
    virtual void Changed();

private:
    friend class GameObject;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{0, 0, 0, 1};
    Vector3 localScale_{1, 1, 1};
    uint64_t version_;  // a process-wide stamp taken at the last change
};

}  // namespace engine
