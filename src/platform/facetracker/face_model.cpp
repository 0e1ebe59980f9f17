#include "platform/facetracker/face_model.h"

#include <algorithm>
#include <cmath>

namespace platform::facemodel {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = kPi / 180.0f;

// Ellipsoid semi-axes (x, y, z) and the angular extent of the grid.
constexpr float kSemiX = 0.083f;
constexpr float kSemiY = 0.115f;
constexpr float kSemiZ = 0.085f;
constexpr float kMaxAzimuth = 75.0f * kDegrees;    // column 0 at +75 degrees (the face's right)
constexpr float kMaxElevation = 72.0f * kDegrees;  // row 0 at -72 degrees (the chin)

// Grid places of the features.
constexpr int kCentreColumn = kColumns / 2;
constexpr int kNoseRow = 9;
constexpr int kEyeRow = 12;
constexpr int kEyeColumnOffset = 3;
constexpr int kLowerLipRow = 6;  // the mouth line lies between this row and the next
constexpr int kUpperLipRow = 7;
constexpr int kMouthColumnOffset = 2;  // corners at the centre column +- this
constexpr int kForeheadRow = 18;

constexpr float kMouthY = -0.049f;
constexpr float kBrowY = 0.044f;
constexpr float kChinY = -0.095f;

float Gauss(float d, float sigma) { return std::exp(-(d / sigma) * (d / sigma)); }

float Azimuth(int column) {
    return kMaxAzimuth * (1.0f - 2.0f * static_cast<float>(column) / static_cast<float>(kColumns - 1));
}

float Elevation(int row) {
    return -kMaxElevation + 2.0f * kMaxElevation * static_cast<float>(row) / static_cast<float>(kRows - 1);
}

bool InMouth(int row, int column) {
    return (row == kLowerLipRow || row == kUpperLipRow) &&
           std::abs(column - kCentreColumn) <= kMouthColumnOffset;
}

// Point on the bare ellipsoid.
Vec3 Ellipsoid(float azimuth, float elevation) {
    return {kSemiX * std::cos(elevation) * std::sin(azimuth), kSemiY * std::sin(elevation),
            kSemiZ * std::cos(elevation) * std::cos(azimuth)};
}

// The features, added to the ellipsoid. noseTip and eyes are the bare positions of those vertices, so
// the bumps peak exactly on them.
Vec3 Shape(Vec3 p, Vec3 noseTip, Vec3 leftEye, Vec3 rightEye) {
    // Jaw narrows towards the chin.
    if (p.y < 0.0f) {
        float t = -p.y / kSemiY;
        p.x *= 1.0f - 0.15f * t * t;
    }
    float z = p.z;
    // Nose: a long ridge above the tip, a short underside below it.
    float dy = p.y - noseTip.y;
    z += 0.025f * Gauss(p.x - noseTip.x, 0.012f) * Gauss(dy, dy > 0.0f ? 0.03f : 0.01f);
    // Eye sockets.
    for (const Vec3& eye : {leftEye, rightEye})
        z -= 0.008f * Gauss(p.x - eye.x, 0.016f) * Gauss(p.y - eye.y, 0.012f);
    // Brow ridge.
    z += 0.006f * Gauss(p.y - kBrowY, 0.008f) * Gauss(std::abs(p.x) - 0.03f, 0.03f);
    // Lips and chin.
    z += 0.004f * Gauss(p.x, 0.025f) * Gauss(p.y - kMouthY, 0.01f);
    z += 0.008f * Gauss(p.x, 0.025f) * Gauss(p.y - kChinY, 0.015f);
    p.z = z;
    return p;
}

int Index(int row, int column) { return row * kColumns + column; }

bool SamePosition(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

struct Built {
    FaceModel model;
    std::array<std::vector<Vec3>, kBlendShapeCount> shapes;
};

std::vector<Vec3> JawOpenDeltas(const FaceModel& m) {
    std::vector<Vec3> deltas(m.vertices.size());
    float cornerX = std::abs(m.vertices[m.landmarks.mouthLeftCorner].x);
    for (int row = 0; row <= kLowerLipRow; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const Vec3& p = m.vertices[Index(row, column)];
            // The moving part widens below the mouth; the corners themselves stay put.
            float spread = cornerX * (1.0f + std::max(0.0f, kMouthY - p.y) / 0.03f);
            float w = std::max(0.0f, 1.0f - (p.x / spread) * (p.x / spread));
            deltas[Index(row, column)] = {0.0f, -0.022f * w, -0.008f * w};
        }
    }
    return deltas;
}

std::vector<Vec3> LipStretchDeltas(const FaceModel& m, int cornerIndex) {
    std::vector<Vec3> deltas(m.vertices.size());
    const Vec3 corner = m.vertices[cornerIndex];
    float outwards = corner.x < 0.0f ? -1.0f : 1.0f;
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const Vec3& p = m.vertices[i];
        float w = Gauss(p.x - corner.x, 0.012f) * Gauss(p.y - corner.y, 0.012f);
        deltas[i] = {0.007f * outwards * w, 0.004f * w, -0.003f * w};
    }
    return deltas;
}

