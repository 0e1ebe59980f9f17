#pragma once
// Random identifiers for file and folder names.

#include <string>

namespace engine {

// A new random (version 4) GUID in its usual 36-character form: 32 lower-case hexadecimal digits
// grouped 8-4-4-4-12 with hyphens.
std::string NewGuid();

}  // namespace engine
