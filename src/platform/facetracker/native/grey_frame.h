#pragma once
// The tracker's copy of a frame: upright, top row first (the layout the detector works in).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::native_tracker {

struct GreyFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // top row first, tightly packed

    bool empty() const { return pixels.empty(); }
};

// Largest side accepted.
inline constexpr int kMaxFrameSide = 16384;

// Copies a bottom-row-first one-channel picture into `out` (its storage reused) and turns it clockwise
// (seen top row up) by quarterTurns * 90 degrees (0..3); 90 and 270 swap width and height.
void UprightFrame(const uint8_t* bottomFirst, int width, int height, int quarterTurns, GreyFrame& out);

}  // namespace platform::native_tracker
