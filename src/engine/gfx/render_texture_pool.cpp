// The run's pool of temporary render textures.
#include <algorithm>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/per_run.h"
#include "engine/gfx/render_texture.h"

namespace engine {
namespace {
// Once this many textures are free, a release destroys the texture instead of keeping it.
constexpr size_t kFreeKept = 8;

// GetTemporary puts a texture in inUse; ReleaseTemporary takes it out and either moves it to free
// or destroys it.
struct TemporaryPool {
    std::vector<Ref<RenderTexture>> free;
    std::vector<Ref<RenderTexture>> inUse;
};

PerRun<TemporaryPool> pool;

// Drops handles whose texture was destroyed meanwhile.
void Prune(std::vector<Ref<RenderTexture>>& list) {
    std::erase_if(list, [](const Ref<RenderTexture>& r) { return !r; });
}
}  // namespace

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBits) {
    if (width < 1 || height < 1 || width > kMaxTextureSize || height > kMaxTextureSize) return nullptr;
    TemporaryPool& p = pool.get();
    // Must come before the search, which dereferences every handle in free.
    Prune(p.free);
    Prune(p.inUse);
    // Clamped as in the constructor, so a request for -1 matches a free texture whose depth() is
    // 0.
    const int depth = std::max(0, depthBits);
    RenderTexture* texture = nullptr;
    auto it = std::find_if(p.free.begin(), p.free.end(), [&](const Ref<RenderTexture>& r) {
        return r->width() == width && r->height() == height && r->depth() == depth;
    });
    if (it != p.free.end()) {
        texture = it->get();
        p.free.erase(it);
    } else {
        texture = &AssetStore::Create<RenderTexture>(width, height, depth);
        texture->SetName("TempBuffer " + std::to_string(width) + "x" + std::to_string(height));
    }
    // A reused texture that still has its storage passes through Create unchanged, so it is the
    // Clear that removes the previous user's pixels and depth.
    texture->Create();
    texture->Clear(true, true, Color::clear);
    p.inUse.emplace_back(texture);
    return texture;
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    if (!texture) return;
    TemporaryPool& p = pool.get();
    // Going on only with a handle found in inUse keeps a second release from putting the texture
    // in free twice.
    auto it = std::find_if(p.inUse.begin(), p.inUse.end(),
                           [&](const Ref<RenderTexture>& r) { return r.get() == texture; });
    if (it == p.inUse.end()) return;
    p.inUse.erase(it);
    // Dead handles must not count towards kFreeKept.
    Prune(p.free);
    if (p.free.size() >= kFreeKept) {
        Object::DestroyImmediate(texture);
        return;
    }
    p.free.emplace_back(texture);
}

int RenderTexture::TemporariesInUse() {
    TemporaryPool& p = pool.get();
    // Temporaries destroyed without being released would otherwise still be counted.
    Prune(p.inUse);
    return static_cast<int>(p.inUse.size());
}

}  // namespace engine
