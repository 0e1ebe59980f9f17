// PNG and JPEG decoding of bytes from anywhere (downloads, packages, the gallery).

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/gfx/image_codec.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::DecodedImage image = engine::DecodeImage(std::span<const uint8_t>(data, size));
    if (image.ok) {
        const size_t channels = image.format == engine::TextureFormat::RGB24 ? 3 : 4;
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() != static_cast<size_t>(image.width) * image.height * channels)
            fuzz::Broken();
    }
    return 0;
}
