/*
 * Checks a block-wise memory copy for sizes around the 64-byte mark and for shifted source and
 * target addresses, comparing the copied bytes and the untouched bytes on both sides.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "engine/media/stream_copy.h"

using engine::media::StreamCopy;

// Streamed in blocks with the ends copied plainly: every size and alignment of either side arrives
// whole, and nothing past the shorter side is written.
TEST(StreamCopyTest, CopiesEveryByteWhateverTheSizeAndAlignment) {
    // Byte i holds (i + 1) modulo 256. The furthest read offered below is 7 + 640 + 5 = 652 bytes,
    // well inside the 1000.
    std::vector<uint8_t> source(1000);
    std::iota(source.begin(), source.end(), uint8_t{1});
    for (size_t size : {size_t{0}, size_t{1}, size_t{16}, size_t{63}, size_t{64}, size_t{65}, size_t{200}, size_t{640}}) {
        for (size_t from : {size_t{0}, size_t{1}, size_t{7}}) {
            for (size_t to : {size_t{0}, size_t{3}, size_t{16}}) {
                // Zeroed guard bytes lie around the target: `to` in front and 8 behind. The source
                // is 5 bytes longer, so a copy that ignored the target's length would overwrite
                // the guard.
                std::vector<uint8_t> buffer(size + to + 8, 0);
                StreamCopy({buffer.data() + to, size}, {source.data() + from, size + 5});
                EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + static_cast<ptrdiff_t>(to),
                                               buffer.begin() + static_cast<ptrdiff_t>(to + size)),
                          std::vector<uint8_t>(source.begin() + static_cast<ptrdiff_t>(from),
                                               source.begin() + static_cast<ptrdiff_t>(from + size)))
                    << "size " << size << " from +" << from << " to +" << to;
                EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(to)),
                          std::vector<uint8_t>(to, 0));
                EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + static_cast<ptrdiff_t>(to + size), buffer.end()),
                          std::vector<uint8_t>(8, 0));
            }
        }
    }
}
