/*
 * Stores and validates mesh data, and derives bounds, normals, tangents and blend shape offsets
 * from it. Vertices come first: the attribute and triangle setters check their input against the
 * current vertex count, and SetVertices in turn checks the stored triangles before it resizes the
 * other arrays. Because those checks run on the way in, the Recalculate methods index the arrays
 * without testing again. Failed setters log an error and return false.
 */
#include "engine/gfx/mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

// The getters return references, so an index or channel out of range needs a lasting empty vector
// to refer to.
const std::vector<int> kNoTriangles;
const std::vector<Vector2> kNoUVs;

// An empty array means the attribute is absent, and it stays absent; only one in use is padded or
// cut to the new count.
template <class T>
void ResizeTo(std::vector<T>& values, size_t count, const T& fill) {
    if (!values.empty()) values.resize(count, fill);
}

std::string CountMessage(const std::string& what, size_t got, size_t want) {
    return what + " has " + std::to_string(got) + " entries but the mesh has " + std::to_string(want) +
           " vertices";
}

}  // namespace

Mesh::Mesh(std::string name) : Asset(std::move(name)) {}

Mesh::Mesh(const Mesh& other)
    : Asset(other),
      vertices_(other.vertices_),
      normals_(other.normals_),
      tangents_(other.tangents_),
      colors_(other.colors_),
      subMeshes_(other.subMeshes_),
      bounds_(other.bounds_),
      blendShapes_(other.blendShapes_),
      bindposes_(other.bindposes_),
      boneWeights_(other.boneWeights_) {
    for (int i = 0; i < 4; ++i) uvs_[i] = other.uvs_[i];
}

const std::vector<Vector2>& Mesh::GetUVs(int channel) const {
    return channel >= 0 && channel < 4 ? uvs_[channel] : kNoUVs;
}

// Common path of the per-vertex setters. An empty array is accepted at any vertex count and
// removes the attribute.
template <class T>
bool Mesh::SetAttribute(std::vector<T>& slot, std::vector<T>&& values, const char* what) {
    if (!values.empty() && values.size() != vertices_.size()) {
        Log::Error("Mesh '" + name() + "': " + CountMessage(what, values.size(), vertices_.size()));
        return false;
    }
    slot = std::move(values);
    return true;
}

// The triangle check runs before anything is resized, so a refusal leaves the mesh whole. Going
// from 4 to 3 vertices fails if a triangle uses index 3; to replace a mesh with a smaller one,
// clear the triangles first.
bool Mesh::SetVertices(std::vector<Vector3> vertices) {
    // The triangles were valid for the old count, so only fewer vertices can break them.
    if (vertices.size() < vertices_.size())
        for (const auto& list : subMeshes_)
            for (int index : list)
                if (index >= static_cast<int>(vertices.size())) {
                    Log::Error("Mesh '" + name() + "': the new vertex array has " +
                               std::to_string(vertices.size()) +
                               " vertices but the triangles refer to vertex " + std::to_string(index));
                    return false;
                }
    size_t n = vertices.size();
    // Compares with the old count, so vertices_ must not be replaced until the resizing is done.
    // With an equal count the other attributes keep their values, including normals that may no
    // longer fit the new positions.
    if (n != vertices_.size()) {
        ResizeTo(normals_, n, Vector3());
        ResizeTo(tangents_, n, Vector4());
        ResizeTo(colors_, n, Color::white);
        for (auto& uv : uvs_) ResizeTo(uv, n, Vector2());
        ResizeTo(boneWeights_, n, BoneWeight{});
        for (auto& shape : blendShapes_)
            for (auto& frame : shape.frames) {
                ResizeTo(frame.deltaVertices, n, Vector3());
                ResizeTo(frame.deltaNormals, n, Vector3());
                ResizeTo(frame.deltaTangents, n, Vector4());
            }
    }
    vertices_ = std::move(vertices);
    RecalculateBounds();
    return true;
}

bool Mesh::SetNormals(std::vector<Vector3> normals) {
    return SetAttribute(normals_, std::move(normals), "normals");
}
bool Mesh::SetTangents(std::vector<Vector4> tangents) {
    return SetAttribute(tangents_, std::move(tangents), "tangents");
}
bool Mesh::SetColors(std::vector<Color> colors) { return SetAttribute(colors_, std::move(colors), "colors"); }

