#pragma once
// Assets (textures, meshes, materials, clips) are owned by the process-wide asset store until
// destroyed; everyone else refers to them through Ref<T>. Texture helpers hand their results to
// the caller, who destroys them when done, as on the original engine.

#include <memory>
#include <utility>

#include "engine/core/object.h"

namespace engine {

class Asset : public Object {
public:
    using Object::Object;

protected:
    void DestroyNow() override;
};

class AssetStore {
public:
    template <class T, class... Args>
    static T& Create(Args&&... args) {
        static_assert(std::is_base_of_v<Asset, T>);
        auto asset = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *asset;
        Adopt(std::move(asset));
        return ref;
    }
    static void Adopt(std::unique_ptr<Asset> asset);
    // Number of live assets (for leak checks in tests).
    static size_t Count();
    static void DestroyAll();

private:
    friend class Asset;
    static void Release(Asset* asset);
};

}  // namespace engine
