/*
 * Turns a tightly packed, bottom-row-first grey image into a top-row-first one, rotated clockwise
 * by quarterTurns (0 to 3), reusing the storage of out.
 */
#include "platform/facetracker/native/grey_frame.h"

#include <cstring>

namespace platform::native_tracker {

void UprightFrame(const uint8_t* bottomFirst, int width, int height, int quarterTurns, GreyFrame& out) {
    const bool swap = quarterTurns % 2 == 1;
    out.width = swap ? height : width;
    out.height = swap ? width : height;
    out.pixels.resize(static_cast<size_t>(width) * height);
    const size_t w = static_cast<size_t>(width);
    // Without rotation, whole rows can be copied in reverse order.
    if (quarterTurns == 0) {
        for (int row = 0; row < height; ++row)
            std::memcpy(&out.pixels[static_cast<size_t>(height - 1 - row) * w], bottomFirst + row * w, w);
        return;
    }
    // Each pixel is first placed at its top-first position (x, y), then rotated. With width 4,
    // height 3 and one turn, the output is 3 by 4, and the first source byte (x 0, y 2) lands at
    // dx 0, dy 0.
    for (int row = 0; row < height; ++row) {
        const uint8_t* src = bottomFirst + static_cast<size_t>(row) * w;
        const int y = height - 1 - row;  // top-first row of the source
        for (int x = 0; x < width; ++x) {
            int dx = x;
            int dy = y;
            switch (quarterTurns) {
                case 1:
                    dx = height - 1 - y;
                    dy = x;
                    break;
                case 2:
                    dx = width - 1 - x;
                    dy = height - 1 - y;
                    break;
                case 3:
                    dx = y;
                    dy = width - 1 - x;
                    break;
                default:
                    break;
            }
            out.pixels[static_cast<size_t>(dy) * out.width + dx] = src[x];
        }
    }
}

}  // namespace platform::native_tracker
