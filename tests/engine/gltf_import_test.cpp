/*
 * Imports sample models with GltfImporter and checks the objects, meshes, materials and clips that
 * come out. The fixture writes the shared samples before a test body runs; tests that need other
 * content fill a GltfWriter, write its .bin and .gltf and import those. The importer's worker
 * posts its result to the main-thread queue, so the engine has to be stepped before a handle is
 * done. Expected values are worked out in glTF's right-handed space and then mirrored in X. The
 * imported Animation starts by itself, so tests sample a clip at a fixed time before they check a
 * pose.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/data/files.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/light.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gfx/texture2d.h"
#include "engine/gltf/gltf_importer.h"
#include "support/engine_fixture.h"
#include "support/gltf_samples.h"

using namespace engine;
namespace samples = testing_support::gltf_samples;

namespace {

// The sine and cosine of 45 degrees, about 0.7071. A quaternion holds half the angle, so (0,
// -kHalf, 0, kHalf) is a turn of -90 degrees about +Y.
const float kHalf = std::sqrt(0.5f);

// The checks are non-fatal, so a wrong vector reports each bad component and the test goes on.
void ExpectVectorNear(const Vector3& got, const Vector3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4) << what;
}

void ExpectRotationNear(const Quaternion& got, const Quaternion& want, const char* what) {
    EXPECT_LT(Quaternion::Angle(got, want), 0.2f)
        << what << ": (" << got.x << ", " << got.y << ", " << got.z << ", " << got.w << ")";
}

class GltfImportTest : public testing_support::EngineTest {
protected:
    // EXPECT and not ASSERT, because a fatal gtest assertion returns from its function and cannot
    // stand in a constructor. If the samples can't be written, the test body still runs, with the
    // reason already reported.
    GltfImportTest() {
        std::string why;
        EXPECT_TRUE(samples::WriteSamples(samplesFolder(), &why)) << why;
    }

    std::filesystem::path samplesFolder() const { return root() / "samples"; }

    // Starts the import and steps the engine until the handle is done. ASSERT needs a void
    // function, so a time-out is a non-fatal failure here and the handle comes back unfinished;
    // callers assert ok() before they touch the root or the clips.
    std::shared_ptr<GltfImport> Import(const std::filesystem::path& path,
                                       const GltfImportOptions& options = {}) {
        auto import = GltfImporter::ImportAsync(path, options);
        EXPECT_TRUE(samples::StepUntilDone(eng(), *import)) << "the import did not finish";
        return import;
    }

    // Members are built before the constructor's body runs, so this is in place before the samples
    // are written and before any import starts.
    LogCapture log_;
};

// The cube in both containers comes in as the same hierarchy, converted to the engine's
// left-handed coordinates.
class GltfCubeTest : public GltfImportTest, public testing::WithParamInterface<const char*> {};

TEST_P(GltfCubeTest, BuildsTheHierarchyMeshAndMaterialInEngineCoordinates) {
    auto import = Import(samplesFolder() / GetParam());
    ASSERT_TRUE(import->ok()) << import->error();
    EXPECT_TRUE(import->missingFiles().empty());
    GameObject* root = import->root().get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "cube");
    ASSERT_EQ(root->transform().childCount(), 1);
    Transform* spinner = root->transform().Find("Spinner");
    Transform* cube = root->transform().Find("Spinner/Cube");
    ASSERT_NE(spinner, nullptr);
    ASSERT_NE(cube, nullptr);

    // The clip's first keys are the rest pose; the Animation has already played one frame of it.
    ASSERT_EQ(import->clips().size(), 1u);
    AnimationClip* clip = import->clips()[0].get();
    clip->SampleAnimation(*root, 0);

    // glTF (1, 0, 0) and 90 degrees about +Y become (-1, 0, 0) and -90 degrees about +Y.
    ExpectVectorNear(spinner->localPosition(), {-1, 0, 0}, "Spinner position");
    ExpectRotationNear(spinner->localRotation(), {0, -kHalf, 0, kHalf}, "Spinner rotation");
    ExpectVectorNear(cube->localPosition(), {-0.25f, 0.5f, 0}, "Cube position");

    auto* filter = cube->gameObject().GetComponent<MeshFilter>();
    auto* renderer = cube->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(renderer, nullptr);
    Mesh* mesh = filter->sharedMesh.get();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexCount(), samples::kCubeVertices);
    EXPECT_EQ(mesh->subMeshCount(), 1);
    EXPECT_EQ(mesh->triangles().size(), 3u * samples::kCubeTriangles);

    // Vertex 0 is the +X face's corner (0.5, -0.5, -0.5) in glTF. In the glTF scene it lies at
    // Spinner(T(1, 0, 0) R_y(90)) * Cube(T(0.25, 0.5, 0)) * v = (1, 0, 0) + R_y(90) (0.75, 0, -0.5)
    // = (0.5, 0, -0.75); mirrored in X that is (-0.5, 0, -0.75).
    ExpectVectorNear(mesh->vertices()[0], {-0.5f, -0.5f, -0.5f}, "vertex 0");
    ExpectVectorNear(mesh->normals()[0], {-1, 0, 0}, "normal 0");
    ExpectVectorNear(cube->TransformPoint(mesh->vertices()[0]), {-0.5f, 0, -0.75f}, "vertex 0 in the world");
    // uv from the bottom-left: glTF (1/12, 3/8) from the top-left.
    EXPECT_NEAR(mesh->uv()[0].x, 1.0f / 12, 1e-5);
    // Only v is turned over: 1 - 3/8 = 5/8. On the 12 by 8 texture the point lies one texel in
    // from the left and three down from the top.
    EXPECT_NEAR(mesh->uv()[0].y, 5.0f / 8, 1e-5);

    // Every triangle winds clockwise seen from outside: Cross(b - a, c - a) along the normals.
    const std::vector<int> triangles = mesh->triangles();
    // Negating x alone would leave each cross product pointing against its mirrored normal, so a
    // positive dot product also shows that the importer swapped the index order. The normal of a
    // triangle's first vertex stands for the whole triangle.
    for (size_t t = 0; t < triangles.size(); t += 3) {
        const Vector3 &a = mesh->vertices()[triangles[t]], &b = mesh->vertices()[triangles[t + 1]],
                      &c = mesh->vertices()[triangles[t + 2]];
        EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), mesh->normals()[triangles[t]]), 0)
            << "triangle " << t / 3;
    }

    Material* material = renderer->sharedMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->name(), "Checker");
    ASSERT_NE(material->shader(), nullptr);
    EXPECT_EQ(material->shader()->name(), "Standard");
    EXPECT_EQ(material->color(), Color::white);
    EXPECT_EQ(material->GetFloat("_Metallic"), 0);
    EXPECT_EQ(material->GetFloat("_Glossiness"), 0) << "roughness 1 by default";
    EXPECT_EQ(material->GetTexture("_BumpMap"), nullptr);
    // The cast proves that the main texture is a Texture2D and gives access to its pixels.
    auto* texture = dynamic_cast<Texture2D*>(material->mainTexture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 12);
    EXPECT_EQ(texture->height(), 8);
    EXPECT_EQ(texture->wrapMode, TextureWrapMode::Clamp);
    EXPECT_EQ(texture->filterMode, FilterMode::Point);
    // Row 0 is the bottom: the image's top-left cell (face 0) is at the top-left.
    EXPECT_EQ(Color32(texture->GetPixel(0, 7)), samples::kFaceColors[0]);
    // Face 3 starts the lower row of cells. Had the rows been kept in the image's top-down order,
    // this pixel and the one checked before it would show each other's colours.
    EXPECT_EQ(Color32(texture->GetPixel(0, 0)), samples::kFaceColors[3]);

    auto* animation = root->GetComponent<Animation>();
    ASSERT_NE(animation, nullptr);
    // The component must play the very clip object that the import lists, not a second one of the
    // same name.
    EXPECT_EQ(animation->clip.get(), clip);
    EXPECT_TRUE(clip->legacy);
    EXPECT_EQ(clip->name(), "SpinBob");
    EXPECT_EQ(import->assets().size(), 4u) << "texture, material, mesh and clip";
    // A well-formed model must leave no such message in the log, whereas one with refused links
    // does.
    EXPECT_EQ(log_.Count("glTF import"), 0);
}

// Each value is a path below the samples folder, so the body runs once for the .gltf and once for
// the .glb. Both files have the stem "cube", and the body expects that name on the root in either
// case.
INSTANTIATE_TEST_SUITE_P(Containers, GltfCubeTest, testing::Values("cube/cube.gltf", "cube_glb/cube.glb"));

// Checks the winding through the renderer as well. If it were reversed, a renderer that culls back
// faces would show the inside of the far face, whose colour differs from that of the near one.
TEST_F(GltfImportTest, FrontFacesFaceOutwardWhenRendered) {
    auto import = Import(samplesFolder() / "cube/cube.gltf");
    ASSERT_TRUE(import->ok()) << import->error();
    GameObject& root = *import->root();
    // Switched off so that the pose sampled at time 0 stays put while the views are rendered.
    root.GetComponent<Animation>()->SetEnabled(false);
    import->clips()[0]->SampleAnimation(root, 0);
    Transform& cube = *root.transform().Find("Spinner/Cube");
    RenderSettings::SetAmbientLight(Color::white);  // the lit shader then shows the texture as it is

    GameObject& eye = GameObject::Create("eye");
    Camera& camera = eye.AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = Color::black;
    camera.targetTexture = &AssetStore::Create<RenderTexture>(16, 16);

    // Looking at the cube from each side of its own axes in engine space shows the face on that
    // side: engine +X is glTF -X, the other axes are the same.
    struct View {
        // Both are directions in the cube's own axes. The up direction must not be parallel to the
        // side, or LookAt could not settle the roll, so the two views along Y use +Z as up.
        Vector3 side, up;
        int face;
    };
    const View views[] = {{{1, 0, 0}, {0, 1, 0}, 1},  {{-1, 0, 0}, {0, 1, 0}, 0}, {{0, 1, 0}, {0, 0, 1}, 2},
                          {{0, -1, 0}, {0, 0, 1}, 3}, {{0, 0, 1}, {0, 1, 0}, 4},  {{0, 0, -1}, {0, 1, 0}, 5}};
    const Vector3 centre = cube.position();
    for (const View& v : views) {
        SCOPED_TRACE("from the side " + std::to_string(v.side.x) + "," + std::to_string(v.side.y) + "," +
                     std::to_string(v.side.z));
        // The offset turns with the cube and is 4 units long, well outside a cube that reaches 0.5
        // from its centre. In the first view the eye stands on the engine's +X side and must see
        // face 1, which is glTF -X.
        eye.transform().SetPosition(centre + cube.TransformDirection(v.side) * 4.0f);
        eye.transform().LookAt(centre, cube.TransformDirection(v.up));
        camera.Render();
        // Pixel (8, 8) touches the centre of the 16 by 16 target, where the camera's line of sight
        // meets the middle of the face.
        Color32 got(camera.targetTexture->GetPixel(8, 8)), want = samples::kFaceColors[v.face];
        // Two steps out of 255 leave room for rounding on the way through the shader and the
        // target.
        EXPECT_NEAR(got.r, want.r, 2);
        EXPECT_NEAR(got.g, want.g, 2);
        EXPECT_NEAR(got.b, want.b, 2);
    }
}

TEST_F(GltfImportTest, ClipSamplesTheNodeAndPlaysOnTheAnimation) {
    auto import = Import(samplesFolder() / "cube/cube.gltf");
    ASSERT_TRUE(import->ok()) << import->error();
    GameObject& root = *import->root();
    AnimationClip& clip = *import->clips()[0];
    Transform& cube = *root.transform().Find("Spinner/Cube");
    EXPECT_NEAR(clip.length(), samples::kSpinSeconds, 1e-5);
    // Curves are looked up by the node's path from the root and a property name, with one curve
    // for each component of a glTF channel.
    ASSERT_NE(clip.GetCurve("Spinner/Cube", "localRotation.y"), nullptr);
    ASSERT_NE(clip.GetCurve("Spinner/Cube", "localPosition.x"), nullptr);
    EXPECT_EQ(clip.wrapMode, WrapMode::Loop);

    // glTF turns about +Y by 360 degrees in 2 s; in engine space that is the opposite sense. Between
    // keys the turn follows the sphere (45 degrees half-way to the first key), not a straight line.
    struct Sample {
        float time;
        float turnDegrees;  // about +Y, glTF sense
        float height;
    };
    // The turn is 180 degrees per second, so 0.8 s gives 144. The height climbs from 0.5 to 1.0 in
    // the first second and then comes back, so 1.75 s gives 1 - 0.75 * 0.5 = 0.625. At 0.8 s, away
    // from the middle between keys, a normalised straight line across a 90 degree gap would be off
    // by about half a degree, more than ExpectRotationNear lets through.
    const Sample samplesAt[] = {{0.0f, 0, 0.5f},   {0.25f, 45, 0.625f}, {0.5f, 90, 0.75f},
                                {0.8f, 144, 0.9f}, {1.0f, 180, 1.0f},   {1.75f, 315, 0.625f}};
    for (const Sample& s : samplesAt) {
        SCOPED_TRACE("t = " + std::to_string(s.time));
        clip.SampleAnimation(root, s.time);
        ExpectRotationNear(cube.localRotation(), Quaternion::AngleAxis(-s.turnDegrees, Vector3::up),
                           "rotation");
        ExpectVectorNear(cube.localPosition(), {-0.25f, s.height, 0}, "position");
    }

    // Playing: the Animation component moves the node from frame to frame, and loops.
    auto* animation = root.GetComponent<Animation>();
    ASSERT_TRUE(animation->isPlaying());
    // Puts the node back to height 0.5 without a turn, so the movement checked next has to come
    // from the component.
    clip.SampleAnimation(root, 0);
    // Half a second in, the height is about 0.75 and the turn about 90 degrees. The bounds are
    // looser because the component has already played a little before this point.
    Seconds(0.5);
    EXPECT_GT(cube.localPosition().y, 0.7f);
    EXPECT_GT(Quaternion::Angle(cube.localRotation(), Quaternion::identity), 60.0f);
    // This is one whole period, so the pose comes round to about the same phase. Without looping,
    // the 2 s clip would have ended by now.
    Seconds(2.0);
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_GT(cube.localPosition().y, 0.7f);
}

TEST_F(GltfImportTest, MetallicRoughnessAndTheNormalMapReachTheStandardMaterial) {
    auto folder = root() / "pbr";
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> png = samples::CubeTexturePng();
    samples::GltfWriter cube = samples::CubeWriter("cube.png", png);
    cube.Push("images", {{"uri", "normal.png"}});
    // Texture 1 points at image 1, pushed just above, while the cube's own texture and image keep
    // index 0. The normalTexture entry below takes a texture index, not an image index.
    cube.Push("textures", {{"source", 1}});
    // A reference into the document, so the edits have to be made before GltfText turns it into
    // text.
    auto& material = cube.doc["materials"][0];
    material["pbrMetallicRoughness"]["metallicFactor"] = 0.5;
    material["pbrMetallicRoughness"]["roughnessFactor"] = 0.25;
    material["normalTexture"] = {{"index", 1}};
    ASSERT_TRUE(files::WriteFileAtomic(folder / "cube.bin", cube.bin));
    ASSERT_TRUE(files::WriteFileAtomic(folder / "cube.png", png));
    ASSERT_TRUE(files::WriteFileAtomic(folder / "normal.png", png));
    ASSERT_TRUE(files::WriteFileAtomic(folder / "cube.gltf", cube.GltfText("cube.bin")));
    auto import = Import(folder / "cube.gltf");
    ASSERT_TRUE(import->ok()) << import->error();
    Transform* node = import->root()->transform().Find("Spinner/Cube");
    ASSERT_NE(node, nullptr);
    Material& built = *node->gameObject().GetComponent<MeshRenderer>()->sharedMaterial();
    EXPECT_EQ(built.shader()->name(), "Standard");
    EXPECT_EQ(built.GetFloat("_Mode"), 0);
    EXPECT_FLOAT_EQ(built.GetFloat("_Metallic"), 0.5f);
    // Glossiness is the opposite of roughness: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(built.GetFloat("_Glossiness"), 0.75f);
    auto* normal = dynamic_cast<Texture2D*>(built.GetTexture("_BumpMap"));
    ASSERT_NE(normal, nullptr) << "the normal image is decoded";
    // Both files hold the same bytes, yet the normal map must come in as a texture of its own.
    EXPECT_NE(normal, built.mainTexture());
    EXPECT_EQ(normal->width(), 12);
}

TEST_F(GltfImportTest, SkinsMorphTargetsAndBlendedMaterialsComeIn) {
    auto folder = root() / "rig";
    std::filesystem::create_directories(folder);
    samples::GltfWriter rig = samples::RigWriter();
    ASSERT_TRUE(files::WriteFileAtomic(folder / "rig.bin", rig.bin));
    ASSERT_TRUE(files::WriteFileAtomic(folder / "rig.gltf", rig.GltfText("rig.bin")));
    auto import = Import(folder / "rig.gltf");
    ASSERT_TRUE(import->ok()) << import->error();
    GameObject& model = *import->root();
    Transform* strip = model.transform().Find("Rig/Strip");
    Transform* bone0 = model.transform().Find("Rig/Bone0");
    Transform* bone1 = model.transform().Find("Rig/Bone0/Bone1");
    ASSERT_TRUE(strip && bone0 && bone1);

    auto* renderer = strip->gameObject().GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->bones.size(), 2u);
    // The order counts as well as the set: bind pose 1 below belongs to bone 1, so swapped entries
    // would pair bones with the wrong poses.
    EXPECT_EQ(renderer->bones[0].get(), bone0);
    EXPECT_EQ(renderer->bones[1].get(), bone1);
    EXPECT_EQ(renderer->rootBone.get(), bone0);
    Mesh& mesh = *renderer->sharedMesh;
    ASSERT_TRUE(renderer->skinned());
    // A bind pose undoes the bone's rest placement. Bone1 rests at (0, 1, 0), so its bind pose
    // moves by (0, -1, 0), and the mirror in X changes nothing in it.
    EXPECT_EQ(mesh.bindposes()[1], Matrix4x4::Translate({0, -1, 0}));
    ASSERT_EQ(mesh.blendShapeCount(), 1);
    EXPECT_EQ(mesh.GetBlendShapeName(0), "Bulge");

    Material& material = *renderer->sharedMaterial();
    EXPECT_EQ(material.name(), "Glass");
    // A blended material gets this shader and keeps its alpha of 0.5 in the colour, whereas the
    // opaque cube gets "Standard".
    EXPECT_EQ(material.shader()->name(), "Sprites/Default");
    EXPECT_EQ(material.color(), Color(0.2f, 0.4f, 0.6f, 0.5f));

    // At the end of "Bend": Bone1 turned 90 degrees about +Z (glTF), the bulge fully on. The top
    // corner, glTF (0.5, 2, 0) bulged to (1, 2, 0) and turned about (0, 1, 0), lands at (-1, 2, 0); the
    // middle one, half on each bone, at the mean of (0.5, 1, 0) and (0, 1.5, 0). Mirrored in X:
    AnimationClip& bend = *import->clips()[0];
    bend.SampleAnimation(model, 1.0f);
    // The mirror in X keeps turns about X and reverses those about Y and Z. The quaternion's y and
    // z therefore change sign, and glTF (0, 0, kHalf, kHalf) becomes (0, 0, -kHalf, kHalf).
    ExpectRotationNear(bone1->localRotation(), {0, 0, -kHalf, kHalf}, "Bone1 rotation");
    // With the default options a glTF weight of 1 becomes a renderer weight of 100.
    EXPECT_NEAR(renderer->GetBlendShapeWeight(0), 100.0f, 1e-3);
    std::vector<Vector3> positions, normals;
    // Deform works from the bone poses and the blend shape weight that SampleAnimation has just
    // set, so the clip must be sampled first.
    ASSERT_TRUE(renderer->Deform(positions, normals));
    ExpectVectorNear(positions[5], {1, 2, 0}, "top right corner");
    ExpectVectorNear(positions[3], {-0.25f, 1.25f, 0}, "middle right corner");
    // The bottom left corner, glTF (-0.5, 0, 0), is moved neither by Bone1 nor by the bulge, so
    // just the mirror shows.
    ExpectVectorNear(positions[0], {0.5f, 0, 0}, "bottom left corner");
}

// Morph targets imported at frame weight 1 reach full shape at renderer weight 1; animated
// weights follow.
TEST_F(GltfImportTest, MorphFrameWeightScalesFramesAndWeights) {
    const auto folder = root() / "rig1";
    std::filesystem::create_directories(folder);
    samples::GltfWriter rig = samples::RigWriter();
    ASSERT_TRUE(files::WriteFileAtomic(folder / "rig.bin", rig.bin));
    ASSERT_TRUE(files::WriteFileAtomic(folder / "rig.gltf", rig.GltfText("rig.bin")));
    GltfImportOptions options;
    // The frame weight is the renderer weight at which a target is fully applied. With 1, the
    // renderer uses the same 0 to 1 scale as glTF.
    options.morphFrameWeight = 1;
    auto import = Import(folder / "rig.gltf", options);
    ASSERT_TRUE(import->ok()) << import->error();
    GameObject& model = *import->root();
    auto* renderer = model.transform().Find("Rig/Strip")->gameObject().GetComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(renderer->sharedMesh->GetBlendShapeFrameWeight(0, 0), 1.0f);
    import->clips()[0]->SampleAnimation(model, 1.0f);
    // The clip's keys must be scaled by the same option as the frame. Keys still scaled to 100
    // would ask for a hundred times the full shape.
    EXPECT_NEAR(renderer->GetBlendShapeWeight(0), 1.0f, 1e-4);
    std::vector<Vector3> positions, normals;
    ASSERT_TRUE(renderer->Deform(positions, normals));
    // The same place as in the test before: 1 out of 1 shapes the mesh exactly as 100 out of 100
    // does.
    ExpectVectorNear(positions[5], {1, 2, 0}, "top right corner, fully bulged");
}

// Node matrices, duplicate names, step and cubic-spline keys, scale, a sparse accessor and a
// triangle strip without indices.
TEST_F(GltfImportTest, MatricesSplinesSparseDataAndStripsConvert) {
    samples::GltfWriter w;
    // A strip of two triangles facing +Z, counter-clockwise; vertex 3 replaced sparsely by (5, 5, 0).
    std::vector<float> strip = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    int position = w.AddFloats(strip, "VEC3", 3, true);
    uint32_t sparseIndex = 3;
    float sparseValue[3] = {5, 5, 0};
    // The views hold one uint32 index of 4 bytes and one VEC3 of three floats, 12 bytes, to match
    // the sparse count of 1.
    int indexView = w.AddView(&sparseIndex, 4), valueView = w.AddView(sparseValue, 12);
    // The bounds have to describe the data after the replacement: vertex 3 moves from (1, 1, 0) to
    // (5, 5, 0), so the maximum in x and y rises from 1 to 5.
    w.doc["accessors"][position]["max"] = {5.0, 5.0, 0.0};
    w.doc["accessors"][position]["sparse"] = {
        {"count", 1},
        {"indices", {{"bufferView", indexView}, {"componentType", 5125}}},
        {"values", {{"bufferView", valueView}}}};
    int normal = w.AddFloats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3", 3);
    // Mode 5 is a triangle strip. Without indices the vertices are taken in order, so 0, 1, 2 make
    // the first triangle and 1, 2, 3 the second, whose winding has to be turned to match. Four
    // vertices thus give the 6 indices checked below.
    w.Push("meshes", {{"primitives",
                       samples::Json::array(
                           {{{"attributes", {{"POSITION", position}, {"NORMAL", normal}}}, {"mode", 5}}})}});
    // T(1, 2, 3) R_y(90) S(2, 3, 4), column-major.
    w.Push("nodes", {{"name", "Twin"}, {"matrix", {0, 0, -2, 0, 0, 3, 0, 0, 4, 0, 0, 0, 1, 2, 3, 1}}});
    // Shares its name with node 0. Clip paths are made of names, so if both kept theirs, a curve
    // meant for this node would find the other one.
    w.Push("nodes", {{"name", "Twin"}, {"mesh", 0}});
    w.Push("scenes", {{"nodes", {0, 1}}});
    int times = w.AddFloats({0, 1}, "SCALAR", 1, true, 0);
    int scales = w.AddFloats({1, 1, 1, 2, 2, 2}, "VEC3", 3, false, 0);
    // Per key: in-tangent, value, out-tangent. x(t) leaves 0 with slope 3 and reaches 1 at t = 1.
    int moves = w.AddFloats({0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, "VEC3", 3, false, 0);
    // Both channels drive node 1, the second twin, from the same keys at 0 and 1 s. The spline
    // output holds three vectors per key, six in all, against two for the stepped one.
    w.Push("animations",
           {{"samplers",
             samples::Json::array({{{"input", times}, {"output", scales}, {"interpolation", "STEP"}},
                                   {{"input", times}, {"output", moves}, {"interpolation", "CUBICSPLINE"}}})},
            {"channels",
             samples::Json::array({{{"sampler", 0}, {"target", {{"node", 1}, {"path", "scale"}}}},
                                   {{"sampler", 1}, {"target", {{"node", 1}, {"path", "translation"}}}}})}});
    const auto folder = root() / "variants";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(files::WriteFileAtomic(folder / "variants.bin", w.bin));
    ASSERT_TRUE(files::WriteFileAtomic(folder / "variants.gltf", w.GltfText("variants.bin")));
    auto import = Import(folder / "variants.gltf");
    ASSERT_TRUE(import->ok()) << import->error();
    GameObject& model = *import->root();

    ASSERT_EQ(model.transform().childCount(), 2);
    Transform& first = *model.transform().GetChild(0);
    Transform& second = *model.transform().GetChild(1);
    EXPECT_EQ(first.gameObject().name(), "Twin");
    EXPECT_NE(second.gameObject().name(), "Twin") << "siblings get distinct names, so clip paths find them";
    ExpectVectorNear(first.localPosition(), {-1, 2, 3}, "matrix translation");
    ExpectRotationNear(first.localRotation(), Quaternion::AngleAxis(-90, Vector3::up), "matrix rotation");
    // The mirror in X changes the sign of the translation and the turn but leaves the scale as it
    // is.
    ExpectVectorNear(first.localScale(), {2, 3, 4}, "matrix scale");

    Mesh& mesh = *second.gameObject().GetComponent<MeshFilter>()->sharedMesh;
    ASSERT_EQ(mesh.vertexCount(), 4);
    ExpectVectorNear(mesh.vertices()[3], {-5, 5, 0}, "sparse vertex");
    ASSERT_EQ(mesh.triangles().size(), 6u);
    // A normal of +Z is unchanged by the mirror in X, so both triangles must point that way, the
    // second one with the replaced vertex included.
    for (size_t t = 0; t < 6; t += 3) {
        const auto& v = mesh.vertices();
        const auto& tri = mesh.triangles();
        EXPECT_GT(Vector3::Cross(v[tri[t + 1]] - v[tri[t]], v[tri[t + 2]] - v[tri[t]]).z, 0)
            << "triangle " << t / 3;
    }

    AnimationClip& clip = *import->clips()[0];
    struct Sample {
        float time, scale, x;
    };
    // Cubic Hermite: x(0.5) = 0.125 * 3 + 0.5 * 1 in glTF, mirrored.
    const Sample at[] = {{0, 1, 0}, {0.5f, 1, -0.875f}, {0.99f, 1, -0.9999f}, {1, 2, -1}};
    // The stepped scale holds 1 right up to the second key, where a linear curve would already
    // read 1.99 at 0.99 s. The spline's x at 0.5 s is 0.875, where a straight line would give 0.5.
    for (const Sample& s : at) {
        SCOPED_TRACE("t = " + std::to_string(s.time));
        clip.SampleAnimation(model, s.time);
        ExpectVectorNear(second.localScale(), {s.scale, s.scale, s.scale}, "stepped scale");
        EXPECT_NEAR(second.localPosition().x, s.x, 2e-3);
        ExpectVectorNear(first.localPosition(), {-1, 2, 3}, "the other twin stays");
    }
}

TEST_F(GltfImportTest, CompletesOnlyThroughAFrameAndOnlyForItsRun) {
    const auto path = samplesFolder() / "cube/cube.gltf";
    // Waits without running a frame, so a posted result stays in the queue. It gives up after 30
    // seconds and returns false, so a worker that never posts can't hang the test.
    auto waitForPost = [] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (MainThreadQueue::pending() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return MainThreadQueue::pending() > 0;
    };

    // The worker's result waits in the main-thread queue until a frame drains it.
    auto import = GltfImporter::ImportAsync(path);
    ASSERT_TRUE(waitForPost());
    EXPECT_FALSE(import->isDone());
    EXPECT_EQ(GameObject::Find("cube"), nullptr);
    Frames(1);
    EXPECT_TRUE(import->isDone());
    EXPECT_TRUE(import->ok()) << import->error();
    EXPECT_EQ(GameObject::Find("cube"), import->root().get());

    // An import nobody holds any more builds nothing.
    const size_t assets = AssetStore::Count();
    // Drops the handle at once, possibly while the worker is still busy. The worker posts all the
    // same, and the frame that drains the post must then build nothing.
    GltfImporter::ImportAsync(path).reset();
    ASSERT_TRUE(waitForPost());
    Frames(1);
    EXPECT_EQ(AssetStore::Count(), assets);

    // Nor does one whose engine run ended before it finished.
    auto orphan = GltfImporter::ImportAsync(path);
    // The old engine is destroyed before the new one is made. Assigning straight away would
    // construct the second while the first still exists.
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    // The result is left unchecked, because the expectations below must hold whether or not a post
    // turns up in the new run.
    waitForPost();
    Frames(3);
    EXPECT_FALSE(orphan->isDone());
    EXPECT_EQ(GameObject::Find("cube"), nullptr);
    // Zero and not the earlier count, since the first import's assets went with the old engine.
    EXPECT_EQ(AssetStore::Count(), 0u);
}

TEST_F(GltfImportTest, WithoutLegacyClipsTheRootHasNoAnimation) {
    GltfImportOptions options;
    // The clip is still imported and listed, but it is not marked legacy and no component is added
    // to play it.
    options.legacyClips = false;
    auto import = Import(samplesFolder() / "cube_glb/cube.glb", options);
    ASSERT_TRUE(import->ok()) << import->error();
    EXPECT_EQ(import->root()->GetComponent<Animation>(), nullptr);
    ASSERT_EQ(import->clips().size(), 1u);
    EXPECT_FALSE(import->clips()[0]->legacy);
}

}  // namespace
