#include "platform/camera/camera_pattern.h"

#include <algorithm>

#include "engine/gfx/texture2d.h"

namespace platform::camera {

bool DrawPattern(PatternKind kind, int width, int height, int64_t frameIndex, engine::Texture2D& target) {
    using engine::TextureFormat;
    if (target.width() != width || target.height() != height || target.format() != TextureFormat::RGBA32) {
        if (!target.Reinitialize(width, height, TextureFormat::RGBA32)) return false;
    }
    auto out = target.GetRawTextureData();
    if (out.empty()) return true;
    uint64_t frame = static_cast<uint64_t>(frameIndex);
    if (kind == PatternKind::Gradient) {
        auto blue = static_cast<uint8_t>(frame * 8);
        for (int y = 0; y < height; ++y) {
            auto green = static_cast<uint8_t>(height > 1 ? y * 255 / (height - 1) : 0);
            uint8_t* row = out.data() + static_cast<size_t>(y) * width * 4;
            for (int x = 0; x < width; ++x) {
                row[x * 4 + 0] = static_cast<uint8_t>((width > 1 ? x * 255 / (width - 1) : 0) + frame * 4);
                row[x * 4 + 1] = green;
                row[x * 4 + 2] = blue;
                row[x * 4 + 3] = 255;
            }
        }
    } else {
        int64_t cell = std::max(8, std::min(width, height) / 8);
        // The squares repeat every two cells, so the shift only matters modulo that.
        int64_t shift = static_cast<int64_t>(frame * 2 % static_cast<uint64_t>(2 * cell));
        for (int y = 0; y < height; ++y) {
            uint8_t* row = out.data() + static_cast<size_t>(y) * width * 4;
            int64_t rowCell = y / cell;
            for (int x = 0; x < width; ++x) {
                // Moving right: x shows what was at x - shift.
                int64_t column = (x - shift + 2 * cell) / cell;
                uint8_t v = (column + rowCell) % 2 == 0 ? 255 : 48;
                row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = v;
                row[x * 4 + 3] = 255;
            }
        }
    }
    target.Apply();
    return true;
}

}  // namespace platform::camera
