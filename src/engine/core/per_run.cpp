/*
 * Keeps type-erased values under pointer keys in one mutex-guarded list; the raw pointers handed
 * out survive its growth, which moves only the shared_ptrs, not the values.
 */
#include "engine/core/per_run.h"

#include <mutex>

namespace engine {
namespace {
struct Store {
    std::mutex mutex;
    std::vector<std::pair<const void*, std::shared_ptr<void>>> values;
};
Store& S() {
    static Store s;
    return s;
}
}  // namespace

void* RunStore::Find(const void* key) {
    std::lock_guard lock(S().mutex);
    for (const auto& [k, v] : S().values)
        if (k == key) return v.get();
    return nullptr;
}

void* RunStore::Insert(const void* key, std::shared_ptr<void> value) {
    std::lock_guard lock(S().mutex);
    S().values.emplace_back(key, std::move(value));
    return S().values.back().second.get();
}

void* RunStore::Replace(const void* key, std::shared_ptr<void> value) {
    // Declared before the lock, so destroyed after it: a value's destructor can call the store
    // without deadlocking on the non-recursive mutex.
    std::shared_ptr<void> old;
    std::lock_guard lock(S().mutex);
    for (auto& [k, v] : S().values)
        if (k == key) {
            old = std::exchange(v, std::move(value));
            return v.get();
        }
    S().values.emplace_back(key, std::move(value));
    return S().values.back().second.get();
}

void RunStore::Clear() {
    // Outlives the locked block; anything these values' destructors insert lands in the emptied
    // store and stays there.
    std::vector<std::pair<const void*, std::shared_ptr<void>>> old;
    {
        std::lock_guard lock(S().mutex);
        old.swap(S().values);
    }
}

}  // namespace engine
