#pragma once
// Stored heads come without the blendshapes that face animations and morphs drive: their meshes
// are baked in their current shape, and the offsets of ".vlbs" files (the package's
// HeadModelOffsets) are added to the baked meshes as new blendshapes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "avatars/formats/blendshape_offsets.h"

namespace engine {
class Mesh;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

namespace Velmorant::Avatars::BlendshapeTools {

enum class BSType { animation = 0, morph = 1 };

// HeadModelOffsets/<name>.vlbs of the streaming assets, through its working copy <name>.vlbs in
// the persistent data folder (copied when missing, and once more when the copy does not
// decode). Logs "<name> Loaded in: <ms>". None, logged, for a name that is not plain (letters,
// digits, '-', '_'), a file the package lacks or one that does not decode.
std::optional<AnimationBlendshapes> LoadBS(BSType type, const std::string& name);

// Every skinned mesh of `head` and its active descendants, depth first, baked once for each head
// part its lower-case name names; the new meshes, owned by the caller.
std::vector<engine::Mesh*> BakeSkinnedMeshes(engine::Transform& head);
// Bakes the renderer's current shape (bones and weights, its scale kept in the vertices) into a
// new mesh rebound to its bones where they are now, and draws that instead (at local scale 1).
// Logs "<renderer> prcessed in: <ms>".
engine::Mesh& BakeSkinnedMesh(engine::SkinnedMeshRenderer& renderer);

// Adds the offsets as blendshapes at weight 0 (one frame at 100): the face group on meshes named
// like "baseface", the mouth group on "mouth", the eyelash group on "eyelash"; names the mesh
// already has and records whose vertex count is not the mesh's are skipped.
void ApplyBS(engine::Transform& head, const AnimationBlendshapes& offsets);

// Morphs/<id> in the persistent data folder, created on first use.
std::filesystem::path GetMorphsPath(int64_t morphId);
// The file name (without extension) of the first ".vlbs" in the morph's folder, by name; none
// when there is none or its name is not plain.
std::optional<std::string> GetMorphBaseName(int64_t morphId);

// Authoring. The frame-0 offsets of every blendshape whose lower-case name contains `baseName`,
// on every head part of `head` (times the part's local scale x when that is not 1), each part's
// list becoming the group of every part its name names.
AnimationBlendshapes CollectOffsets(engine::Transform& head, const std::string& baseName);
// CollectOffsets written to <folder>/<saveName>.vlbs.
bool Exporter(engine::Transform& head, const std::string& saveName, const std::string& baseName,
              const std::filesystem::path& folder, std::string* error = nullptr);
// `animation`: Exporter(head, saveName, "arkit"). `morph`: one file per base name (a shape's name
// before its last '_') of the first "baseface" mesh's shapes, in shape order; a shape name without
// '_' fails the export.
bool ExportBSs(engine::Transform& head, BSType type, const std::string& saveName, const std::filesystem::path& folder,
               std::string* error = nullptr);

// Letters, digits, '-' and '_' only, not empty.
bool IsPlainName(const std::string& name);

}  // namespace Velmorant::Avatars::BlendshapeTools
