#pragma once
// Multicast events with delegate-list semantics: listeners run in subscription order over a
// snapshot taken when the raise starts, raises may nest, removing a listener removes its last
// occurrence, and a listener bound to an object that has been destroyed is skipped and dropped.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/per_run.h"

namespace engine {

using ListenerId = uint64_t;

namespace detail {
ListenerId NextListenerId();

// Identity of a bound member function, so that the same (object, method) pair can be removed.
struct MethodKey {
    const void* target = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    bool operator==(const MethodKey&) const = default;
};

template <class C, class M>
MethodKey MakeMethodKey(const C* target, M method) {
    static_assert(sizeof(M) <= 2 * sizeof(void*), "unexpected member pointer size");
    MethodKey key;
    key.target = target;
    std::memcpy(key.method.data(), &method, sizeof(M));
    return key;
}

template <class C>
std::shared_ptr<Life> LifeOf(C* target) {
    if constexpr (std::is_base_of_v<Object, C>)
        return target ? target->life() : nullptr;
    else
        return nullptr;
}
}  // namespace detail

template <class... Args>
class Event {
public:
    // Binds a member function; the listener dies with its object when that is an engine Object.
    template <class C>
    void Add(C* target, void (C::*method)(Args...)) {
        Push(detail::MakeMethodKey(target, method), detail::LifeOf(target),
             [target, method](Args... args) { (target->*method)(args...); });
    }
    // The same, unless that pair is already subscribed.
    template <class C>
    void AddUnique(C* target, void (C::*method)(Args...)) {
        const auto key = detail::MakeMethodKey(target, method);
        for (const auto& l : listeners_)
            if (l->key == key && !(l->owned && !(l->life && l->life->object))) return;
        Add(target, method);
    }
    template <class C>
    void Remove(C* target, void (C::*method)(Args...)) {
        RemoveLast([&](const Listener& l) { return l.key == detail::MakeMethodKey(target, method); });
    }

    // Binds a callable; remove it with the returned id. An owner, when given, bounds its life.
    ListenerId Add(std::function<void(Args...)> fn, const Object* owner = nullptr) {
        ListenerId id = detail::NextListenerId();
        auto life = owner ? owner->life() : nullptr;
        Push(detail::MethodKey{}, std::move(life), std::move(fn), id);
        return id;
    }
    void Remove(ListenerId id) {
        RemoveLast([&](const Listener& l) { return l.id == id; });
    }
    void Clear() { listeners_.clear(); }

    // Raises to the listeners present when the raise starts.
    void Raise(Args... args) {
        if (listeners_.empty()) return;
        auto snapshot = listeners_;
        bool sawDead = false;
        for (const auto& l : snapshot) {
            if (l->owned && !(l->life && l->life->object)) {
                sawDead = true;
                continue;
            }
            l->fn(args...);
        }
        if (sawDead) DropDead();
    }
    void operator()(Args... args) { Raise(args...); }

    size_t listenerCount() const { return listeners_.size(); }
    bool empty() const { return listeners_.empty(); }

private:
    struct Listener {
        detail::MethodKey key;
        ListenerId id = 0;
        bool owned = false;
        std::shared_ptr<detail::Life> life;
        std::function<void(Args...)> fn;
    };

    void Push(detail::MethodKey key, std::shared_ptr<detail::Life> life, std::function<void(Args...)> fn,
              ListenerId id = 0) {
        auto l = std::make_shared<Listener>();
        l->key = key;
        l->id = id;
        l->owned = life != nullptr;
        l->life = std::move(life);
        l->fn = std::move(fn);
        listeners_.push_back(std::move(l));
    }
    template <class Pred>
    void RemoveLast(Pred pred) {
        for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
            if (pred(**it)) {
                listeners_.erase(std::next(it).base());
                return;
            }
        }
    }
    void DropDead() {
        std::erase_if(listeners_, [](const auto& l) { return l->owned && !(l->life && l->life->object); });
    }

    std::vector<std::shared_ptr<Listener>> listeners_;
};

// A class-level ("static") event that may not exist yet. Raising one that does not exist is a
// no-op; creating one that exists keeps it. Its state lives in the running engine, so every
// engine run (and every test) starts with the events its code creates.
template <class... Args>
class StaticEvent {
public:
    // createdAtStartup: the event exists from the first use, as one created by a class's static
    // initialisation does.
    StaticEvent() = default;
    explicit StaticEvent(bool createdAtStartup) : createdAtStartup_(createdAtStartup) {}

    bool exists() const { return Find() != nullptr; }
    Event<Args...>& Create();
    // Drops the event with its listeners and makes a new one.
    Event<Args...>& Recreate();
    // The event, or none when it does not exist.
    Event<Args...>* get() const { return Find(); }
    Event<Args...>* operator->() const { return Find(); }

    void RaiseIfExists(Args... args) const {
        if (auto* e = Find()) e->Raise(args...);
    }

private:
    Event<Args...>* Find() const;
    bool createdAtStartup_ = false;
};

template <class... Args>
Event<Args...>& StaticEvent<Args...>::Create() {
    if (auto* e = static_cast<Event<Args...>*>(RunStore::Find(this))) return *e;
    return *static_cast<Event<Args...>*>(RunStore::Insert(this, std::make_shared<Event<Args...>>()));
}

template <class... Args>
Event<Args...>& StaticEvent<Args...>::Recreate() {
    return *static_cast<Event<Args...>*>(RunStore::Replace(this, std::make_shared<Event<Args...>>()));
}

template <class... Args>
Event<Args...>* StaticEvent<Args...>::Find() const {
    auto* e = static_cast<Event<Args...>*>(RunStore::Find(this));
    if (!e && createdAtStartup_) return &const_cast<StaticEvent*>(this)->Create();
    return e;
}

}  // namespace engine
