/*
 * Checks mesh data, material properties and the shader registry through direct calls, with no
 * camera and nothing rendered. Square and Roof build fresh meshes in the asset store, so a test
 * can change its mesh without touching another test's. Refused input is checked from two sides:
 * the call's result, and the number of matching messages a LogCapture holds. Seam normals are
 * judged against a welded mesh of the same shape instead of against written-out numbers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/seam_normals.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture2d.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class MeshTest : public testing_support::EngineTest {};

// Two triangles of a unit square in the XY plane, clockwise as seen from -Z.
Mesh& Square() {
    Mesh& mesh = AssetStore::Create<Mesh>("square");
    // Vertices go in first, because SetTriangles refuses an index past the current vertex count.
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    mesh.SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh.SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

}  // namespace

// One mesh goes through the whole table without being rebuilt, so a refused call that still
// changed something would also show up in the cases after it.
TEST_F(MeshTest, BadDataIsRefusedWithAnErrorAndLeavesTheMeshAsItWas) {
    Mesh& mesh = Square();
    LogCapture log;
    struct Case {
        const char* what;
        // A plain function pointer: the lambdas below convert to it because they capture nothing
        // and get the mesh as their argument.
        bool (*apply)(Mesh&);
    };
    const Case cases[] = {
        {"index past the vertices",
         [](Mesh& m) {
             // Four vertices make 3 the highest valid index, so 4 is the first one past the end.
             return m.SetTriangles({0, 1, 4}, 0);
         }},
        {"negative index",
         [](Mesh& m) {
             return m.SetTriangles({0, -1, 2}, 0);
         }},
        {"not whole triangles",
         [](Mesh& m) {
             // Both indices are in range, which leaves the count, not a multiple of three, as the
             // reason for refusal.
             return m.SetTriangles({0, 1}, 0);
         }},
        {"missing sub-mesh",
         [](Mesh& m) {
             // The indices are valid here; the mesh has a single sub-mesh, so number 3 does not
             // exist.
             return m.SetTriangles({0, 1, 2}, 3);
         }},
        {"single list out of range",
         [](Mesh& m) {
             // The overload without a sub-mesh number has to do the same range check.
             return m.SetTriangles(std::vector<int>{0, 1, 9});
         }},
        {"normals of another count",
         [](Mesh& m) {
             return m.SetNormals({{0, 0, 1}});
         }},
        {"colours of another count",
         [](Mesh& m) {
             return m.SetColors({Color::red, Color::red});
         }},
        {"uv channel 7", [](Mesh& m) { return m.SetUVs(7, {}); }},
        {"fewer vertices than the triangles use",
         [](Mesh& m) {
             // The triangles still use indices up to 3, so shrinking to one vertex would leave
             // them pointing at nothing.
             return m.SetVertices({{0, 0, 0}});
         }},
        {"blend shape of another count",
         [](Mesh& m) {
             // A frame holds one delta per vertex. The blend shape count of 0 checked below shows
             // that the refused frame leaves no empty shape "s" behind.
             return m.AddBlendShapeFrame("s", 100, {{1, 0, 0}});
         }},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the count of one below belongs to this call alone.
        log.Clear();
        EXPECT_FALSE(c.apply(mesh)) << c.what;
        EXPECT_EQ(log.Count("Mesh"), 1) << c.what;
        EXPECT_EQ(mesh.vertexCount(), 4) << c.what;
        EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3})) << c.what;
        EXPECT_EQ(mesh.uv().size(), 4u) << c.what;
        EXPECT_EQ(mesh.blendShapeCount(), 0) << c.what;
    }
}

TEST_F(MeshTest, SubMeshesVertexResizeBoundsAndClear) {
    Mesh& mesh = Square();
    // Nothing asks for a recalculation: setting the vertices is enough to bring the bounds up to
    // date.
    EXPECT_EQ(mesh.bounds().center, Vector3(0.5f, 0.5f, 0));
    EXPECT_EQ(mesh.bounds().size(), Vector3(1, 1, 0));
    // Sub-mesh 1 has to exist before it can take triangles. Raising the count keeps the list
    // already in sub-mesh 0.
    mesh.SetSubMeshCount(2);
    EXPECT_TRUE(mesh.SetTriangles({0, 2, 3}, 1));
    EXPECT_EQ(mesh.GetTriangles(0), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    // The lists are joined in sub-mesh order: six indices from the first, then three from the
    // second.
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 2, 3}));

    // More vertices: the other arrays grow with them; bounds follow.
    std::vector<Vector3> more = mesh.vertices();
    // This point lowers the minimum x to -2 and raises the maximum y to 3 and z to 1; the other
    // three limits stay with the square.
    more.push_back({-2, 3, 1});
    EXPECT_TRUE(mesh.SetVertices(more));
    EXPECT_EQ(mesh.uv().size(), 5u);
    EXPECT_EQ(mesh.bounds().min(), Vector3(-2, 0, 0));
    EXPECT_EQ(mesh.bounds().max(), Vector3(1, 3, 1));

    mesh.Clear();
    EXPECT_EQ(mesh.vertexCount(), 0);
    // Clearing goes back from two sub-meshes to one empty one, not to none.
    EXPECT_EQ(mesh.subMeshCount(), 1);
    EXPECT_TRUE(mesh.triangles().empty());
    EXPECT_TRUE(mesh.uv().empty());
}

TEST_F(MeshTest, RecalculatedNormalsFaceTheViewerOfClockwiseTrianglesAndTangentsFollowUv) {
    Mesh& mesh = Square();
    // For the triangle 0, 1, 2 the edges from vertex 0 are (0, 1, 0) and (1, 1, 0); their cross
    // product is (0, 0, -1), towards the viewer.
    mesh.RecalculateNormals();
    for (const Vector3& n : mesh.normals()) EXPECT_EQ(n, Vector3(0, 0, -1));
    mesh.RecalculateTangents();
    ASSERT_EQ(mesh.tangents().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        Vector4 t = mesh.tangents()[i];
        EXPECT_EQ(Vector3(t.x, t.y, t.z), Vector3(1, 0, 0)) << "along +u";
        // bitangent = Cross(normal, tangent) * w runs along +v (here +Y).
        Vector3 bitangent = Vector3::Cross(mesh.normals()[i], {t.x, t.y, t.z}) * t.w;
        // Cross((0, 0, -1), (1, 0, 0)) is (0, -1, 0), so w must be -1 for the bitangent to come
        // out as +Y.
        EXPECT_EQ(bitangent, Vector3(0, 1, 0));
    }
    // Mirrored uv flips w.
    mesh.SetUV({{1, 0}, {1, 1}, {0, 1}, {0, 0}});
    mesh.RecalculateTangents();
    Vector4 t = mesh.tangents()[0];
    EXPECT_EQ(Vector3(t.x, t.y, t.z), Vector3(-1, 0, 0));
    EXPECT_EQ(Vector3::Cross(mesh.normals()[0], {t.x, t.y, t.z}) * t.w, Vector3(0, 1, 0));
}

// A roof of two slopes meeting along x = 0; `split` gives each slope its own ridge vertices, as a
// texture seam does.
Mesh& Roof(bool split, float gap = 0) {
    Mesh& mesh = AssetStore::Create<Mesh>(split ? "split roof" : "roof");
    // 0 and 1 are the foot of the left slope, 2 and 3 the ridge, 4 and 5 the foot of the right
    // slope.
    std::vector<Vector3> v = {{-1, 0, 0}, {-1, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {1, 0, 1}};
    std::vector<int> t = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5};
    if (split) {
        v.push_back({gap, 1, 0});  // 6, 7: the right slope's ridge
        v.push_back({gap, 1, 1});
        // The same four triangles, with 6 and 7 in place of 2 and 3 on the right slope, so the
        // slopes no longer share a vertex.
        t = {0, 1, 2, 2, 1, 3, 6, 7, 4, 4, 7, 5};
    }
    mesh.SetVertices(v);
    mesh.SetTriangles(t);
    return mesh;
}

TEST_F(MeshTest, NormalsAcrossASeamAreTheWeldedMeshesAndOnlyWhereVerticesMeet) {
    Mesh& welded = Roof(false);
    welded.RecalculateNormals();
    Mesh& split = Roof(true);
    split.RecalculateNormals();
    // Without this difference to begin with, the comparison after the seam pass would prove
    // nothing.
    EXPECT_NE(split.normals()[2], split.normals()[6]) << "each slope lights its own ridge";
    RecalculateNormalsAcrossSeams(split);
    ASSERT_EQ(split.normals().size(), 8u);
    // Vertices 0 to 5 are the same corners in both meshes and compare index by index; the extra 6
    // and 7 stand for the welded 2 and 3.
    for (size_t i = 0; i < 6; ++i) EXPECT_LT((split.normals()[i] - welded.normals()[i]).magnitude(), 1e-6f) << i;
    EXPECT_LT((split.normals()[6] - welded.normals()[2]).magnitude(), 1e-6f);
    EXPECT_LT((split.normals()[7] - welded.normals()[3]).magnitude(), 1e-6f);

    Mesh& apart = Roof(true, 1e-3f);
    // Called without RecalculateNormals first: the seam pass works out the normals itself.
    RecalculateNormalsAcrossSeams(apart);
    // The slopes rise at about 45 degrees, so their normals are near (-0.7, 0.7, 0) and (0.7, 0.7,
    // 0), about 1.4 apart. Joined normals would differ by nearly nothing.
    EXPECT_GT((apart.normals()[2] - apart.normals()[6]).magnitude(), 0.5f) << "vertices 1 mm apart stay apart";
}

TEST_F(MeshTest, BlendShapeFramesAreNamedAndBlendBetweenFrameWeights) {
    Mesh& mesh = Square();
    std::vector<Vector3> half(4, {0, 0, 1}), full(4, {0, 0, 4});
    ASSERT_TRUE(mesh.AddBlendShapeFrame("puff", 50, half));
    // The same name again adds a frame to "puff" instead of starting another shape, hence two
    // shapes after three calls.
    ASSERT_TRUE(mesh.AddBlendShapeFrame("puff", 100, full));
    ASSERT_TRUE(mesh.AddBlendShapeFrame("smile", 100, std::vector<Vector3>(4, {1, 0, 0})));
    {
        LogCapture log;
        // 80 comes after a frame at 100, so it is refused, and the frame count checked below stays
        // at 2.
        EXPECT_FALSE(mesh.AddBlendShapeFrame("puff", 80, full)) << "frame weights must increase";
        EXPECT_EQ(log.Count("frame weight"), 1);
    }
    EXPECT_EQ(mesh.blendShapeCount(), 2);
    EXPECT_EQ(mesh.GetBlendShapeIndex("smile"), 1);
    EXPECT_EQ(mesh.GetBlendShapeIndex("frown"), -1);
    EXPECT_EQ(mesh.GetBlendShapeName(0), "puff");
    EXPECT_EQ(mesh.GetBlendShapeName(5), "");
    EXPECT_EQ(mesh.GetBlendShapeFrameCount(0), 2);
    EXPECT_EQ(mesh.GetBlendShapeFrameWeight(0, 1), 100);

    struct Case {
        float weight;
        float z;
    };
    // Up to the first frame its deltas scale from zero, then they blend towards the second.
    for (Case c : {Case{0, 0}, Case{25, 0.5f}, Case{50, 1}, Case{75, 2.5f}, Case{100, 4}}) {
        std::vector<Vector3> p(4);
        mesh.ApplyBlendShape(0, c.weight, p.data(), nullptr, nullptr);
        // A frame's deltas are offsets from the base mesh, not from the frame before. Weight 25 is
        // half-way to the first frame, 0.5 * 1; weight 75 is half-way between the two, 1 + 0.5 *
        // (4 - 1) = 2.5.
        EXPECT_NEAR(p[2].z, c.z, 1e-5) << "weight " << c.weight;
    }
}

TEST_F(MeshTest, MeshFilterAndRendererHandOutTheirOwnCopiesOnRequest) {
    Mesh& shared = Square();
    Material& material = AssetStore::Create<Material>("Unlit/Color");
    GameObject& a = GameObject::Create("a");
    auto& filter = a.AddComponent<MeshFilter>();
    auto& renderer = a.AddComponent<MeshRenderer>();
    filter.sharedMesh = &shared;
    renderer.SetSharedMaterial(&material);

    // Cloned before the original asks for its own mesh and material, so the clone can show that it
    // keeps the shared ones.
    GameObject& b = GameObject::Instantiate(a);
    EXPECT_EQ(b.GetComponent<MeshFilter>()->sharedMesh.get(), &shared) << "copies share assets";
    EXPECT_EQ(b.GetComponent<MeshRenderer>()->sharedMaterial(), &material);

    // Asking for the mesh has a side effect: the first call makes a copy and puts it in
    // sharedMesh, and later calls return that same copy.
    Mesh* own = filter.mesh();
    EXPECT_NE(own, &shared);
    EXPECT_EQ(filter.mesh(), own) << "made once";
    EXPECT_EQ(filter.sharedMesh.get(), own);
    EXPECT_EQ(own->vertices(), shared.vertices());
    // Editing the copy must leave the shared vertices alone, which shows that the vertex data
    // itself was copied.
    own->SetVertices({{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}});
    EXPECT_EQ(shared.vertices()[2], Vector3(1, 1, 0));

    Material* mine = renderer.material();
    EXPECT_NE(mine, &material);
    EXPECT_EQ(renderer.material(), mine);
    mine->SetColor(Color::red);
    EXPECT_EQ(material.color(), Color::white);
    EXPECT_EQ(b.GetComponent<MeshRenderer>()->sharedMaterial(), &material) << "the copy keeps the shared one";
}

TEST_F(MeshTest, MaterialsStartFromShaderDefaultsAndCopiesAreIndependent) {
    Material& m = AssetStore::Create<Material>("Standard");
    EXPECT_EQ(m.shader(), Shader::Find("Standard"));
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_TRUE(m.HasProperty("_MainTex"));
    EXPECT_FALSE(m.HasProperty("_Parallax"));
    EXPECT_EQ(m.GetFloat("_Glossiness"), 0.5f) << "the declared default";
    EXPECT_EQ(m.color(), Color::white);
    EXPECT_EQ(m.mainTexture(), nullptr);
    EXPECT_EQ(m.renderQueue(), RenderQueue::Geometry);

    Texture2D& texture = AssetStore::Create<Texture2D>(2, 2);
    m.SetFloat("_Glossiness", 0.25f);
    m.SetInt("_Mode", 3);
    m.SetVector("_Offset", {1, 2, 3, 4});
    m.SetMainTexture(&texture);
    m.SetRenderQueue(3100);
    EXPECT_TRUE(m.HasProperty("_Glossiness"));
    EXPECT_EQ(m.GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(m.GetInt("_Mode"), 3);
    EXPECT_EQ(m.GetFloat("_Mode"), 3.0f) << "ints are kept as floats";
    EXPECT_EQ(m.GetColor("_Offset"), Color(1, 2, 3, 4)) << "colours and vectors share a store";
    EXPECT_EQ(m.GetTexture("_MainTex"), &texture);
    // A name that was neither declared nor set reads as zero instead of failing.
    EXPECT_EQ(m.GetFloat("_Missing"), 0.0f);

    Material& copy = AssetStore::Create<Material>(m);
    EXPECT_NE(copy.instanceId(), m.instanceId());
    EXPECT_EQ(copy.GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(copy.renderQueue(), 3100);
    copy.SetFloat("_Glossiness", 1);
    EXPECT_EQ(m.GetFloat("_Glossiness"), 0.25f);

    // The material still refers to the texture when it is destroyed; reading it afterwards gives
    // null, not a dangling pointer.
    Object::DestroyImmediate(&texture);
    EXPECT_EQ(m.mainTexture(), nullptr) << "a destroyed texture reads as none";

    LogCapture log;
    // An unknown shader name does not stop creation: the material exists with a null shader, and
    // the problem is logged once.
    Material& broken = AssetStore::Create<Material>("No/Such");
    EXPECT_EQ(broken.shader(), nullptr);
    EXPECT_EQ(log.Count("No/Such"), 1);
}

TEST_F(MeshTest, ShaderRegistryHoldsTheBuiltInsAndTakesNewOnes) {
    for (const char* name : {"Unlit/Texture", "Unlit/Color", "Unlit/Transparent", "Standard",
                             "Custom/DepthMask", "Sprites/Default", "Hidden/Blit", "Hidden/Grayscale"})
        EXPECT_NE(Shader::Find(name), nullptr) << name;
    EXPECT_EQ(Shader::Find("Nope"), nullptr);
    const Shader* transparent = Shader::Find("Unlit/Transparent");
    EXPECT_EQ(transparent->renderQueue(), RenderQueue::Transparent);
    EXPECT_EQ(transparent->passes()[0].blend, BlendMode::AlphaBlend);
    EXPECT_FALSE(transparent->passes()[0].zWrite);
    EXPECT_FALSE(Shader::Find("Custom/DepthMask")->passes()[0].colorWrite);

    ShaderPass pass;
    pass.fragment = [](const Varyings&, const ShadingContext&) { return Color::red; };
    const Shader* added = Shader::Register({"Test/Red", RenderQueue::Overlay, {}, {pass}});
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Shader::Find("Test/Red"), added);
    // Created between the two registrations, so it shows whether a material already in use sees
    // the replacement.
    Material& m = AssetStore::Create<Material>("Test/Red");
    pass.blend = BlendMode::Additive;
    // Registering a known name keeps the Shader object and swaps its contents, so pointers held by
    // materials stay valid.
    EXPECT_EQ(Shader::Register({"Test/Red", RenderQueue::Overlay, {}, {pass}}), added) << "replaced in place";
    EXPECT_EQ(m.shader()->passes()[0].blend, BlendMode::Additive);

    LogCapture log;
    // A shader needs at least one pass, and a pass needs a fragment function. Both refusals return
    // null and log one message each.
    EXPECT_EQ(Shader::Register({"Test/Empty", 0, {}, {}}), nullptr);
    EXPECT_EQ(Shader::Register({"Test/NoFragment", 0, {}, {ShaderPass{}}}), nullptr);
    EXPECT_EQ(log.Count("Shader::Register"), 2);
}
