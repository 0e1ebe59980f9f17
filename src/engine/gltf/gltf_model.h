#pragma once
// What the import's worker thread makes of a glTF file: plain values already in the engine's
// conventions, with no engine objects, so the main thread only has to create assets and objects.

#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/texture.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine::gltf {

struct TextureData {
    std::string name;
    int image = -1;  // index into ModelData::images
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;
};

struct ImageData {
    std::string name;
    DecodedImage decoded;  // ok only for images that a material uses and that were found
};

enum class AlphaMode { Opaque, Mask, Blend };

struct MaterialData {
    std::string name;
    Color baseColor = Color::white;
    int baseColorTexture = -1;  // index into ModelData::textures
    int normalTexture = -1;     // index into ModelData::textures
    float metallic = 1;         // metallicFactor
    float roughness = 1;        // roughnessFactor
    AlphaMode alphaMode = AlphaMode::Opaque;
    bool doubleSided = false;
    bool unlit = false;  // KHR_materials_unlit
};

struct BlendShapeData {
    std::string name;
    std::vector<Vector3> deltaVertices;
    std::vector<Vector3> deltaNormals;   // empty when no target has normals
    std::vector<Vector4> deltaTangents;  // empty when no target has tangents
};

// One glTF mesh as drawn with one skin (or none): its primitives are the sub-meshes.
struct MeshData {
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector4> tangents;
    std::vector<Vector2> uv0, uv1;
    std::vector<Color> colors;
    std::vector<BoneWeight> boneWeights;
    std::vector<Matrix4x4> bindposes;
    std::vector<std::vector<int>> subMeshes;  // triangle lists, engine winding
    std::vector<int> materials;               // per sub-mesh, index into ModelData::materials or -1
    std::vector<BlendShapeData> blendShapes;
    std::vector<float> defaultWeights;  // glTF mesh weights, 0..1
};

struct NodeData {
    std::string name;
    Vector3 position;
    Quaternion rotation = Quaternion::identity;
    Vector3 scale{1, 1, 1};
    std::vector<int> children;
    int mesh = -1;               // index into ModelData::meshes
    int skin = -1;               // index into ModelData::skins
    std::vector<float> weights;  // the node's own morph weights (0..1), overriding the mesh's
};

struct SkinData {
    std::vector<int> joints;  // node indices, one per bind pose
    int skeleton = -1;
};

struct CurveData {
    int node = -1;
    std::string property;  // as AnimationClip::SetCurve names it
    AnimationCurve curve;
};

struct ClipData {
    std::string name;
    std::vector<CurveData> curves;
};

struct ModelData {
    std::vector<NodeData> nodes;
    std::vector<int> roots;  // the default scene's nodes
    std::vector<MeshData> meshes;
    std::vector<MaterialData> materials;
    std::vector<TextureData> textures;
    std::vector<ImageData> images;
    std::vector<SkinData> skins;
    std::vector<ClipData> clips;
};

}  // namespace engine::gltf
