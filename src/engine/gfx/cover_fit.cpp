/*
 * Scales an RGBA32 picture until it fills a frame and crops the overflow equally from both sides.
 * ScaleToCoverRgba drives the steps: CoverFit finds the visible region, CoverSpans turns each axis
 * into one span per frame pixel, and either the averaging or the blending loop applies the spans.
 * Both axes share one scale, so the kind of span and the loop that reads it must be chosen by the
 * same condition.
 */
#include "engine/gfx/cover_fit.h"

#include <algorithm>
#include <cmath>

namespace engine {

CoverRegion CoverFit(int sourceWidth, int sourceHeight, int frameWidth, int frameHeight) {
    CoverRegion r;
    // The larger ratio covers both axes. For 400x300 into 100x100 the ratios are 0.25 and 0.333,
    // so 0.333 wins: the frame shows 300x300 source pixels, with x0 = 50 and y0 = 0.
    r.scale = std::max(static_cast<double>(frameWidth) / sourceWidth, static_cast<double>(frameHeight) / sourceHeight);
    // The minimum keeps rounding in the division from making the region larger than the source.
    r.width = std::min<double>(sourceWidth, frameWidth / r.scale);
    r.height = std::min<double>(sourceHeight, frameHeight / r.scale);
    r.x0 = (sourceWidth - r.width) * 0.5;
    r.y0 = (sourceHeight - r.height) * 0.5;
    return r;
}

std::vector<SourceSpan> CoverSpans(int sourceSize, double start, double length, int frameSize) {
    std::vector<SourceSpan> spans(static_cast<size_t>(std::max(frameSize, 0)));
    if (frameSize <= 0 || sourceSize <= 0) return spans;
    const double step = length / frameSize;
    if (length >= frameSize) {
        // Area: the frame pixel covers [start + i * step, start + (i + 1) * step); rounding both
        // ends tiles the shown part without gaps or overlaps.
        for (int i = 0; i < frameSize; ++i) {
            // With start 0, length 10 and 4 frame pixels the step is 2.5, giving [0,3), [3,5),
            // [5,8) and [8,10). The clamps keep each span inside the source and at least one pixel
            // long, so the weight never divides by zero.
            int begin = std::clamp(static_cast<int>(std::lround(start + i * step)), 0, sourceSize - 1);
            int end = std::clamp(static_cast<int>(std::lround(start + (i + 1) * step)), begin + 1, sourceSize);
            spans[i] = {begin, end, 1.0f / static_cast<float>(end - begin), 0.0f};
        }
    } else {
        // Bilinear between the source pixel centres on either side of the frame pixel's centre.
        for (int i = 0; i < frameSize; ++i) {
            // Pixel centres sit at half positions, hence both 0.5 terms. Growing 2 pixels to 4
            // gives at = -0.25, 0.25, 0.75 and 1.25; the first and last fall outside the centres
            // and are pinned to the edge pixels.
            double at = start + (i + 0.5) * step - 0.5;
            double floorAt = std::floor(at);
            int first = static_cast<int>(floorAt);
            float fraction = static_cast<float>(at - floorAt);
            if (first < 0) first = 0, fraction = 0;
            if (first >= sourceSize - 1) first = sourceSize - 1, fraction = 0;
            // On the last source pixel the span is one long, so both sides of the blend read that
            // same pixel and nothing past the edge.
            int end = std::min(first + 1, sourceSize - 1) + 1;
            spans[i] = {first, end, 1.0f / static_cast<float>(end - first), fraction};
        }
    }
    return spans;
}

namespace {

void AreaRgba(const uint8_t* source, int sourceWidth, uint8_t* frame, int frameWidth,
              const std::vector<SourceSpan>& columns, const std::vector<SourceSpan>& rows) {
    // Spans ascend, so the first and last bound the shown columns; cropped ones are never summed.
    const int firstColumn = columns.front().begin;
    const int lastColumn = columns.back().end;
    std::vector<uint32_t> sums(static_cast<size_t>(lastColumn - firstColumn) * 4);
    for (size_t fy = 0; fy < rows.size(); ++fy) {
        const SourceSpan& row = rows[fy];
        std::fill(sums.begin(), sums.end(), 0u);
        // Source rows are added up per column first, so each frame row reads its source rows once,
        // and the columns are then gathered from the sums.
        for (int sy = row.begin; sy < row.end; ++sy) {
            const uint8_t* in = source + (static_cast<size_t>(sy) * sourceWidth + firstColumn) * 4;
            for (size_t i = 0; i < sums.size(); ++i) sums[i] += in[i];
        }
        uint8_t* out = frame + fy * static_cast<size_t>(frameWidth) * 4;
        for (const SourceSpan& column : columns) {
            uint32_t r = 0, g = 0, b = 0, a = 0;
            for (int sx = column.begin; sx < column.end; ++sx) {
                const uint32_t* s = &sums[static_cast<size_t>(sx - firstColumn) * 4];
                r += s[0], g += s[1], b += s[2], a += s[3];
            }
            // The product is one over the covered area, for example 1/6 for a span of 3 by 2.
            // Adding 0.5 makes the truncating cast round to nearest.
            const float w = column.weight * row.weight;
            out[0] = static_cast<uint8_t>(r * w + 0.5f);
            out[1] = static_cast<uint8_t>(g * w + 0.5f);
            out[2] = static_cast<uint8_t>(b * w + 0.5f);
            out[3] = static_cast<uint8_t>(a * w + 0.5f);
            out += 4;
        }
    }
}

void BilinearRgba(const uint8_t* source, int sourceWidth, uint8_t* frame, int frameWidth,
                  const std::vector<SourceSpan>& columns, const std::vector<SourceSpan>& rows) {
    for (size_t fy = 0; fy < rows.size(); ++fy) {
        const SourceSpan& row = rows[fy];
        const uint8_t* lower = source + static_cast<size_t>(row.begin) * sourceWidth * 4;
        const uint8_t* upper = source + static_cast<size_t>(row.end - 1) * sourceWidth * 4;
        uint8_t* out = frame + fy * static_cast<size_t>(frameWidth) * 4;
        for (const SourceSpan& column : columns) {
            const size_t left = static_cast<size_t>(column.begin) * 4;
            const size_t right = static_cast<size_t>(column.end - 1) * 4;
            for (int c = 0; c < 4; ++c) {
                // Blends along the row first, then between the two rows: 10 and 20 at fraction
                // 0.25 give 12.5, stored as 13 if both rows agree.
                float bottom = lower[left + c] + (lower[right + c] - lower[left + c]) * column.fraction;
                float top = upper[left + c] + (upper[right + c] - upper[left + c]) * column.fraction;
                out[c] = static_cast<uint8_t>(bottom + (top - bottom) * row.fraction + 0.5f);
            }
            out += 4;
        }
    }
}

}  // namespace

void ScaleToCoverRgba(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* frame, int frameWidth,
                      int frameHeight) {
    // Also protects the divisions in CoverFit and the front() and back() calls on the spans.
    if (sourceWidth <= 0 || sourceHeight <= 0 || frameWidth <= 0 || frameHeight <= 0) return;
    const CoverRegion region = CoverFit(sourceWidth, sourceHeight, frameWidth, frameHeight);
    const auto columns = CoverSpans(sourceWidth, region.x0, region.width, frameWidth);
    const auto rows = CoverSpans(sourceHeight, region.y0, region.height, frameHeight);
    // Matches the test in CoverSpans: a scale above 1 makes the shown length shorter than the
    // frame. At exactly 1 the area spans are single pixels, so the average is a plain copy.
    if (region.scale > 1.0)
        BilinearRgba(source, sourceWidth, frame, frameWidth, columns, rows);
    else
        AreaRgba(source, sourceWidth, frame, frameWidth, columns, rows);
}

}  // namespace engine
