/*
 * Stores each object's pose relative to its parent and works out world values on demand by walking
 * up the parent chain; no world value is cached. World setters convert into the parent's space and
 * write the local fields. Parent and child pointers do not own and must be changed together, as
 * SetParent and the destructor do. Each change of pose or place ends in Changed(), whose stamp
 * lets version() reveal a change anywhere up the chain.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <atomic>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {
namespace {
// Stamps are unique across transforms, so the largest stamp on a parent chain changes whenever any
// link of it does (a sum of per-transform counters could come back to an earlier value).
uint64_t NextStamp() {
    // The first stamp is 1, so the 0 that version() starts from is below every stamp. Relaxed
    // order is enough, as only the uniqueness of the number matters.
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

Transform::Transform() : version_(NextStamp()) { receivesLifecycle_ = false; }

// Unlinks both ways, so neither children nor parent keep a pointer to a dead transform. The
// children become roots.
Transform::~Transform() {
    for (Transform* child : children_) child->parent_ = nullptr;
    if (parent_) std::erase(parent_->children_, this);
}

// Parent and children are not copied; the copy starts as a root with a stamp of its own.
std::unique_ptr<Transform> Transform::CloneTransform() const {
    auto copy = std::make_unique<Transform>();
    copy->localPosition_ = localPosition_;
    copy->localRotation_ = localRotation_;
    copy->localScale_ = localScale_;
    return copy;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Only an object with children can be handed one of its descendants (the walk is up the chain).
    if (parent && (parent == this || (!children_.empty() && parent->IsChildOf(*this)))) {
        Log::Error("SetParent: '" + gameObject().name() + "' cannot become a child of its own descendant");
        return;
    }
    // Read only when kept: each walks the parent chain.
    Vector3 worldPos = worldPositionStays ? position() : Vector3{};
    Quaternion worldRot = worldPositionStays ? rotation() : Quaternion::identity;
    Vector3 worldScale = worldPositionStays ? lossyScale() : Vector3{};
    // Read before the links change, since the new parent may switch the object on or off;
    // HierarchyActivityChanged needs the old state to compare.
    bool wasActive = gameObject().activeInHierarchy();

    // The old parent lets go before the new one takes the child, which is appended as its last
    // sibling.
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);

    // A child lives in its parent's scene.
    if (parent_ && &parent_->gameObject().scene() != &gameObject().scene()) gameObject().MoveToScene(parent_->gameObject().scene());

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3{1, 1, 1};
        // Undoes the parent's scale per axis: world scale 2 under a parent of 4 gives local 0.5.
        // An axis on which the parent is 0 gets 0, which avoids dividing by zero.
        localScale_ = Vector3{parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                              parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                              parentScale.z != 0 ? worldScale.z / parentScale.z : 0};
    }
    // Needed although the setters above stamp too: localScale_ was written directly, and without
    // worldPositionStays no setter ran.
    Changed();
    gameObject().RefreshActiveInHierarchy();
    gameObject().HierarchyActivityChanged(wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Follows one name per step: "a/b" looks for child a, then for b under it. Among equal names the
// first sibling is taken, with no return to try the others. An empty path gives this transform, a
// missing name null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_)
            if (child->gameObject().name() == part) {
                next = child;
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Roots have no sibling list, so their rank is their place among the scene's roots.
int Transform::GetSiblingIndex() const {
    if (!parent_) {
        auto roots = gameObject().scene().GetRootGameObjects();
        for (size_t i = 0; i < roots.size(); ++i)
            if (&roots[i]->transform() == this) return static_cast<int>(i);
        return 0;
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

// The index counts positions after this child has been taken out: in A, B, C, moving A to 1 gives
// B, A, C. Values out of range are clamped to the ends. Does nothing for a root.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    std::erase(siblings, this);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    Changed();
}

// The size is one too high once this child is taken out; the clamp in SetSiblingIndex brings it
// back to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(parent_ ? static_cast<int>(parent_->children_.size()) : 0); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Vector3 Transform::localEulerAngles() const { return localRotation_.eulerAngles(); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

// Goes through the parent's full matrix, so the parent's rotation and scale move the point as
// well.
Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

Vector3 Transform::eulerAngles() const { return rotation().eulerAngles(); }

// Multiplies the scales axis by axis and ignores rotations, so it is only approximate under a
// rotated parent with uneven scale.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
    return s;
}

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Changed();
}

void Transform::SetRotation(const Quaternion& q) {
    // Solves parent * local = q for local, the reverse of rotation().
    localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q;
    Changed();
}

void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::forward() const { return rotation() * Vector3{0, 0, 1}; }
Vector3 Transform::up() const { return rotation() * Vector3{0, 1, 0}; }
Vector3 Transform::right() const { return rotation() * Vector3{1, 0, 0}; }

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    // The local matrix stands on the right, so it is applied to a point first and the parent's
    // after it.
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

Vector3 Transform::TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
// Directions are only rotated and keep their length; TransformVector goes through the matrix and
// so takes in scale.
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }

// The side of the product decides the axes: q on the left turns about the world's, q on the right
// about the object's own.
void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
    Quaternion q = Quaternion::Euler(eulerDegrees);
    if (worldSpace)
        SetRotation(q * rotation());
    else
        SetLocalRotation(localRotation_ * q);
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angleDegrees) {
    Quaternion q = Quaternion::AngleAxis(angleDegrees, axis);
    SetPosition(point + q * (position() - point));
    // Normalized so that rounding errors do not build up over repeated turns.
    SetRotation((q * rotation()).normalized());
}

// Without worldSpace the delta runs along the object's own axes, turned but not scaled.
void Transform::Translate(const Vector3& delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 dir = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

// A new stamp exceeds all earlier ones, so the maximum rises with any change on the chain: parent
// 5 and child 7 give 7, and after the parent changes to 8 the result is 8.
uint64_t Transform::version() const {
    uint64_t v = 0;
    for (const Transform* t = this; t; t = t->parent_) v = std::max(v, t->version_);
    return v;
}

// Must follow any direct write to the local fields, or users of version() would keep stale
// results.
void Transform::Changed() { version_ = NextStamp(); }

}  // namespace engine