bool Mesh::SetUVs(int channel, std::vector<Vector2> uv) {
    if (channel < 0 || channel >= 4) {
        Log::Error("Mesh: uv channel " + std::to_string(channel) + " does not exist (0..3)");
        return false;
    }
    return SetAttribute(uvs_[channel], std::move(uv), "uv");
}

bool Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
    return SetAttribute(boneWeights_, std::move(weights), "boneWeights");
}

// A negative count is treated as 0. With no sub-mesh left, the indexed SetTriangles refuses every
// index until the count grows again.
void Mesh::SetSubMeshCount(int count) { subMeshes_.resize(static_cast<size_t>(std::max(0, count))); }

const std::vector<int>& Mesh::GetTriangles(int submesh) const {
    return submesh >= 0 && submesh < subMeshCount() ? subMeshes_[submesh] : kNoTriangles;
}

// The sub-meshes index the same vertex array, so the lists can be joined without shifting any
// index.
std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& list : subMeshes_) all.insert(all.end(), list.begin(), list.end());
    return all;
}

// Moves the old sub-meshes aside and validates through the indexed overload on a fresh single one.
// If that fails, the swap puts the old lists back, so the caller loses nothing.
bool Mesh::SetTriangles(std::vector<int> triangles) {
    std::vector<std::vector<int>> saved;
    saved.swap(subMeshes_);
    subMeshes_.resize(1);
    if (!SetTriangles(std::move(triangles), 0)) {
        subMeshes_.swap(saved);
        return false;
    }
    return true;
}

bool Mesh::SetTriangles(std::vector<int> triangles, int submesh, bool calculateBounds) {
    if (submesh < 0 || submesh >= subMeshCount()) {
        Log::Error("Mesh '" + name() + "': sub-mesh " + std::to_string(submesh) + " does not exist (count " +
                   std::to_string(subMeshCount()) + ")");
        return false;
    }
    if (triangles.size() % 3 != 0) {
        Log::Error("Mesh '" + name() + "': " + std::to_string(triangles.size()) +
                   " triangle indices is not a multiple of 3");
        return false;
    }
    // RecalculateNormals and RecalculateTangents use stored indices directly, so an index outside
    // the vertex array must not get past this loop.
    for (int index : triangles)
        if (index < 0 || index >= vertexCount()) {
            Log::Error("Mesh '" + name() + "': triangle index " + std::to_string(index) + " is outside 0.." +
                       std::to_string(vertexCount() - 1));
            return false;
        }
    subMeshes_[submesh] = std::move(triangles);
    if (calculateBounds) RecalculateBounds();
    return true;
}

// Covers every vertex, whether or not a triangle uses it; a mesh without vertices gets a default
// Bounds.
void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const auto& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sums(vertices_.size());
    for (const auto& list : subMeshes_)
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            int a = list[i], b = list[i + 1], c = list[i + 2];
            // Unnormalised: its length is twice the triangle's area.
            Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            // Adding the unnormalised normals gives the weighting by area: a triangle three times
            // as large as its neighbour pulls the shared vertex three times as hard.
            sums[a] += n, sums[b] += n, sums[c] += n;
        }
    for (auto& n : sums) n = n.normalized();
    normals_ = std::move(sums);
}

