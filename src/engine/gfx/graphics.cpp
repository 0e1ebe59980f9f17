/*
 * Runs shader passes over a whole render texture on the CPU and copies pixels between textures.
 * Blit prepares one shading context and then, pass by pass, hands bands of rows to BlitRows, which
 * copies, samples or shades them; a later pass blends over what the earlier ones wrote. ReadPixels
 * copies out a region, ToTexture2D uses it for a full picture, and CopyTexture copies between
 * textures of equal layout. Sizes are checked before pixels are written, and a refused call logs
 * an error.
 */
#include "engine/gfx/graphics.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/gfx/material.h"
#include "engine/gfx/rasterizer.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/render_workers.h"
#include "engine/gfx/texture2d.h"

namespace engine {
namespace {

// Runs one pass over rows firstRow..lastRow of dest. `copyFrom`, when set, holds the pixels an
// on-bytes pass reads (same size and layout as dest).
void BlitRows(const ShaderPass& pass, const ShadingContext& context, const TextureSampler& sampler,
              const uint8_t* copyFrom, uint8_t* pixels, int width, int height, int firstRow, int lastRow) {
    // Fragments run on up to 64 pixels at a time, so the buffers have a fixed size and every call
    // has its own. A width of 150 is shaded as 64, 64 and 22.
    constexpr int kChunk = 64;
    const float du = 1.0f / static_cast<float>(width), dv = 1.0f / static_cast<float>(height);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const bool onBytes = pass.kind == PassKind::Texture;
    Varyings in[kChunk];
    Color out[kChunk];
    int offsets[kChunk];
    // These values are the same for every chunk, so they are set once; only uv and worldPosition
    // change. The offsets simply count up because a chunk is an unbroken run of pixels.
    for (int i = 0; i < kChunk; ++i) {
        in[i].normal = {0, 0, -1};
        in[i].color = Color::white;
        offsets[i] = i;
    }
    for (int y = firstRow; y <= lastRow; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(y) * rowBytes;
        // Copying bytes is right only for an opaque pass. Any other blend mode needs the pixels
        // already in the row, so it goes on to the sampling below.
        if (copyFrom && pass.blend == BlendMode::Opaque) {
            std::memcpy(row, copyFrom + static_cast<size_t>(y) * rowBytes, rowBytes);
            continue;
        }
        // Samples at pixel centres: with a height of 4, v is 0.125, 0.375, 0.625 and 0.875.
        const float v = (static_cast<float>(y) + 0.5f) * dv;
        // Texture passes skip the fragment function and blend the sampled bytes directly.
        if (onBytes) {
            for (int x = 0; x < width; ++x)
                BlendPixel(row + static_cast<size_t>(x) * 4,
                           sampler.Sample32((static_cast<float>(x) + 0.5f) * du, v), pass.blend);
            continue;
        }
        for (int x0 = 0; x0 < width; x0 += kChunk) {
            const int n = std::min(kChunk, width - x0);
            for (int i = 0; i < n; ++i) {
                const float u = (static_cast<float>(x0 + i) + 0.5f) * du;
                in[i].uv = {u, v};
                in[i].worldPosition = {u, v, 0};
            }
            pass.spanFragment(in, n, context, out);
            BlendPixels(row + static_cast<size_t>(x0) * 4, out, offsets, n, pass.blend);
        }
    }
}

}  // namespace

void Graphics::Blit(const Texture& source, RenderTexture& dest, const Material* material, int pass) {
    // Comes first because the colour buffer fetched further down needs its storage to exist.
    if (!dest.Create()) {
        Log::Error("Graphics::Blit: the destination '" + dest.name() + "' has no size");
        return;
    }
    const Shader* shader = material ? material->shader() : Shader::Find("Hidden/Blit");
    if (!shader) {
        Log::Error("Graphics::Blit: the material '" + material->name() + "' has no shader");
        return;
    }
    // -1 stands for all passes; other values must name an existing one.
    if (pass < -1 || pass >= shader->passCount()) {
        Log::Error("Graphics::Blit: shader '" + shader->name() + "' has no pass " + std::to_string(pass));
        return;
    }

    // Reading a texture while writing it needs a copy; a texture without storage reads as clear.
    static const uint8_t kClearPixel[4] = {0, 0, 0, 0};
    // Declared outside the branches so that it outlives the sampler built over its bytes. When
    // source and dest are the same, the copy is taken once before the first pass, so with several
    // passes each one samples the original picture, not the result of the pass before.
    std::vector<uint8_t> copy;
    TextureSampler sampler;
    if (!source.nativeHandle() || source.width() == 0 || source.height() == 0) {
        sampler = TextureSampler(kClearPixel, 1, 1, TextureFormat::RGBA32, FilterMode::Point,
                                 TextureWrapMode::Clamp);
    } else if (&source == &dest) {
        auto raw = source.GetRawTextureData();
        copy.assign(raw.begin(), raw.end());
        sampler = TextureSampler(copy.data(), source.width(), source.height(), source.format(),
                                 source.filterMode, source.wrapMode);
    } else {
        sampler = TextureSampler(&source);
    }

    ShadingContext context;
    context.material = material;
    context.mainTexture = sampler;
    // Without a _Color property the tint stays white.
    context.color = material && material->HasProperty("_Color") ? material->color() : Color::white;
    // The material's texture properties, bound as scene draws bind them; dest read as it was before.
    std::vector<uint8_t> destCopy;
    if (material) {
        size_t bound = 0;
        // Texture properties take slots in the order the shader declares them, and other kinds
        // take none. Once kMaxTextures slots are filled, the remaining textures are not bound.
        for (const ShaderProperty& property : shader->properties()) {
            if (property.type != ShaderPropertyType::Texture) continue;
            if (bound == ShadingContext::kMaxTextures) break;
            const Texture* texture = material->GetTexture(property.name);
            if (texture == &dest) {
                // An empty copy means none was taken yet, so several properties naming dest share
                // one snapshot.
                if (destCopy.empty()) {
                    auto raw = dest.GetRawTextureData();
                    destCopy.assign(raw.begin(), raw.end());
                }
                context.textures[bound++] = TextureSampler(destCopy.data(), dest.width(), dest.height(),
                                                           dest.format(), dest.filterMode, dest.wrapMode);
            } else {
                context.textures[bound++] = TextureSampler(texture);
            }
        }
    }

    const int width = dest.width(), height = dest.height();
    uint8_t* pixels = dest.colorBuffer().data();
    // The same size and layout read at pixel centres: every pixel is its source texel.
    const bool sameBytes = sampler.width() == width && sampler.height() == height &&
                           source.format() == TextureFormat::RGBA32 && &source != &dest && source.nativeHandle();
    // With pass -1 and three passes this runs 0 to 2; with pass 1 it runs only 1.
    int first = pass < 0 ? 0 : pass, last = pass < 0 ? shader->passCount() - 1 : pass;
    for (int p = first; p <= last; ++p) {
        const ShaderPass& sp = shader->passes()[static_cast<size_t>(p)];
        // Colour is all that a blit produces, so a pass that writes none has nothing to do here.
        if (!sp.colorWrite) continue;
        // A plain copy runs on bytes (a tinted one goes through its fragment).
        const bool onBytes = sp.kind == PassKind::Texture;
        // Handed on only when sameBytes holds. That test rules out source and dest being the same,
        // since the pointer would then be the buffer being written instead of the copy.
        const auto* sourceBytes = static_cast<const uint8_t*>(source.nativeHandle());
        // Each band writes its own rows and only reads the shared context. The callback captures
        // locals by reference and the next pass blends over this one, so all bands must be done
        // before the loop goes on.
        ForEachBand(height, BandRows(height), [&](int firstRow, int lastRow) {
            BlitRows(sp, context, sampler, onBytes && sameBytes ? sourceBytes : nullptr, pixels, width, height,
                     firstRow, lastRow);
        });
    }
    // Counted once per blit, however many passes ran.
    dest.IncrementUpdateCount();
}

// Leaves the call to Apply on dest to the caller, as ToTexture2D shows, so several regions can be
// read before a single Apply.
bool Graphics::ReadPixels(const RenderTexture& source, const Rect& region, Texture2D& dest, int destX,
                          int destY) {
    auto raw = source.GetRawTextureData();
    if (raw.empty()) {
        Log::Error("Graphics::ReadPixels: the render texture '" + source.name() + "' has no storage");
        return false;
    }
    // The casts drop fractions, so an x of 10.9 reads from column 10. An empty region inside the
    // bounds passes the checks, copies nothing and returns true.
    int x0 = static_cast<int>(region.x), y0 = static_cast<int>(region.y);
    int w = static_cast<int>(region.width), h = static_cast<int>(region.height);
    if (w < 0 || h < 0 || x0 < 0 || y0 < 0 || x0 + w > source.width() || y0 + h > source.height()) {
        Log::Error("Graphics::ReadPixels: region " + std::to_string(x0) + "," + std::to_string(y0) + " " +
                   std::to_string(w) + "x" + std::to_string(h) + " is outside the " +
                   std::to_string(source.width()) + "x" + std::to_string(source.height()) + " source");
        return false;
    }
    if (destX < 0 || destY < 0 || destX + w > dest.width() || destY + h > dest.height()) {
        Log::Error("Graphics::ReadPixels: " + std::to_string(w) + "x" + std::to_string(h) + " pixels at " +
                   std::to_string(destX) + "," + std::to_string(destY) + " do not fit the " +
                   std::to_string(dest.width()) + "x" + std::to_string(dest.height()) + " destination");
        return false;
    }
    auto out = dest.GetRawTextureData();
    // The source is read as 4 bytes per pixel, while dest may hold fewer.
    const int bpp = dest.bytesPerPixel();
    for (int row = 0; row < h; ++row) {
        const uint8_t* from = raw.data() + (static_cast<size_t>(y0 + row) * source.width() + x0) * 4;
        // Rows are placed one by one because the two textures can differ in width. With a dest 10
        // wide, destX 2 and 3 bytes per pixel, the row at height 1 starts at byte (10 + 2) * 3 =
        // 36.
        uint8_t* to = out.data() + (static_cast<size_t>(destY + row) * dest.width() + destX) * bpp;
        if (bpp == 4) {
            std::memcpy(to, from, static_cast<size_t>(w) * 4);
            continue;
        }
        // Keeps the first bpp channels of each pixel: a 3-byte dest gets red, green and blue and
        // loses alpha.
        for (int i = 0; i < w; ++i)
            for (int k = 0; k < bpp; ++k) to[i * bpp + k] = from[i * 4 + k];
    }
    return true;
}

Texture2D& Graphics::ToTexture2D(const RenderTexture& source, TextureFormat format) {
    Texture2D& texture = AssetStore::Create<Texture2D>(source.width(), source.height(), format);
    // Tested here so that a source without storage skips the copy without the error ReadPixels
    // would log; the new texture is still applied and returned.
    if (!source.GetRawTextureData().empty())
        ReadPixels(source,
                   Rect(0, 0, static_cast<float>(source.width()), static_cast<float>(source.height())),
                   texture);
    texture.Apply();
    return texture;
}

// Equal size and format mean equal byte layout, so no conversion is needed and one block copy is
// enough.
bool Graphics::CopyTexture(const Texture& source, Texture& dest) {
    if (source.width() != dest.width() || source.height() != dest.height() || source.format() != dest.format()) {
        Log::Error("Graphics.CopyTexture: " + std::to_string(source.width()) + "x" + std::to_string(source.height()) + " " +
                   std::string(FormatName(source.format())) + " into " + std::to_string(dest.width()) + "x" +
                   std::to_string(dest.height()) + " " + std::string(FormatName(dest.format())) +
                   ": size and format must match");
        return false;
    }
    // Copying a texture onto itself succeeds without touching its pixels or update count; memcpy
    // must not be given overlapping ranges.
    if (&source == &dest) return true;
    const void* from = source.nativeHandle();
    void* to = dest.nativeHandle();
    if (!from || !to) {
        Log::Error("Graphics.CopyTexture: a texture has no pixels");
        return false;
    }
    // The length comes from the source and fits dest because size and format were compared above.
    std::memcpy(to, from, source.GetRawTextureData().size());
    dest.IncrementUpdateCount();
    return true;
}

}  // namespace engine
