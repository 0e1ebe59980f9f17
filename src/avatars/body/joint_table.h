#pragma once
// The joint table: a joint is known by its exact object name; its number is its entry in the
// orientation table (0..112). Numbers 91-100 and 103-110 name no joint.

#include <string_view>

namespace Velmorant::Avatars::JointIndices {

inline constexpr int Invalid = -1;
inline constexpr int kCount = 113;

// The joint number of an exact name, or Invalid.
int Of(std::string_view name);
// The name of a joint number; empty for a number without joint.
std::string_view NameOf(int number);

}  // namespace Velmorant::Avatars::JointIndices
