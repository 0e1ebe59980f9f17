/*
 * Formats two draws from a random generator as GUID text; each thread seeds its own generator
 * once, so calls need no lock.
 */
#include "engine/core/guid.h"

#include <cstdint>
#include <cstdio>
#include <random>

namespace engine {

std::string NewGuid() {
    static thread_local std::mt19937_64 random{[] {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) ^ device();
    }()};
    const uint64_t a = random(), b = random();
    char text[37];
    // The masks fix the version digit at 4 and keep the variant digit within 8 to b.
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xffff), static_cast<unsigned>((a & 0x0fff) | 0x4000),
                  static_cast<unsigned>(((b >> 48) & 0x3fff) | 0x8000),
                  static_cast<unsigned long long>(b & 0xffffffffffffULL));
    return text;
}

}  // namespace engine
