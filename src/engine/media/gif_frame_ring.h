#pragma once
// The last `capacity` frames of a recording: once full, each new frame takes the oldest one's
// storage, so a long recording keeps its last stretch without growing.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class GifFrameRing {
public:
    void Reset(size_t capacity, size_t frameBytes) {
        slots_.clear();
        slots_.shrink_to_fit();
        capacity_ = capacity;
        frameBytes_ = frameBytes;
        next_ = 0;
    }
    size_t capacity() const { return capacity_; }
    size_t size() const { return slots_.size(); }
    bool full() const { return capacity_ > 0 && slots_.size() == capacity_; }

    // Storage for the next frame (frameBytes long), taking the oldest frame's when full.
    std::span<uint8_t> Push() {
        if (capacity_ == 0) return {};
        if (slots_.size() < capacity_) {
            slots_.emplace_back(frameBytes_);
            return slots_.back();
        }
        std::vector<uint8_t>& slot = slots_[next_];
        next_ = (next_ + 1) % capacity_;
        return slot;
    }

    // The frames, oldest first; the ring is left empty.
    std::vector<std::vector<uint8_t>> TakeInOrder() {
        std::vector<std::vector<uint8_t>> frames;
        frames.reserve(slots_.size());
        for (size_t i = 0; i < slots_.size(); ++i) frames.push_back(std::move(slots_[(next_ + i) % slots_.size()]));
        slots_.clear();
        next_ = 0;
        return frames;
    }

private:
    std::vector<std::vector<uint8_t>> slots_;
    size_t capacity_ = 0;
    size_t frameBytes_ = 0;
    size_t next_ = 0;  // the oldest frame once full
};

}  // namespace engine
