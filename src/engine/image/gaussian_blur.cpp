/*
 * Blurs an RGBA32 texture in its own memory by running three box filters whose odd widths come
 * from sigma, then applies the texture.
 */
#include "engine/image/gaussian_blur.h"

#include <cmath>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/core/log.h"
#include "engine/gfx/texture2d.h"

namespace engine::image {

std::vector<int> BoxesForGauss(int sigma, int n) {
    if (n <= 0) return {};
    const int twelveSigma2 = 12 * sigma * sigma;
    const double wIdeal = std::sqrt(static_cast<double>(twelveSigma2 / n + 1));
    int wl = static_cast<int>(std::floor(wIdeal));
    if (wl % 2 == 0) --wl;
    const int wu = wl + 2;
    // The boxes that take the smaller width number m. For sigma 6 and n 3, wIdeal is sqrt(145),
    // about 12.04, so wl is 11, mIdeal is -72 / -48 = 1.5 and m is 2.
    const double mIdeal = static_cast<double>(twelveSigma2 - n * wl * wl - 4 * n * wl - 3 * n) /
                          static_cast<double>(-4 * wl - 4);
    const int m = static_cast<int>(std::nearbyint(mIdeal));  // halves to even
    std::vector<int> widths(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) widths[static_cast<size_t>(i)] = i < m ? wl : wu;
    return widths;
}

bool GaussianBlur(Texture2D& texture, int sigma) {
    if (texture.format() != TextureFormat::RGBA32 || !texture.nativeHandle()) {
        Log::Error("GaussianBlur: '" + texture.name() + "' is not an RGBA32 picture with pixels");
        return false;
    }
    // The Mat wraps the texture's memory without copying and takes its rows as unpadded; blurring
    // in place writes straight into it.
    cv::Mat pixels(texture.height(), texture.width(), CV_8UC4, texture.nativeHandle());
    for (int width : BoxesForGauss(sigma, 3)) {
        if (width < 1) continue;
        cv::blur(pixels, pixels, cv::Size(width, width), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    }
    texture.Apply();
    return true;
}

}  // namespace engine::image
