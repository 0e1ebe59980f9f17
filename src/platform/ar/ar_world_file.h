#pragma once
// The AR world file: JSON describing an ARWorld. Every key is checked; an unknown key, a value of
// the wrong type or out of range, or a reference to an unknown plane refuses the whole file with
// a message naming the key ("planes[2].boundary[0]: ...").

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/ar/ar_world.h"

namespace platform::ar {

inline constexpr int kMaxWorldPlanes = 256;
inline constexpr int kMinBoundaryPoints = 3;
inline constexpr int kMaxBoundaryPoints = 64;
inline constexpr int kMaxWorldKeys = 10000;  // per list of timed keys
inline constexpr size_t kMaxWorldFileBytes = 8u << 20;
inline constexpr size_t kMaxWorldIdLength = 64;
inline constexpr int kMaxWorldBodies = 16;
inline constexpr int kMaxBodyJoints = 256;  // per body key
inline constexpr long long kMaxBodyId = 1LL << 53;

// False with the reason; `world` is left unchanged then.
bool ParseARWorld(std::string_view text, ARWorld& world, std::string* error);
bool LoadARWorld(const std::filesystem::path& file, ARWorld& world, std::string* error);

}  // namespace platform::ar
