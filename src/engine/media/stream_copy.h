#pragma once
// Copies for frames that go from the main thread to an encoder thread. Internal to engine/media.

#include <cstdint>
#include <span>

namespace engine::media {

// Copies min(to.size(), from.size()) bytes with stores that bypass the cache where `to` is 16-byte
// aligned: the copying thread never reads the copy, and its own working set stays cached. The
// stores are visible to a thread the buffer is handed to afterwards.
void StreamCopy(std::span<uint8_t> to, std::span<const uint8_t> from);

}  // namespace engine::media
