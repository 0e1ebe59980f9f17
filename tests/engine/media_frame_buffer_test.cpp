/*
 * Checks the frame buffer's start address, which must be a multiple of 64, and that a fill brings
 * over exactly the bytes of its source.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "engine/media/frame_buffer.h"

using engine::media::FrameBuffer;

// Streamed in blocks with the rest copied plainly: every size and source alignment arrives whole.
TEST(FrameBufferTest, FillCopiesEveryByteWhateverTheSizeAndSourceAlignment) {
    std::vector<uint8_t> source(1000);
    // The values count up and wrap after 255, so neighbouring bytes differ and a copy shifted by a
    // few bytes fails the comparison.
    std::iota(source.begin(), source.end(), uint8_t{1});
    for (size_t size : {size_t{0}, size_t{1}, size_t{16}, size_t{63}, size_t{64}, size_t{65}, size_t{200}, size_t{640}}) {
        for (size_t offset : {size_t{0}, size_t{1}, size_t{7}}) {
            FrameBuffer buffer(size);
            ASSERT_TRUE(buffer);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.data()) % 64, 0u);
            buffer.Fill({source.data() + offset, size});
            EXPECT_EQ(std::vector<uint8_t>(buffer.data(), buffer.data() + size),
                      std::vector<uint8_t>(source.begin() + offset, source.begin() + offset + size))
                << "size " << size << " offset " << offset;
        }
    }
}
