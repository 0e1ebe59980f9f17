#pragma once
// Checks a mask package's description: every field's type and range, every file it names (inside the
// package, of the right kind), effect targets; throws a Refusal naming the object and field.

#include <filesystem>

#include "engine/data/json.h"
#include "facetracking/masks/package/mask_package_description.h"

namespace FaceTracker::package {

ObjectDescription CheckDescription(const engine::json::Json& document, const std::filesystem::path& folder);

}  // namespace FaceTracker::package
