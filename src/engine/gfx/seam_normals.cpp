/*
 * Computes vertex normals that stay smooth where vertices are duplicated. Triangle normals are
 * summed per vertex, vertices at the same place are joined into groups, and each group's total,
 * normalised, goes to all its members.
 */
#include "engine/gfx/seam_normals.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace engine {
namespace {

// Finds a group's representative, shortening the path on the way: in the chain 3, 2, 1, 0, asking
// for 3 links 3 to 1 and leaves 1 at 0.
int Root(std::vector<int>& parent, int i) {
    while (parent[static_cast<size_t>(i)] != i) {
        parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
        i = parent[static_cast<size_t>(i)];
    }
    return i;
}

}  // namespace

void RecalculateNormalsAcrossSeams(Mesh& mesh, float tolerance) {
    const std::vector<Vector3>& vertices = mesh.vertices();
    const size_t count = vertices.size();
    std::vector<Vector3> sums(count);
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const std::vector<int>& list = mesh.GetTriangles(s);
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            const auto a = static_cast<size_t>(list[i]), b = static_cast<size_t>(list[i + 1]),
                       c = static_cast<size_t>(list[i + 2]);
            // Unnormalised: its length is twice the triangle's area.
            const Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            sums[a] += n, sums[b] += n, sums[c] += n;
        }
    }
    // Vertices at one place: a sweep along x over the vertices in x order.
    std::vector<int> order(count), parent(count);
    std::iota(order.begin(), order.end(), 0);
    std::iota(parent.begin(), parent.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return vertices[static_cast<size_t>(a)].x < vertices[static_cast<size_t>(b)].x;
    });
    // Sorting by x lets the inner loop stop at the first vertex too far along. Joins chain: with
    // tolerance 1, x values 0, 0.8 and 1.6 form one group although its ends are 1.6 apart.
    for (size_t i = 0; i < count; ++i) {
        const Vector3& p = vertices[static_cast<size_t>(order[i])];
        for (size_t j = i + 1; j < count; ++j) {
            const Vector3& q = vertices[static_cast<size_t>(order[j])];
            if (q.x - p.x > tolerance) break;
            if (std::fabs(q.y - p.y) <= tolerance && std::fabs(q.z - p.z) <= tolerance)
                parent[static_cast<size_t>(Root(parent, order[j]))] = Root(parent, order[i]);
        }
    }
    // Totals gather at each group's root only, so the lookup below goes through Root again.
    std::vector<Vector3> shared(count);
    for (size_t i = 0; i < count; ++i) shared[static_cast<size_t>(Root(parent, static_cast<int>(i)))] += sums[i];
    std::vector<Vector3> normals(count);
    for (size_t i = 0; i < count; ++i)
        normals[i] = shared[static_cast<size_t>(Root(parent, static_cast<int>(i)))].normalized();
    mesh.SetNormals(std::move(normals));
}

}  // namespace engine
