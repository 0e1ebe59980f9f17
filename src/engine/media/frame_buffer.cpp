/*
 * Allocates 64-byte-aligned pixel buffers and fills them, with streaming stores where SSE2 is
 * available and memcpy for the rest.
 */
#include "engine/media/frame_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::media {
namespace {
constexpr size_t kAlignment = 64;
}

FrameBuffer::FrameBuffer(size_t bytes) : size_(bytes) {
    // Rounded up to a multiple of the alignment: 100 bytes allocate 128, and 0 allocates 64. size_
    // keeps the requested count.
    const size_t rounded = (bytes + kAlignment - 1) / kAlignment * kAlignment;
    bytes_.reset(static_cast<uint8_t*>(std::aligned_alloc(kAlignment, rounded == 0 ? kAlignment : rounded)));
    if (!bytes_) throw std::bad_alloc();
}

void FrameBuffer::Fill(std::span<const uint8_t> source) {
    const size_t n = std::min(source.size(), size_);
    const uint8_t* from = source.data();
    uint8_t* to = bytes_.get();
    size_t done = 0;
#if defined(__SSE2__)
    // Streaming stores need a 16-byte-aligned destination, which kAlignment provides; the source
    // may be unaligned. Of 200 bytes, three rounds copy 192 and memcpy the last 8.
    for (; done + 64 <= n; done += 64) {
        const auto* in = reinterpret_cast<const __m128i*>(from + done);
        auto* out = reinterpret_cast<__m128i*>(to + done);
        __m128i a = _mm_loadu_si128(in), b = _mm_loadu_si128(in + 1);
        __m128i c = _mm_loadu_si128(in + 2), d = _mm_loadu_si128(in + 3);
        _mm_stream_si128(out, a);
        _mm_stream_si128(out + 1, b);
        _mm_stream_si128(out + 2, c);
        _mm_stream_si128(out + 3, d);
    }
    _mm_sfence();  // the streamed bytes are visible before the buffer is handed on
#endif
    std::memcpy(to + done, from + done, n - done);
}

}  // namespace engine::media
