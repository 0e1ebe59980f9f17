#pragma once
// glTF 2.0 import (.gltf with its linked files, or .glb) into scene objects.
//
//   auto import = engine::GltfImporter::ImportAsync(path);
//   co_await engine::WaitFor(import);
//   if (import->ok()) { GameObject* model = import->root().get(); ... }
//
// The file is read, parsed and its images decoded on a worker thread; the objects are built on the
// main thread when the engine drains its main-thread queue, so an import completes only across
// frames. The model comes in converted to the engine's left-handed coordinates.
//
// What is built: a root object named after the file, with the default scene's nodes below it as
// objects with their local position, rotation and scale (siblings of the same name get a suffix, so
// that clip paths find each). A node's mesh becomes a Mesh (one sub-mesh per triangle primitive)
// drawn by a MeshRenderer, or by a SkinnedMeshRenderer when the mesh has a skin (bones, bind
// poses, four weights per vertex) or morph targets (blend shapes, weights 0..100).
//
// Materials use "Standard" ("Unlit/Texture", or "Unlit/Color" without a texture, for
// KHR_materials_unlit; "Sprites/Default" for alphaMode BLEND) with the base colour factor as
// "_Color" and the base colour texture as "_MainTex". alphaMode MASK draws opaque; doubleSided sets
// "_Cull" to 0 on shaders that declare it. Textures take the sampler's wrap mode (wrapS) and filter.
//
// Each animation becomes an AnimationClip that loops, with curves on the paths of its nodes
// relative to the root (localPosition, localRotation, localScale, blendShape.<name>); with legacy
// clips the root gets an Animation component holding them, the first as its default clip.
//
// Linked files (buffers and images) are resolved only inside the model's folder (see
// gltf_links.h). A missing buffer fails the import; a missing image leaves its textures out. Both
// are listed in missingFiles(). Draco-compressed meshes, other required extensions the importer
// does not know, and corrupt files fail with a message.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/gltf/gltf_error.h"

namespace engine {

namespace gltf {
struct ImportJob;
}

struct GltfImportOptions {
    // Clips are marked legacy and the root gets an Animation component that holds them.
    bool legacyClips = true;
    // Frame weight of imported morph targets: renderer weights are glTF weights times it.
    float morphFrameWeight = 100;
    // The model file plus its linked buffers may hold at most this many bytes (0: no limit),
    // checked by their sizes before they are read.
    uint64_t maxTotalBytes = 0;
};

// The files a model links to, read from its document alone.
struct GltfScan {
    std::vector<std::string> uris;  // buffers[].uri then images[].uri as written; data: uris left out
    size_t buffers = 0;             // how many of uris, from the front, are buffers
    GltfImportError error = GltfImportError::None;
    std::string message;  // why it failed; empty on success
};

class GltfImport {
public:
    // True once the import has finished, whether it worked or not.
    bool isDone() const { return done_; }
    // Finished and the model was built.
    bool ok() const { return done_ && error_.empty(); }
    // Why it failed; empty while running and after success.
    const std::string& error() const { return error_; }
    GltfImportError errorKind() const { return errorKind_; }
    // Linked files the model names that were not found, as written in the file.
    const std::vector<std::string>& missingFiles() const { return missing_; }
    const std::filesystem::path& path() const { return path_; }

    // The built model; none before success (and once destroyed).
    const Ref<GameObject>& root() const { return root_; }
    // One clip per animation of the file, in file order.
    const std::vector<Ref<AnimationClip>>& clips() const { return clips_; }
    // Every asset the import made (textures, materials, meshes, clips). They belong to the caller,
    // who destroys them together with the model.
    const std::vector<Ref<Asset>>& assets() const { return assets_; }

private:
    friend class GltfImporter;
    friend struct gltf::ImportJob;
    explicit GltfImport(std::filesystem::path path) : path_(std::move(path)) {}

    std::filesystem::path path_;
    bool done_ = false;
    std::string error_;
    GltfImportError errorKind_ = GltfImportError::None;
    std::vector<std::string> missing_;
    Ref<GameObject> root_;
    std::vector<Ref<AnimationClip>> clips_;
    std::vector<Ref<Asset>> assets_;
};

class GltfImporter {
public:
    // Starts importing the .gltf or .glb file (recognised by its content). Call on the main thread.
    static std::shared_ptr<GltfImport> ImportAsync(const std::filesystem::path& path,
                                                   const GltfImportOptions& options = {});
    // Reads only the .gltf text or the GLB's JSON chunk, with the import's checks, and lists its
    // linked files; a uri the import would refuse fails the scan, a missing file does not.
    // Blocking; the document is bounded by options.maxTotalBytes.
    static GltfScan ScanLinkedFiles(const std::filesystem::path& path, const GltfImportOptions& options = {});
};

}  // namespace engine
