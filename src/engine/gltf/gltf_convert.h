#pragma once
// Conversion of a loaded tinygltf model into ModelData, shared by the parser's parts.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/gltf/gltf_accessors.h"
#include "engine/gltf/gltf_model.h"
#include "engine/gltf/tinygltf_config.h"

namespace engine::gltf {

struct ConvertContext {
    ConvertContext(const tinygltf::Model& model, const nlohmann::json& document, ModelData& out,
                   std::vector<std::string>& warnings)
        : model(model), document(document), reader(model), out(out), warnings(warnings) {}

    const tinygltf::Model& model;
    const nlohmann::json& document;  // the same file as parsed JSON, for extras
    AccessorReader reader;
    ModelData& out;
    std::vector<std::string>& warnings;
    std::string error;
    // (glTF mesh, skin or -1) -> index into out.meshes
    std::map<std::pair<int, int>, int> meshes;

    bool Fail(const std::string& message) {
        if (error.empty()) error = message;
        return false;
    }
    // The reader's error when it has one, else the message.
    bool FailRead(const std::string& message) {
        return Fail(reader.error().empty() ? message : reader.error());
    }
};

// Blend shape names of a glTF mesh: its extras.targetNames when they fit, "Target<i>" otherwise.
std::vector<std::string> TargetNames(const ConvertContext& context, int mesh, size_t count);

// The model's vertices and triangles within the caps (engine::ContentLimits), from the declared
// counts before any mesh is made: every node drawing a mesh counts its vertices and triangles, for
// the draw buffers each renderer holds, and a blend shape counts as another copy of its mesh's
// vertices.
bool CheckModelSize(ConvertContext& context);

// The MeshData for a glTF mesh drawn with a skin (or -1), made on first use.
bool ConvertMesh(ConvertContext& context, int mesh, int skin, int& index);

// Every animation into out.clips (node indices refer to out.nodes, which must be filled).
bool ConvertAnimations(ConvertContext& context);

}  // namespace engine::gltf
