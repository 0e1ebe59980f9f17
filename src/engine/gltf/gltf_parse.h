#pragma once
// The worker-thread half of an import: reads a .gltf or .glb file with its linked files, checks
// it, decodes the images it needs and converts everything into plain ModelData in the engine's
// conventions. Touches no engine object, so it may run on any thread.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gltf/gltf_error.h"
#include "engine/gltf/gltf_model.h"

namespace engine::gltf {

using engine::GltfImportError;

struct ParseResult {
    std::string error;  // empty on success
    GltfImportError kind = GltfImportError::None;
    std::vector<std::string> missing;
    std::vector<std::string> warnings;
    ModelData model;
};

// maxTotalBytes (0: no limit) bounds the model file plus its linked buffers, checked by size
// before they are read.
ParseResult ParseFile(const std::filesystem::path& path, const std::atomic<bool>& stopping,
                      uint64_t maxTotalBytes = 0);

struct ScanResult {
    std::vector<std::string> uris;  // buffers[].uri then images[].uri as written, data: left out
    size_t buffers = 0;
    GltfImportError kind = GltfImportError::None;
    std::string error;
};

// Reads only the document (the .gltf text or the GLB's JSON chunk) with the import's checks and
// lists the files it links to; a refused uri fails the scan, a missing file does not.
ScanResult ScanFile(const std::filesystem::path& path, uint64_t maxBytes = 0);

}  // namespace engine::gltf
