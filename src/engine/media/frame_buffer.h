#pragma once
// Pixel buffers that carry frames from the main thread to an encoder thread. Internal to
// engine/media.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

namespace engine::media {

// A heap buffer of fixed size, aligned for streaming stores.
class FrameBuffer {
public:
    FrameBuffer() = default;
    explicit FrameBuffer(size_t bytes);

    uint8_t* data() { return bytes_.get(); }
    const uint8_t* data() const { return bytes_.get(); }
    size_t size() const { return size_; }
    explicit operator bool() const { return static_cast<bool>(bytes_); }

    // Copies `source` (of this buffer's size) in with stores that bypass the cache: the copying
    // thread never reads the buffer, and its own working set stays cached.
    void Fill(std::span<const uint8_t> source);

private:
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t[], Free> bytes_;
    size_t size_ = 0;
};

}  // namespace engine::media
