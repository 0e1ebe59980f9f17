#include "engine/media/stream_copy.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::media {

void StreamCopy(std::span<uint8_t> to, std::span<const uint8_t> from) {
    const size_t n = std::min(to.size(), from.size());
    const uint8_t* in = from.data();
    uint8_t* out = to.data();
    size_t done = 0;
#if defined(__SSE2__)
    // Plain bytes up to the first 16-byte boundary of the destination, then 64 bytes a step.
    done = std::min(n, static_cast<size_t>(-reinterpret_cast<uintptr_t>(out) & 15));
    if (done) std::memcpy(out, in, done);
    for (; done + 64 <= n; done += 64) {
        const auto* s = reinterpret_cast<const __m128i*>(in + done);
        auto* d = reinterpret_cast<__m128i*>(out + done);
        __m128i a = _mm_loadu_si128(s), b = _mm_loadu_si128(s + 1);
        __m128i c = _mm_loadu_si128(s + 2), e = _mm_loadu_si128(s + 3);
        _mm_stream_si128(d, a);
        _mm_stream_si128(d + 1, b);
        _mm_stream_si128(d + 2, c);
        _mm_stream_si128(d + 3, e);
    }
    _mm_sfence();  // the streamed bytes are visible before the buffer is handed on
#endif
    if (n > done) std::memcpy(out + done, in + done, n - done);
}

}  // namespace engine::media
