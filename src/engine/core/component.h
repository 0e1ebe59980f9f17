#pragma once
// Components are attached to game objects and driven by the engine's lifecycle calls.
//
// Order: Awake and OnEnable object by object when a scene comes up (or at once when a component is
// added to an active object), Start before the component's first Update, then each frame
// FixedUpdate, Update and LateUpdate while the component is enabled and its object active in the
// hierarchy. OnDisable when either stops being true, OnDestroy when destroyed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "engine/core/component_pool.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class CloneMap;

class Component : public Object {
public:
    Component();
    ~Component() override;

    // Components of one size share blocks of memory, so an update pass reads them in order.
    static void* operator new(std::size_t size) { return detail::AllocateComponent(size); }
    static void operator delete(void* p, std::size_t size) noexcept { detail::FreeComponent(p, size); }
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    // "enabled" of a behaviour; a disabled component gets no updates.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Routines run on this component and die with it or with its object's deactivation.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

    // Lifecycle; all optional. An override never calls the base FixedUpdate, Update or LateUpdate:
    // reaching one tells the engine the component has none, and it is not called again.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

    // Instantiate support: a copy of this component for another object. Types that are cloned
    // override it (usually `return CloneAs<MyType>();`) and remap their references in Remap.
    virtual std::unique_ptr<Component> Clone() const;
    virtual void Remap(const CloneMap& map) {}

    // The type name as shown in logs and singleton object names.
    virtual std::string typeName() const;

protected:
    void DestroyNow() override;
    template <class T>
    std::unique_ptr<Component> CloneAs() const {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
    // Copying a component gives a new identity with the same field values.
    Component(const Component& other);

private:
    friend class GameObject;
    friend class Lifecycle;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
    int updateSlot_[3] = {-1, -1, -1};  // places in the FixedUpdate, Update and LateUpdate lists
    uint8_t lacks_ = 0;  // bit p: no call of phase p (FixedUpdate, Update, LateUpdate)

protected:
    // Transforms take no lifecycle calls.
    bool receivesLifecycle_ = true;
};

}  // namespace engine
