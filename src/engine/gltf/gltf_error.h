#pragma once
// Why a glTF import or linked-file scan failed, for callers that act on the kind, not the text.

namespace engine {

enum class GltfImportError {
    None,
    Draco,                 // the model needs KHR_draco_mesh_compression
    UnsupportedExtension,  // another required extension, or a glTF version other than 2.x
    MissingBuffer,         // a linked buffer file is not there
    Refused,               // a linked path or a size the importer will not accept
    Corrupt,               // not a well-formed glTF/GLB
    Unreadable,            // the file cannot be read
};

}  // namespace engine
