#include "engine/core/component_pool.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace engine::detail {
namespace {
// Under AddressSanitizer every component gets its own allocation, so a use after free is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGranule = 16;        // slot sizes are multiples of this, slots aligned to it
constexpr std::size_t kLargest = 1024;      // larger components go to the general heap
constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::size_t kClasses = kLargest / kGranule;

struct FreeSlot {
    FreeSlot* next;
};

// One size of slot: freed slots are reused first, newest first; otherwise the current block is cut
// further, in address order.
struct SizeClass {
    FreeSlot* freed = nullptr;
    char* next = nullptr;
    char* end = nullptr;
};

struct Pools {
    std::mutex mutex;
    SizeClass classes[kClasses];
    std::vector<std::unique_ptr<char[]>> blocks;  // kept for the process: slots are reused
};

Pools& ThePools() {
    static Pools* pools = new Pools;  // never destroyed: components may be freed during exit
    return *pools;
}

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }
}  // namespace

void* AllocateComponent(std::size_t size) {
    if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
    const std::size_t index = ClassOf(size);
    const std::size_t slot = (index + 1) * kGranule;
    Pools& pools = ThePools();
    std::lock_guard lock(pools.mutex);
    SizeClass& c = pools.classes[index];
    if (FreeSlot* reused = c.freed) {
        c.freed = reused->next;
        return reused;
    }
    if (static_cast<std::size_t>(c.end - c.next) < slot) {
        // operator new[] of char gives memory aligned for any fundamental type (16 on this target).
        pools.blocks.emplace_back(new char[kBlockBytes]);
        c.next = pools.blocks.back().get();
        c.end = c.next + kBlockBytes / slot * slot;
    }
    void* p = c.next;
    c.next += slot;
    return p;
}

void FreeComponent(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!kPooled || size == 0 || size > kLargest) {
        ::operator delete(p);
        return;
    }
    Pools& pools = ThePools();
    std::lock_guard lock(pools.mutex);
    SizeClass& c = pools.classes[ClassOf(size)];
    auto* slot = static_cast<FreeSlot*>(p);
    slot->next = c.freed;
    c.freed = slot;
}

}  // namespace engine::detail
