// The shared face model: sizes, texture coordinates, topology, landmarks and blend shapes.

#include "platform/facetracker/face_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace platform::facemodel {
namespace {

Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Compares exactly, with no tolerance, so it suits vertices that should coincide or stay
// untouched, not ones that are merely close.
bool Same(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

TEST(FaceModel, SizesCoordinatesAndTopology) {
    const FaceModel& m = Model();
    EXPECT_GE(m.vertexCount(), 304);
    EXPECT_LE(m.vertexCount(), 512);
    EXPECT_LE(m.triangleCount(), 2048);
    // The two arrays run in parallel: a vertex index also selects its texture coordinate.
    ASSERT_EQ(m.texCoords.size(), m.vertices.size());
    ASSERT_EQ(m.triangles.size() % 3, 0u);

    for (const Vec2& uv : m.texCoords) {
        EXPECT_GE(uv.u, 0.0f);
        EXPECT_LE(uv.u, 1.0f);
        EXPECT_GE(uv.v, 0.0f);
        EXPECT_LE(uv.v, 1.0f);
    }
    // Starting both bounds at zero gives the true width only if the mesh spans x = 0, which the
    // landmark test confirms by requiring an eye on each side.
    float minX = 0, maxX = 0;
    for (const Vec3& v : m.vertices) {
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
    }
    EXPECT_NEAR(maxX - minX, kFaceWidth, 0.005f);

    // Valid indices, no degenerate or repeated triangles, every vertex used, and each triangle's
    // Cross(b - a, c - a) points out of the head (away from its centre).
    std::vector<bool> used(m.vertices.size(), false);
    std::set<std::array<int, 3>> seen;
    for (int t = 0; t < m.triangleCount(); ++t) {
        std::array<int, 3> idx = {m.triangles[3 * t], m.triangles[3 * t + 1], m.triangles[3 * t + 2]};
        for (int i : idx) {
            // These are fatal assertions because the index is used on the arrays right after;
            // carrying on with a bad one would read out of bounds.
            ASSERT_GE(i, 0);
            ASSERT_LT(i, m.vertexCount());
            used[i] = true;
        }
        const Vec3 a = m.vertices[idx[0]], b = m.vertices[idx[1]], c = m.vertices[idx[2]];
        const Vec3 n = Cross(Sub(b, a), Sub(c, a));
        // The squared length of the cross product is zero when two corners coincide or all three
        // lie on a line.
        EXPECT_GT(Dot(n, n), 0.0f) << "degenerate triangle " << t;
        const Vec3 centre = {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
        // The origin serves as the head's centre. For a = (0,0,1), b = (1,0,1), c = (0,1,1), the
        // normal is (0,0,1) and the dot product is 1; swapping b and c gives -1, which fails.
        EXPECT_GT(Dot(n, centre), 0.0f) << "triangle " << t << " faces inwards";
        // Sorting makes the key independent of corner order: (5,2,9) and (9,5,2) both become
        // (2,5,9), so a triangle repeated with reversed winding is caught too. It must come after
        // the corners are read, since the normal depends on their order.
        std::sort(idx.begin(), idx.end());
        EXPECT_TRUE(seen.insert(idx).second) << "triangle " << t << " repeated";
    }
    EXPECT_TRUE(std::all_of(used.begin(), used.end(), [](bool u) { return u; }));
}

TEST(FaceModel, LandmarksSitWhereAFaceHasThem) {
    const FaceModel& m = Model();
    const Landmarks& l = m.landmarks;
    auto at = [&](int i) { return m.vertices[i]; };
    // Equality has to be allowed because the loop also visits the nose tip itself.
    for (const Vec3& v : m.vertices) EXPECT_LE(v.z, at(l.noseTip).z) << "the nose tip is frontmost";
    EXPECT_NEAR(at(l.noseTip).x, 0.0f, 1e-6f);
    // Top to bottom: forehead, eyes, nose tip, mouth, chin.
    EXPECT_GT(at(l.forehead).y, at(l.leftEyeCentre).y);
    EXPECT_EQ(at(l.leftEyeCentre).y, at(l.rightEyeCentre).y);
    EXPECT_GT(at(l.leftEyeCentre).y, at(l.noseTip).y);
    EXPECT_GT(at(l.noseTip).y, at(l.mouthLeftCorner).y);
    EXPECT_EQ(at(l.mouthLeftCorner).y, at(l.mouthRightCorner).y);
    EXPECT_GT(at(l.mouthLeftCorner).y, at(l.chin).y);
    for (const Vec3& v : m.vertices) EXPECT_GE(v.y, at(l.chin).y - 1e-6f) << "the chin is lowest";
    // The face's left is -X and higher u.
    EXPECT_LT(at(l.leftEyeCentre).x, 0.0f);
    EXPECT_GT(at(l.rightEyeCentre).x, 0.0f);
    EXPECT_NEAR(at(l.leftEyeCentre).x, -at(l.rightEyeCentre).x, 1e-6f);
    EXPECT_LT(at(l.mouthLeftCorner).x, 0.0f);
    // Texture u runs against x, so the eye at negative x has the larger u.
    EXPECT_GT(m.texCoords[l.leftEyeCentre].u, m.texCoords[l.rightEyeCentre].u);
    EXPECT_GT(m.texCoords[l.forehead].v, m.texCoords[l.chin].v);
}

TEST(FaceModel, BlendShapesOpenAndStretchTheMouth) {
    const FaceModel& m = Model();
    const Landmarks& l = m.landmarks;
    // Every shape needs one delta per vertex, including vertices it leaves still.
    for (int s = 0; s < kBlendShapeCount; ++s)
        ASSERT_EQ(BlendShapeDeltas(static_cast<BlendShape>(s)).size(), m.vertices.size());

    // At rest the lips meet: pairs of vertices share a position on the mouth line.
    std::vector<std::pair<int, int>> lips;
    // Starting j after i lists each pair once and never pairs a vertex with itself. The scan is
    // quadratic, but 512 vertices make only 130,816 comparisons.
    for (int i = 0; i < m.vertexCount(); ++i)
        for (int j = i + 1; j < m.vertexCount(); ++j)
            if (Same(m.vertices[i], m.vertices[j])) lips.emplace_back(i, j);
    ASSERT_FALSE(lips.empty());

    const std::vector<Vec3> open = DeformedVertices({1.0f, 0.0f, 0.0f});
    float widest = 0.0f;
    // Only the largest gap counts, since pairs near the mouth corners may hardly separate.
    for (auto [i, j] : lips) widest = std::max(widest, std::abs(open[i].y - open[j].y));
    EXPECT_GT(widest, 0.015f) << "the jaw opens the mouth";
    EXPECT_LT(open[l.chin].y, m.vertices[l.chin].y - 0.015f);
    // The jaw shape must leave these landmarks exactly in place, so that opening the mouth does
    // not shift the upper face or the mouth corners.
    for (int i : {l.forehead, l.noseTip, l.leftEyeCentre, l.mouthLeftCorner, l.mouthRightCorner})
        EXPECT_TRUE(Same(open[i], m.vertices[i])) << "vertex " << i << " moved";

    const std::vector<Vec3> left = DeformedVertices({0.0f, 1.0f, 0.0f});
    EXPECT_LT(left[l.mouthLeftCorner].x, m.vertices[l.mouthLeftCorner].x - 0.005f) << "outwards";
    EXPECT_GT(left[l.mouthLeftCorner].y, m.vertices[l.mouthLeftCorner].y);
    EXPECT_NEAR(left[l.mouthRightCorner].x, m.vertices[l.mouthRightCorner].x, 1e-4f);
    // Both vertices of a lip pair must receive identical movement; any difference would open a
    // crack in the closed mouth.
    for (auto [i, j] : lips) EXPECT_TRUE(Same(left[i], left[j])) << "stretching keeps the lips closed";
    const std::vector<Vec3> right = DeformedVertices({0.0f, 0.0f, 1.0f});
    EXPECT_GT(right[l.mouthRightCorner].x, m.vertices[l.mouthRightCorner].x + 0.005f);

    // Weights are clamped to 0..1.
    const std::vector<Vec3> over = DeformedVertices({3.0f, -1.0f, 0.0f});
    for (int i = 0; i < m.vertexCount(); ++i) ASSERT_TRUE(Same(over[i], open[i])) << i;
}

}  // namespace
}  // namespace platform::facemodel
