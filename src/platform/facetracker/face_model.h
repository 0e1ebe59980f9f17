#pragma once
// The face model: one parametric face mesh shared by the face-tracking library (which reports it per
// face slot), the mask templates and the mask builder's head.
//
// Head space follows the engine: left-handed, metres, X the face's own right, Y up, Z forward (the
// way the face looks, so the nose tip has the largest Z). The origin is the centre of the head, behind
// the face. The face is the front half of an ellipsoid about kFaceWidth wide, with a nose, brow
// ridge, eye sockets, lips and chin. The mouth is a slit: the lips' rows meet on the mouth line and the
// triangles between them are left out, so the jaw-open shape opens it.
//
// Vertices form a grid of kRows rows (row 0 at the chin) of kColumns columns (column 0 at the face's
// right); vertex index = row * kColumns + column. Texture coordinates are the grid's: u = column /
// (kColumns - 1) grows towards the face's left (left to right as someone facing it sees it), v = row /
// (kRows - 1) grows upwards (row 0 of a texture is its bottom row). Triangles wind clockwise seen from
// in front of the face, so Cross(b - a, c - a) points out of the face.
//
// No engine dependency: plain structs of floats and ints.

#include <array>
#include <vector>

namespace platform::facemodel {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Vec2 {
    float u = 0.0f;
    float v = 0.0f;
};

inline constexpr int kColumns = 19;
inline constexpr int kRows = 21;
inline constexpr int kVertexCount = kColumns * kRows;
// Cheek to cheek at eye level, metres.
inline constexpr float kFaceWidth = 0.16f;
// How far in front of the head's origin the widest outline of the face lies (the plane in which
// kFaceWidth is measured), metres.
inline constexpr float kOutlineDepth = 0.022f;

// Vertex indices of named points. Left and right are the face's own.
struct Landmarks {
    int noseTip = 0;
    int chin = 0;
    int leftEyeCentre = 0;
    int rightEyeCentre = 0;
    int mouthLeftCorner = 0;
    int mouthRightCorner = 0;
    int forehead = 0;
};

enum class BlendShape {
    JawOpen,          // lower lip, jaw and chin down and slightly back; the mouth slit opens
    LipStretchLeft,   // the left mouth corner out and up
    LipStretchRight,  // the right mouth corner out and up
};
inline constexpr int kBlendShapeCount = 3;

struct FaceModel {
    std::vector<Vec3> vertices;   // neutral face, kVertexCount entries
    std::vector<Vec2> texCoords;  // one per vertex, u and v in 0..1
    std::vector<int> triangles;   // three vertex indices per triangle
    Landmarks landmarks;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

// The model, built on first use (thread-safe) and never changed.
const FaceModel& Model();

// Per-vertex offsets of a blend shape at full weight (kVertexCount entries, metres, head space).
const std::vector<Vec3>& BlendShapeDeltas(BlendShape shape);

// The neutral vertices plus each shape's deltas times its weight (weights clamped to 0..1), indexed by
// BlendShape.
std::vector<Vec3> DeformedVertices(const std::array<float, kBlendShapeCount>& weights);

}  // namespace platform::facemodel
