#pragma once
// The worker-thread half of an import: reads a .gltf or .glb file with its linked files, checks
// it, decodes the images it needs and converts everything into plain ModelData in the engine's
// conventions. Touches no engine object, so it may run on any thread.

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gltf/gltf_model.h"

namespace engine::gltf {

struct ParseResult {
    std::string error;  // empty on success
    std::vector<std::string> missing;
    std::vector<std::string> warnings;
    ModelData model;
};

ParseResult ParseFile(const std::filesystem::path& path, const std::atomic<bool>& stopping);

}  // namespace engine::gltf