Built Build() {
    Built b;
    FaceModel& m = b.model;
    Landmarks& l = m.landmarks;
    l.noseTip = Index(kNoseRow, kCentreColumn);
    l.chin = Index(0, kCentreColumn);
    // The face's left is -X, towards the higher columns.
    l.leftEyeCentre = Index(kEyeRow, kCentreColumn + kEyeColumnOffset);
    l.rightEyeCentre = Index(kEyeRow, kCentreColumn - kEyeColumnOffset);
    l.mouthLeftCorner = Index(kUpperLipRow, kCentreColumn + kMouthColumnOffset);
    l.mouthRightCorner = Index(kUpperLipRow, kCentreColumn - kMouthColumnOffset);
    l.forehead = Index(kForeheadRow, kCentreColumn);

    const Vec3 noseTip = Ellipsoid(Azimuth(kCentreColumn), Elevation(kNoseRow));
    const Vec3 leftEye = Ellipsoid(Azimuth(kCentreColumn + kEyeColumnOffset), Elevation(kEyeRow));
    const Vec3 rightEye = Ellipsoid(Azimuth(kCentreColumn - kEyeColumnOffset), Elevation(kEyeRow));
    const float mouthElevation = std::asin(kMouthY / kSemiY);

    m.vertices.reserve(kVertexCount);
    m.texCoords.reserve(kVertexCount);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // Both lip rows of the mouth sit on the mouth line: the slit is closed at rest.
            float elevation = InMouth(row, column) ? mouthElevation : Elevation(row);
            m.vertices.push_back(Shape(Ellipsoid(Azimuth(column), elevation), noseTip, leftEye, rightEye));
            m.texCoords.push_back(
                {static_cast<float>(column) / (kColumns - 1), static_cast<float>(row) / (kRows - 1)});
        }
    }

    // Two clockwise triangles per cell; those collapsed by the mouth line are left out.
    auto add = [&m](int a, int b, int c) {
        const auto& v = m.vertices;
        if (SamePosition(v[a], v[b]) || SamePosition(v[b], v[c]) || SamePosition(v[a], v[c])) return;
        m.triangles.insert(m.triangles.end(), {a, b, c});
    };
    for (int row = 0; row + 1 < kRows; ++row) {
        for (int column = 0; column + 1 < kColumns; ++column) {
            int bl = Index(row, column);
            int br = Index(row, column + 1);
            int tl = Index(row + 1, column);
            int tr = Index(row + 1, column + 1);
            add(tl, tr, br);
            add(tl, br, bl);
        }
    }

    b.shapes[static_cast<int>(BlendShape::JawOpen)] = JawOpenDeltas(m);
    b.shapes[static_cast<int>(BlendShape::LipStretchLeft)] = LipStretchDeltas(m, l.mouthLeftCorner);
    b.shapes[static_cast<int>(BlendShape::LipStretchRight)] = LipStretchDeltas(m, l.mouthRightCorner);
    return b;
}

const Built& Instance() {
    static const Built built = Build();
    return built;
}

}  // namespace

const FaceModel& Model() { return Instance().model; }

const std::vector<Vec3>& BlendShapeDeltas(BlendShape shape) {
    return Instance().shapes[static_cast<int>(shape)];
}

std::vector<Vec3> DeformedVertices(const std::array<float, kBlendShapeCount>& weights) {
    const Built& b = Instance();
    std::vector<Vec3> out = b.model.vertices;
    for (int s = 0; s < kBlendShapeCount; ++s) {
        float w = std::clamp(weights[s], 0.0f, 1.0f);
        if (w == 0.0f) continue;
        const std::vector<Vec3>& d = b.shapes[s];
        for (size_t i = 0; i < out.size(); ++i) {
            out[i].x += d[i].x * w;
            out[i].y += d[i].y * w;
            out[i].z += d[i].z * w;
        }
    }
    return out;
}

}  // namespace platform::facemodel