// Sums each triangle's uv directions at its corners, then makes the tangent of each vertex
// perpendicular to its normal and records the handedness in w. Without a first uv channel it warns
// and fills in a constant tangent.
void Mesh::RecalculateTangents() {
    size_t n = vertices_.size();
    const auto& uv = uvs_[0];
    if (uv.size() != n || n == 0) {
        Log::Warning("Mesh '" + name() + "': RecalculateTangents needs uv coordinates");
        tangents_.assign(n, Vector4(1, 0, 0, 1));
        return;
    }
    // Missing normals are computed and stay stored on the mesh; existing ones are used as they
    // are.
    if (normals_.size() != n) RecalculateNormals();
    std::vector<Vector3> tan(n), bitan(n);
    for (const auto& list : subMeshes_)
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            int a = list[i], b = list[i + 1], c = list[i + 2];
            Vector3 e1 = vertices_[b] - vertices_[a], e2 = vertices_[c] - vertices_[a];
            Vector2 d1 = uv[b] - uv[a], d2 = uv[c] - uv[a];
            float det = d1.x * d2.y - d2.x * d1.y;
            // det is twice the signed area of the triangle in uv space. Near zero the uvs are
            // collapsed and give no direction, and the division below would blow up.
            if (std::fabs(det) < 1e-12f) continue;
            float r = 1.0f / det;
            // Solves e1 = t * d1.x + s * d1.y and e2 = t * d2.x + s * d2.y for the directions in
            // which u and v grow. With d1 = (1, 0) and d2 = (0, 1), det is 1, t is e1 and s is e2.
            Vector3 t = (e1 * d2.y - e2 * d1.y) * r;
            Vector3 s = (e2 * d1.x - e1 * d2.x) * r;
            for (int k : {a, b, c}) tan[k] += t, bitan[k] += s;
        }
    tangents_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector3& nrm = normals_[i];
        // Takes out the part of the summed direction that runs along the normal, leaving a tangent
        // in the surface.
        Vector3 t = (tan[i] - nrm * Vector3::Dot(nrm, tan[i])).normalized();
        if (t == Vector3::zero) {
            // No usable uv gradient: any direction perpendicular to the normal.
            t = Vector3::Cross(nrm, std::fabs(nrm.x) < 0.9f ? Vector3::right : Vector3::up).normalized();
        }
        // Compares the bitangent rebuilt from normal and tangent with the one the uvs gave;
        // opposite directions mean mirrored uvs.
        float w = Vector3::Dot(Vector3::Cross(nrm, t), bitan[i]) < 0.0f ? -1.0f : 1.0f;
        tangents_[i] = Vector4(t.x, t.y, t.z, w);
    }
}

