#pragma once
// A triangle mesh in CPU memory: per-vertex attributes, sub-meshes (triangle lists), blend shapes
// and skinning data.
//
// Winding: the engine is left-handed, and a triangle whose vertices run clockwise as seen from the
// camera faces the camera. RecalculateNormals follows the same rule: the normal of (a, b, c) is
// Cross(b - a, c - a).
//
// Per-vertex arrays are either empty or exactly vertexCount long. Setting one of another length
// logs an error and changes nothing; setting vertices of a new count resizes the others (new
// entries are zero, white for colours).

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"

namespace engine {

// Up to four bones per vertex; weights are expected to sum to 1.
struct BoneWeight {
    float weight0 = 0, weight1 = 0, weight2 = 0, weight3 = 0;
    int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;

    friend bool operator==(const BoneWeight&, const BoneWeight&) = default;
};

class Mesh : public Asset {
public:
    explicit Mesh(std::string name = {});
    // A new mesh with the same contents.
    Mesh(const Mesh& other);

    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector4>& tangents() const { return tangents_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<Vector2>& uv() const { return uvs_[0]; }
    const std::vector<Vector2>& uv2() const { return uvs_[1]; }
    const std::vector<Vector2>& uv3() const { return uvs_[2]; }
    const std::vector<Vector2>& uv4() const { return uvs_[3]; }
    // Channel 0..3 (uv, uv2, uv3, uv4); empty for another channel.
    const std::vector<Vector2>& GetUVs(int channel) const;

    // False (with an error logged, nothing changed) when a triangle refers past the new count.
    bool SetVertices(std::vector<Vector3> vertices);
    bool SetNormals(std::vector<Vector3> normals);
    bool SetTangents(std::vector<Vector4> tangents);
    bool SetColors(std::vector<Color> colors);
    bool SetUV(std::vector<Vector2> uv) { return SetUVs(0, std::move(uv)); }
    bool SetUV2(std::vector<Vector2> uv) { return SetUVs(1, std::move(uv)); }
    bool SetUV3(std::vector<Vector2> uv) { return SetUVs(2, std::move(uv)); }
    bool SetUV4(std::vector<Vector2> uv) { return SetUVs(3, std::move(uv)); }
    bool SetUVs(int channel, std::vector<Vector2> uv);

    // Sub-meshes. A new mesh has one, empty. Growing adds empty ones; shrinking drops the last.
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    // Triangle indices of one sub-mesh (empty for an index out of range).
    const std::vector<int>& GetTriangles(int submesh) const;
    // Every sub-mesh's triangles, one after the other.
    std::vector<int> triangles() const;
    // Replaces everything with a single sub-mesh.
    bool SetTriangles(std::vector<int> triangles);
    // False (error logged, nothing changed) when the count is not a multiple of 3, an index is
    // outside 0..vertexCount-1 or the sub-mesh does not exist. Recalculates the bounds.
    bool SetTriangles(std::vector<int> triangles, int submesh, bool calculateBounds = true);

    // Axis-aligned box around the vertices, in mesh space.
    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& bounds) { bounds_ = bounds; }
    void RecalculateBounds();
    // Area-weighted average of the face normals around each vertex (vertices are not welded).
    void RecalculateNormals();
    // Tangents from positions, normals and uv; w is -1 where the uv space is mirrored
    // (bitangent = Cross(normal, tangent.xyz) * w).
    void RecalculateTangents();

    // Blend shapes: named targets with one or more frames, each at a weight (0..100), holding
    // per-vertex deltas. Delta normals and tangents may be empty.
    int blendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
    // -1 when there is no shape of that name.
    int GetBlendShapeIndex(std::string_view name) const;
    // Empty for an index out of range.
    std::string GetBlendShapeName(int index) const;
    int GetBlendShapeFrameCount(int shape) const;
    float GetBlendShapeFrameWeight(int shape, int frame) const;
    // Copies one frame's deltas (empty arrays for an index out of range).
    void GetBlendShapeFrameVertices(int shape, int frame, std::vector<Vector3>& deltaVertices,
                                    std::vector<Vector3>& deltaNormals,
                                    std::vector<Vector4>& deltaTangents) const;
    // Adds a frame to the named shape, creating it when new. False (error logged) when an array has
    // the wrong length or the weight is not above the shape's last frame weight.
    bool AddBlendShapeFrame(const std::string& name, float weight, std::vector<Vector3> deltaVertices,
                            std::vector<Vector3> deltaNormals = {}, std::vector<Vector4> deltaTangents = {});
    void ClearBlendShapes() { blendShapes_.clear(); }
    // Adds the deltas of one shape at weight (0..100) to the arrays (normals/tangents may be null).
    void ApplyBlendShape(int shape, float weight, Vector3* positions, Vector3* normals,
                         Vector4* tangents) const;

    // Skinning: one bind pose (the inverse of the bone's matrix at bind time, relative to the
    // mesh) per bone, and per-vertex weights.
    const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }
    void SetBindposes(std::vector<Matrix4x4> bindposes) { bindposes_ = std::move(bindposes); }
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    bool SetBoneWeights(std::vector<BoneWeight> weights);

    // Removes every vertex, triangle, blend shape and skinning entry.
    void Clear();
    // Kept for callers; the storage is the same either way.
    void MarkDynamic() {}

private:
    struct BlendShapeFrame {
        float weight = 100;
        std::vector<Vector3> deltaVertices;
        std::vector<Vector3> deltaNormals;
        std::vector<Vector4> deltaTangents;
    };
    struct BlendShape {
        std::string name;
        std::vector<BlendShapeFrame> frames;
    };

    template <class T>
    bool SetAttribute(std::vector<T>& slot, std::vector<T>&& values, const char* what);

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<Color> colors_;
    std::vector<Vector2> uvs_[4];
    std::vector<std::vector<int>> subMeshes_{1};
    Bounds bounds_;
    std::vector<BlendShape> blendShapes_;
    std::vector<Matrix4x4> bindposes_;
    std::vector<BoneWeight> boneWeights_;
};

}  // namespace engine
