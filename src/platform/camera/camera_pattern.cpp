#include "platform/camera/camera_pattern.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/gfx/render_workers.h"
#include "engine/gfx/texture2d.h"

namespace platform::camera {
namespace {

constexpr uint32_t Pixel(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16 | 0xFF000000u; }

// Red's level at the right edge: short of full, so that the picture never shows a pure red, magenta or
// yellow that a sticker or overlay drawn over it may have.
constexpr int kRedTop = 223;

// 0 up to 255 and back down to 0 every 510 steps: a level that rises without end never jumps.
constexpr uint32_t Folded(uint64_t level) {
    const auto v = static_cast<uint32_t>(level % 510);
    return v <= 255 ? v : 510 - v;
}

// Rows are copies of a few prepared rows, written band by band on the render workers.
template <class Row>
void FillRows(uint8_t* out, int width, int height, const Row& row) {
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    engine::ForEachBand(height, engine::BandRows(height), [&](int first, int last) {
        for (int y = first; y <= last; ++y) row(y, out + static_cast<size_t>(y) * rowBytes);
    });
}

}  // namespace

bool DrawPattern(PatternKind kind, int width, int height, int64_t frameIndex, engine::Texture2D& target) {
    using engine::TextureFormat;
    if (target.width() != width || target.height() != height || target.format() != TextureFormat::RGBA32) {
        if (!target.Reinitialize(width, height, TextureFormat::RGBA32)) return false;
    }
    auto out = target.GetRawTextureData();
    if (out.empty()) return true;
    uint64_t frame = static_cast<uint64_t>(frameIndex);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    if (kind == PatternKind::Gradient) {
        // Red depends on the column alone, green on the row alone, blue on the frame alone.
        const uint32_t blue = Folded(frame * 8);
        std::vector<uint32_t> across(static_cast<size_t>(width));
        for (int x = 0; x < width; ++x)
            across[static_cast<size_t>(x)] =
                Pixel(width > 1 ? x * kRedTop / (width - 1) : 0, 0, blue);
        FillRows(out.data(), width, height, [&](int y, uint8_t* row) {
            std::memcpy(row, across.data(), rowBytes);
            const auto green = static_cast<uint8_t>(height > 1 ? y * 255 / (height - 1) : 0);
            for (size_t x = 1; x < rowBytes; x += 4) row[x] = green;
        });
    } else {
        int64_t cell = std::max(8, std::min(width, height) / 8);
        // The squares repeat every two cells, so the shift only matters modulo that.
        int64_t shift = static_cast<int64_t>(frame * 2 % static_cast<uint64_t>(2 * cell));
        // The rows of even cells and of odd cells.
        std::vector<uint32_t> rows[2];
        for (int parity = 0; parity < 2; ++parity) {
            rows[parity].resize(static_cast<size_t>(width));
            for (int x = 0; x < width; ++x) {
                // Moving right: x shows what was at x - shift.
                int64_t column = (x - shift + 2 * cell) / cell;
                const uint32_t v = (column + parity) % 2 == 0 ? 255 : 48;
                rows[parity][static_cast<size_t>(x)] = Pixel(v, v, v);
            }
        }
        FillRows(out.data(), width, height, [&](int y, uint8_t* row) {
            std::memcpy(row, rows[(y / cell) % 2].data(), rowBytes);
        });
    }
    target.Apply();
    return true;
}

}  // namespace platform::camera