int Mesh::GetBlendShapeIndex(std::string_view name) const {
    for (size_t i = 0; i < blendShapes_.size(); ++i)
        if (blendShapes_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string Mesh::GetBlendShapeName(int index) const {
    return index >= 0 && index < blendShapeCount() ? blendShapes_[index].name : std::string();
}

// Gives 0 for a shape out of range, so GetBlendShapeFrameWeight needs only its frame test to
// reject a bad shape as well.
int Mesh::GetBlendShapeFrameCount(int shape) const {
    return shape >= 0 && shape < blendShapeCount() ? static_cast<int>(blendShapes_[shape].frames.size()) : 0;
}

float Mesh::GetBlendShapeFrameWeight(int shape, int frame) const {
    if (frame < 0 || frame >= GetBlendShapeFrameCount(shape)) return 0;
    return blendShapes_[shape].frames[frame].weight;
}

// Checks everything before it touches blendShapes_, so a refused frame does not leave an empty
// shape behind. Frames of a shape must arrive in rising order of weight.
bool Mesh::AddBlendShapeFrame(const std::string& name, float weight, std::vector<Vector3> deltaVertices,
                              std::vector<Vector3> deltaNormals, std::vector<Vector4> deltaTangents) {
    size_t n = vertices_.size();
    // Returns true when the length is bad, after logging it; optional arrays may also be empty.
    auto wrong = [&](const char* what, size_t got, bool optional) {
        if ((optional && got == 0) || got == n) return false;
        Log::Error("Mesh '" + this->name() + "': blend shape '" + name + "' " + CountMessage(what, got, n));
        return true;
    };
    if (wrong("deltaVertices", deltaVertices.size(), false) ||
        wrong("deltaNormals", deltaNormals.size(), true) ||
        wrong("deltaTangents", deltaTangents.size(), true))
        return false;
    int index = GetBlendShapeIndex(name);
    // back() is valid because a shape is created only together with its first frame. Strictly
    // rising weights also keep the divisor between two frames in ApplyBlendShape above zero.
    if (index >= 0 && blendShapes_[index].frames.back().weight >= weight) {
        Log::Error("Mesh '" + this->name() + "': blend shape '" + name + "' frame weight " +
                   std::to_string(weight) + " must be above the previous frame's");
        return false;
    }
    // Written as a negated comparison so that NaN is refused too. ApplyBlendShape divides by the
    // first frame's weight, so zero cannot be allowed.
    if (!(weight > 0.0f)) {
        Log::Error("Mesh '" + this->name() + "': blend shape '" + name + "' frame weight must be positive");
        return false;
    }
    if (index < 0) {
        blendShapes_.push_back({name, {}});
        index = blendShapeCount() - 1;
    }
    blendShapes_[index].frames.push_back(
        {weight, std::move(deltaVertices), std::move(deltaNormals), std::move(deltaTangents)});
    return true;
}

// Adds to the arrays and does not overwrite them, so several shapes can be applied in turn to one
// copy of the base data. Each array that is not null must hold vertexCount entries.
void Mesh::ApplyBlendShape(int shape, float weight, Vector3* positions, Vector3* normals,
                           Vector4* tangents) const {
    if (shape < 0 || shape >= blendShapeCount() || weight == 0.0f) return;
    const auto& frames = blendShapes_[shape].frames;
    // Below the first frame its deltas scale from zero; between frames they blend; past the last
    // frame the last one scales on.
    const BlendShapeFrame* from = nullptr;
    const BlendShapeFrame* to = &frames[0];
    // Covers weights up to the first frame: with that frame at 50, a weight of 25 gives t = 0.5. A
    // negative weight gives a negative t and pushes the vertices the opposite way.
    float t = weight / frames[0].weight;
    // Moves on while the weight lies above the previous frame, ending with the pair around it. For
    // frames at 50 and 100, a weight of 75 gives t = 0.5, half of each.
    for (size_t k = 1; k < frames.size() && weight > frames[k - 1].weight; ++k) {
        from = &frames[k - 1];
        to = &frames[k];
        t = (weight - from->weight) / (to->weight - from->weight);
    }
    // Past the end the earlier frame is dropped and the last one scaled alone: 150 on a last frame
    // of 100 gives 1.5 times its deltas. With a single frame from is null, and the first t is
    // already that ratio.
    if (from && weight > frames.back().weight) {
        from = nullptr;
        to = &frames.back();
        t = weight / to->weight;
    }
    float s = from ? 1.0f - t : 0.0f;
    size_t n = vertices_.size();
    // An empty delta array counts as zeros, so a frame without normals or tangents adds nothing to
    // them, while the other frame of the pair still adds its share.
    auto mix = [&](auto* out, const auto& fromValues, const auto& toValues) {
        if (!out) return;
        if (!toValues.empty())
            for (size_t i = 0; i < n; ++i) out[i] += toValues[i] * t;
        if (from && !fromValues.empty())
            for (size_t i = 0; i < n; ++i) out[i] += fromValues[i] * s;
    };
    // Gives f something to refer to when there is no earlier frame; mix tests from before it reads
    // those values.
    static const BlendShapeFrame none;
    const BlendShapeFrame& f = from ? *from : none;
    mix(positions, f.deltaVertices, to->deltaVertices);
    mix(normals, f.deltaNormals, to->deltaNormals);
    mix(tangents, f.deltaTangents, to->deltaTangents);
}

// Leaves one empty sub-mesh, as in a new mesh, so SetTriangles for sub-mesh 0 works straight
// afterwards. The name is kept.
void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    colors_.clear();
    for (auto& uv : uvs_) uv.clear();
    subMeshes_.assign(1, {});
    bounds_ = Bounds();
    blendShapes_.clear();
    bindposes_.clear();
    boneWeights_.clear();
}

void Mesh::GetBlendShapeFrameVertices(int shape, int frame, std::vector<Vector3>& deltaVertices,
                                      std::vector<Vector3>& deltaNormals,
                                      std::vector<Vector4>& deltaTangents) const {
    // Cleared before the index checks, so a bad shape or frame cannot leave the caller with deltas
    // from an earlier call.
    deltaVertices.clear();
    deltaNormals.clear();
    deltaTangents.clear();
    if (shape < 0 || shape >= blendShapeCount()) return;
    const auto& frames = blendShapes_[static_cast<size_t>(shape)].frames;
    if (frame < 0 || frame >= static_cast<int>(frames.size())) return;
    const auto& f = frames[static_cast<size_t>(frame)];
    deltaVertices = f.deltaVertices;
    deltaNormals = f.deltaNormals;
    deltaTangents = f.deltaTangents;
}

}  // namespace engine
