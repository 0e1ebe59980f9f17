#pragma once
// Working copies of read-only package files in the persistent data folder.

#include <filesystem>
#include <functional>
#include <string>

namespace Velmorant::Avatars {

// Copies `source` to `target` (atomically) when `target` is missing; when the copy does not pass
// `decodes` (one cut short by a crash, say), copies it once more. False with `error` set when no
// copy that decodes could be made.
bool EnsureWorkingCopy(const std::filesystem::path& target, const std::filesystem::path& source,
                       const std::function<bool(const std::filesystem::path&)>& decodes, std::string* error = nullptr);

}  // namespace Velmorant::Avatars
