#pragma once
// Checks a mask package's description: every field's type and range, every file it names (inside the
// package, of the right kind), effect targets; throws a Refusal naming the object and field.

#include <filesystem>
#include <optional>
#include <string>

#include "engine/data/json.h"
#include "facetracking/masks/package/mask_package_description.h"

namespace FaceTracker::package {

// A file the package names: relative, inside the folder (also after links) and present; nullopt with
// the reason otherwise.
std::optional<std::filesystem::path> ResolvePackageFile(const std::filesystem::path& folder,
                                                        const std::string& name, std::string& why);

ObjectDescription CheckDescription(const engine::json::Json& document, const std::filesystem::path& folder);

}  // namespace FaceTracker::package
