#pragma once
// Writes animated GIF files through giflib: every frame is quantised on its own with
// GifQuantizeBuffer into a local colour map, a NETSCAPE2.0 extension carries the loop count and each
// frame's graphics control block its delay and transparent index.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/math/color.h"

namespace engine {

struct GifEncodeOptions {
    int delayCentiseconds = 10;  // per frame, 1..65535
    int loopCount = 0;           // NETSCAPE2.0 repetitions, 0 plays forever (clamped to 0..65535)
    int paletteBits = 8;         // colour map of 2^bits entries, 2..8
    // Pixels of exactly this colour (red, green, blue) become transparent when its alpha is above 0.
    Color32 transparentColor{0, 0, 0, 0};
    // Pixels whose alpha is below half become transparent.
    bool autoTransparent = false;
};

// Encodes `frames`, each RGBA32 of width x height with row 0 at the bottom (as engine textures),
// into `out`. With transparency the colour map keeps half its entries for colours and one for the
// transparent index. `progress(done, total)` is called after every frame; returning false cancels.
// False, with `error`, on bad sizes, empty input, a cancel or a giflib error; `out` is then empty.
bool EncodeGif(int width, int height, std::span<const std::vector<uint8_t>> frames, const GifEncodeOptions& options,
               std::vector<uint8_t>& out, std::string* error = nullptr,
               const std::function<bool(int done, int total)>& progress = {});

// The quality value of the GIF recorder as colour-map bits: 1..20 keep 8 bits (256 colours), each
// further 20 drops one bit, down to 4 bits (16 colours) from 81; lower values are better.
int GifPaletteBitsForQuality(int quality);

}  // namespace engine
