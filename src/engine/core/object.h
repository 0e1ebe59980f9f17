#pragma once
// Base of every scene object, component and asset, and the weak handle that refers to one.
//
// Each Object has exactly one owner: a scene owns its game objects, a game object owns its
// components, the asset store owns assets. Everyone else holds a Ref<T>, which reads as none once
// the object is destroyed; destroying twice is harmless.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
// Shared between an object and every handle to it; outlives the object.
struct Life {
    Object* object = nullptr;
    bool destroyRequested = false;
    bool destroying = false;
};
}  // namespace detail

class Object {
public:
    explicit Object(std::string name = {});
    virtual ~Object();
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int64_t instanceId() const { return instanceId_; }

    // True once Destroy was asked for (the object may still live until the end of the frame).
    bool destroyRequested() const { return life_->destroyRequested; }

    // Schedules destruction at the end of the frame (immediate when no frame loop runs).
    static void Destroy(Object* object);
    // Destroys at once.
    static void DestroyImmediate(Object* object);

    const std::shared_ptr<detail::Life>& life() const { return life_; }

protected:
    // A copy is a new object (new identity and handle) with the same name.
    Object(const Object& other);
    // Called by Destroy/DestroyImmediate; each owner kind knows how to release itself.
    virtual void DestroyNow() = 0;
    friend class Engine;
    friend class Lifecycle;

private:
    std::string name_;
    int64_t instanceId_;
    std::shared_ptr<detail::Life> life_;
};

// A weak handle: reads as none when empty or when the object was destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : life_(object ? object->life() : nullptr) {}
    Ref(T& object) : life_(object.life()) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : life_(other.life_) {}

    T* get() const { return life_ && life_->object ? static_cast<T*>(life_->object) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    void reset() { life_.reset(); }

    // Handles compare by the object they read as, so a destroyed one equals none.
    template <class U>
    bool operator==(const Ref<U>& other) const { return static_cast<const Object*>(get()) == static_cast<const Object*>(other.get()); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    // Checked downcast: none when the object is not a U.
    template <class U>
    Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(get())); }

private:
    template <class U>
    friend class Ref;
    std::shared_ptr<detail::Life> life_;
};

template <class T>
Ref<T> MakeRef(T* object) { return Ref<T>(object); }

// Liveness of any object without knowing its type.
inline bool IsAlive(const Object* object) { return object != nullptr; }

}  // namespace engine
