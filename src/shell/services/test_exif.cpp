#include "shell/services/test_exif.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/gfx/texture2d.h"
#include "platform/gallery/image_properties.h"

namespace {

struct Point {
    int x, y;
};

// Where source pixel (x, y) of a W x H picture goes (x to the right, y upward), by EXIF orientation:
// mirrored ones mirror first, then turn as 6 or 8 do.
Point Upright(int exif, int x, int y, int w, int h) {
    switch (exif) {
        case 2: return {w - 1 - x, y};
        case 3: return {w - 1 - x, h - 1 - y};
        case 4: return {x, h - 1 - y};
        case 5: return {h - 1 - y, w - 1 - x};
        case 6: return {y, w - 1 - x};
        case 7: return {y, x};
        case 8: return {h - 1 - y, x};
        default: return {x, y};
    }
}

std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace

engine::Texture2D* TestExif::GetImage(const std::string& path) {
    std::string error;
    auto bytes = engine::files::ReadFile(path, &error);
    if (!bytes) {
        engine::Log::Error("TestExif: cannot read " + path + ": " + error);
        return nullptr;
    }
    auto* decoded = &engine::AssetStore::Create<engine::Texture2D>(2, 2);
    if (!decoded->LoadImage(*bytes)) {
        engine::Log::Error("TestExif: " + path + " does not decode");
        engine::Object::DestroyImmediate(decoded);
        return nullptr;
    }
    decoded->Apply();
    const std::string ext = LowerExtension(path);
    if (ext != ".jpg" && ext != ".jpeg") return decoded;
    const int exif = platform::ReadExifOrientation(*bytes);
    if (exif < 2 || exif > 8) return decoded;

    const int w = decoded->width(), h = decoded->height();
    const bool quarter = exif >= 5;
    auto* turned = &engine::AssetStore::Create<engine::Texture2D>(quarter ? h : w, quarter ? w : h);
    const int bpp = decoded->bytesPerPixel();
    const auto source = decoded->GetRawTextureData();
    auto target = turned->GetRawTextureData();
    const int tw = turned->width();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Point p = Upright(exif, x, y, w, h);
            const uint8_t* from = &source[(static_cast<size_t>(y) * w + x) * bpp];
            uint8_t* to = &target[(static_cast<size_t>(p.y) * tw + p.x) * 4];
            to[0] = from[0];
            to[1] = bpp >= 3 ? from[1] : from[0];
            to[2] = bpp >= 3 ? from[2] : from[0];
            to[3] = bpp == 4 ? from[3] : 255;
        }
    turned->Apply();
    engine::Object::DestroyImmediate(decoded);
    return turned;
}
