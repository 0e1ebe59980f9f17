/*
 * Holds the process-wide table that owns the assets, keyed by their own address. Adopt moves an
 * asset in, DestroyNow leads to Release, which takes it out again, and DestroyAll empties the
 * table at once. The mutex guards the map in each of them.
 */
#include "engine/core/asset.h"

#include <mutex>
#include <unordered_map>

namespace engine {
namespace {
struct Store {
    std::mutex mutex;
    std::unordered_map<Asset*, std::unique_ptr<Asset>> assets;
};
Store& TheStore() {
    static Store store;
    return store;
}
}  // namespace

void Asset::DestroyNow() { AssetStore::Release(this); }

void AssetStore::Adopt(std::unique_ptr<Asset> asset) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    Asset* key = asset.get();
    s.assets.emplace(key, std::move(asset));
}

size_t AssetStore::Count() {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.assets.size();
}

void AssetStore::Release(Asset* asset) {
    std::unique_ptr<Asset> owned;
    {
        auto& s = TheStore();
        std::lock_guard lock(s.mutex);
        auto it = s.assets.find(asset);
        if (it == s.assets.end()) return;
        owned = std::move(it->second);
        s.assets.erase(it);
    }
    // Destroyed outside the lock: an asset's destructor may release further assets.
}

void AssetStore::DestroyAll() {
    std::unordered_map<Asset*, std::unique_ptr<Asset>> all;
    {
        auto& s = TheStore();
        std::lock_guard lock(s.mutex);
        // Swapping the map out lets the assets die after the lock is gone; a destructor that calls
        // Release then finds an empty table and returns.
        all.swap(s.assets);
    }
}

}  // namespace engine
