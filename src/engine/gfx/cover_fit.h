#pragma once
// Fitting a picture to a frame of another shape the way a camera or a full-screen view does: scaled,
// aspect kept, until it covers the frame, then cropped to the frame's centre. Never stretched.
//
// The scaling is precomputed per frame column and per frame row, so the per-pixel work is sums and
// multiplications only: each frame pixel is the average of the source pixels under it when the
// picture shrinks (area filtering), and a bilinear blend of the nearest four when it grows.

#include <cstdint>
#include <vector>

namespace engine {

// Where the frame lies on the source, in source pixels: the frame shows [x0, x0 + width) x
// [y0, y0 + height) of the source, and `scale` frame pixels make one source pixel (equal on both axes).
struct CoverRegion {
    double x0 = 0, y0 = 0;
    double width = 0, height = 0;
    double scale = 1;
};

// The centred region of a sourceWidth x sourceHeight picture that covers a frameWidth x frameHeight
// frame. Every size must be positive.
CoverRegion CoverFit(int sourceWidth, int sourceHeight, int frameWidth, int frameHeight);

// One frame column (or row) along one axis: the source pixels [begin, end) it averages, with
// 1 / (end - begin) precomputed; for a growing picture also the bilinear blend of its two pixels,
// `begin` weighted by 1 - `fraction` and end - 1 by `fraction`.
struct SourceSpan {
    int begin = 0;
    int end = 1;
    float weight = 1;  // 1 / (end - begin)
    float fraction = 0;
};

// The spans of `frameSize` frame pixels showing [start, start + length) of a source axis of
// `sourceSize` pixels. Shrinking (length >= frameSize) gives area spans of at least one pixel that
// tile the shown part; growing gives bilinear pairs (begin and begin + 1, clamped to the source).
std::vector<SourceSpan> CoverSpans(int sourceSize, double start, double length, int frameSize);

// Fills an RGBA32 frame (frameWidth x frameHeight, rows in the same order as the source's) from an
// RGBA32 picture, covering and cropping as CoverFit says. `frame` must hold frameWidth *
// frameHeight * 4 bytes.
void ScaleToCoverRgba(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* frame, int frameWidth,
                      int frameHeight);

}  // namespace engine
