#pragma once
// Class-level state that belongs to one engine run: static events, singleton bookkeeping and the
// like. The store is emptied whenever an engine starts or stops, so every run (and every test)
// begins with fresh values.

#include <memory>
#include <utility>
#include <vector>

namespace engine {

class RunStore {
public:
    static void* Find(const void* key);
    static void* Insert(const void* key, std::shared_ptr<void> value);
    // The key's value replaced (inserted when absent); the old one is released outside the lock.
    static void* Replace(const void* key, std::shared_ptr<void> value);
    static void Clear();
};

// A value of T per engine run, default-constructed on first use in the run.
template <class T>
class PerRun {
public:
    T& get() const {
        if (auto* v = static_cast<T*>(RunStore::Find(this))) return *v;
        return *static_cast<T*>(RunStore::Insert(this, std::make_shared<T>()));
    }
    T* operator->() const { return &get(); }
};

}  // namespace engine
