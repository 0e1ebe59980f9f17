#pragma once
// A texture cameras render into: RGBA32 colour plus an optional float depth buffer, both in CPU
// memory with row 0 at the bottom. Storage exists between Create and Release.

#include <span>
#include <vector>

#include "engine/gfx/texture.h"

namespace engine {

class RenderTexture : public Texture {
public:
    // depthBits 0 means no depth buffer; any other value gives one float per pixel.
    // Nothing is allocated until Create.
    RenderTexture(int width, int height, int depthBits = 24);

    // Allocates colour (transparent black) and depth (1, the far plane). True when the storage
    // exists afterwards (also when it already did); false for a 0x0 texture.
    bool Create();
    // Frees the storage; Create brings it back cleared.
    void Release();
    bool IsCreated() const { return created_; }

    // A created, cleared texture of that size from the run's pool of temporaries (made when none is
    // free); hand it back with ReleaseTemporary. Null for a size outside 1..kMaxTextureSize.
    static RenderTexture* GetTemporary(int width, int height, int depthBits = 0);
    // Returns a texture from GetTemporary to the pool; anything else (or a second release) is left
    // alone. A few free textures are kept for reuse, the rest destroyed.
    static void ReleaseTemporary(RenderTexture* texture);
    // Temporaries handed out and not yet released.
    static int TemporariesInUse();

    int depth() const { return depthBits_; }
    bool hasDepth() const { return depthBits_ > 0; }

    // Colour bytes (RGBA32) and depth values; empty until created.
    std::span<uint8_t> colorBuffer() { return pixels_; }
    std::span<float> depthBuffer() { return depth_; }
    std::span<const float> depthBuffer() const { return depth_; }

    // Swaps the colour storage with `storage`, a buffer of the same size (colorBuffer().size()
    // bytes), so its pixels can go elsewhere without a copy; the texture then holds what `storage`
    // held. False, with nothing changed, when not created or the sizes differ. Pointers to the old
    // storage (nativeHandle, colorBuffer, samplers) now point into `storage`.
    bool ExchangeColorBuffer(std::vector<uint8_t>& storage);

    // Fills colour and/or depth (only while created).
    void Clear(bool clearDepth, bool clearColor, const Color& background, float depthValue = 1.0f);
    // The same for rows firstRow..lastRow (clamped to the texture).
    void ClearRows(int firstRow, int lastRow, bool clearDepth, bool clearColor, const Color& background,
                   float depthValue = 1.0f);

private:
    int depthBits_ = 24;
    bool created_ = false;
    std::vector<float> depth_;
};

}  // namespace engine
