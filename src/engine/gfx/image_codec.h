#pragma once
// PNG and JPEG encoding and decoding between files (top row first) and texture pixel layout
// (bottom row first).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/gfx/texture.h"

namespace engine {

enum class ImageFileType { Unknown, Png, Jpeg };

// Recognises PNG and JPEG by their signatures.
ImageFileType DetectImageType(std::span<const uint8_t> bytes);

struct DecodedImage {
    bool ok = false;
    std::string error;  // why decoding failed, when !ok
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::RGBA32;
    std::vector<uint8_t> pixels;  // bottom row first, rows tightly packed

    explicit operator bool() const { return ok; }
};

// PNG (any colour type and bit depth, interlaced or not) decodes to RGBA32; JPEG (grey, YCbCr,
// CMYK) to RGB24. Corrupt, truncated, oversized or unknown data gives ok == false and a message.
// Oversized is a side beyond `maxSide` (itself capped at kMaxTextureSize) or more pixels than the
// content limits allow, refused from the header before any pixel is decoded.
DecodedImage DecodeImage(std::span<const uint8_t> bytes, int maxSide = kMaxTextureSize);

// PNG of the texture: RGBA for RGBA32, RGB for RGB24, grey for R8, 8 bits per channel. Empty (with
// the reason logged) for a texture without pixels.
std::vector<uint8_t> EncodeToPNG(const Texture& texture);
// Baseline JPEG, quality 1..100 (clamped); alpha is dropped and R8 gives a grey JPEG. Empty (with
// the reason logged) for a texture without pixels.
std::vector<uint8_t> EncodeToJPG(const Texture& texture, int quality = 75);

}  // namespace engine
