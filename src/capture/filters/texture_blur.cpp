/*
 * Runs the blur and measures it with a steady clock, so a change of the system time cannot distort
 * the result; a refused picture still reports its time.
 */
#include "capture/filters/texture_blur.h"

#include <chrono>

#include "engine/image/gaussian_blur.h"

TextureBlur::Result TextureBlur::GaussianBlur(engine::Texture2D& texture) {
    const auto start = std::chrono::steady_clock::now();
    Result result;
    result.done = engine::image::GaussianBlur(texture, Radial);
    result.timeUsedMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return result;
}
