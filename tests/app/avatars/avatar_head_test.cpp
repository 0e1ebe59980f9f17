#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "avatars/body/avatar_body.h"
#include "avatars/formats/blendshape_offsets.h"
#include "avatars/formats/head_streams.h"
#include "avatars/head/avatar_face_builder_controller.h"
#include "avatars/head/avatar_head.h"
#include "avatars/head/head_model.h"
#include "avatars/head/virtual_bones.h"
#include "avatars/playback/body_options.h"
#include "avatars/playback/face_animation_loader.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/light.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gfx/sampler.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture2d.h"
#include "support/avatar_head_samples.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;
using namespace engine;
using namespace Velmorant::Avatars;
namespace heads = testing_support::avatar_heads;

// Compares by distance, so the tolerance covers the three axes together and not each one.
void ExpectNear(const Vector3& a, const Vector3& b, float within = 1e-4f) { EXPECT_LT((a - b).magnitude(), within); }

class AvatarHeadTest : public testing_support::EngineTest {
protected:
    // Makes a new head object on each call. The returned component belongs to that object and goes
    // when the object is destroyed.
    AvatarHead& MakeHead() {
        engine::GameObject& object = heads::MakeHeadTemplate("Head(Clone)");
        headBone = object.transform().Find("Root/Spine3/Neck/Head");
        return object.AddComponent<AvatarHead>();
    }

    // Every call writes to the same folder, so a test that stores two different heads has to mind
    // what the first one left. The side is that of the textures. EXPECT is used because gtest's
    // fatal assertions can't stand in a function that returns a value.
    fs::path StoreHead(const AvatarHeadConfig& config, int side = 4) {
        const fs::path folder = root() / "head" / "object";
        std::string error;
        EXPECT_TRUE(heads::StoreHeadFolder(folder, config, side, &error)) << error;
        return folder;
    }

    void ShipOffsets() {
        std::string error;
        ASSERT_TRUE(heads::ShipAnimationOffsets(Paths::streamingAssetsPath(), &error)) << error;
    }

    // A camera looking at the head's face from `at`, drawing into a square picture on black.
    static Camera& FaceCamera(Vector3 at, float fieldOfView, int side) {
        auto& camera = GameObject::Create("Camera").AddComponent<Camera>();
        camera.transform().SetPosition(at);
        camera.transform().SetEulerAngles({0, 180, 0});
        camera.fieldOfView = fieldOfView;
        camera.nearClipPlane = 0.05f;
        camera.farClipPlane = 2;
        camera.clearFlags = CameraClearFlags::SolidColor;
        camera.backgroundColor = Color(0, 0, 0, 1);
        RenderTexture& target = AssetStore::Create<RenderTexture>(side, side, 24);
        EXPECT_TRUE(target.Create());
        camera.targetTexture = &target;
        return camera;
    }

    Transform* headBone = nullptr;
};

// The stored weights and the body's neck values are frozen into the baked face: "neck_small" is
// the body's value less the head's "morph_alien" weight, clamped at 0.
TEST_F(AvatarHeadTest, StoredWeightsAndNeckValuesAreBakedIn) {
    ShipOffsets();
    // The body's neck value of 0.3 counts as 30 on the 0 to 100 scale of blend shape weights. With
    // "morph_alien" at 50 the result is 30 - 50 = -20, clamped to 0; at 10 it is 30 - 10 = 20.
    struct Case {
        float morphAlien;
        float expectedNeckSmall;
    };
    for (const Case& c : {Case{50, 0}, Case{10, 20}}) {
        AvatarHead& head = MakeHead();
        AvatarHeadConfig config;
        config.faceBlendshapeValues = std::vector<float>{c.morphAlien, 0, 0, 99, 99};  // past the mesh: ignored
        config.eyesColor = "3366FF";
        BodyOptions body;
        body.smallNeckValue = 0.3f;
        body.removeShoulderValue = 0.5f;
        std::string error;
        LogCapture log;
        auto loaded = head.LoadHead(StoreHead(config), &body, &error);
        ASSERT_TRUE(loaded) << error;
        SkinnedMeshRenderer* face = head.faceBuilderController()->faceSMR.get();
        const auto& v = face->sharedMesh->vertices();
        // Baking moves a vertex by weight / 100 of the shape's offset, here one unit long. Weight
        // 20 lifts vertex 0 from 1.6 to 1.8, and "morph_alien" at 50 moves vertex 1 from 0.1 to
        // 0.6.
        EXPECT_NEAR(v[0].y - 1.6f, c.expectedNeckSmall / 100, 1e-5f) << c.morphAlien;
        EXPECT_NEAR(v[1].x - 0.1f, c.morphAlien / 100, 1e-5f);
        EXPECT_NEAR(v[2].z, 0.5f, 1e-5f) << "shape_neck_no_neck at 50";
        // The shapes that were baked are gone from the mesh, so the one left comes from the
        // offsets file.
        EXPECT_EQ(face->sharedMesh->blendShapeCount(), 1) << "only the added animation shapes";
        EXPECT_EQ(face->sharedMesh->GetBlendShapeName(0), "jawOpen");
        EXPECT_TRUE(log.Contains("animationBSv2 Loaded in: "));
        EXPECT_TRUE(log.Contains("BaseFace prcessed in: "));
        EXPECT_EQ(head.faceBuilderController()->eyesMat->GetColor("_IrisColor"), *Color::FromHex("#3366FF"));
        EXPECT_TRUE(head.faceAnimationLoader);
        EXPECT_TRUE(head.vBones());
        Material* faceMaterial = face->sharedMaterial();
        ASSERT_TRUE(faceMaterial);
        EXPECT_EQ(faceMaterial->GetTexture("_AO"), head.headTextures[5].get());

        // These references do not keep their objects alive: they turn null once the target is
        // destroyed, which is how the test sees the release.
        Ref<Texture2D> texture = head.headTextures[0];
        Ref<Material> material = faceMaterial;
        Object::Destroy(&head.gameObject());
        // Destroy takes effect with the frame, not at the call, so one must pass before the
        // references are checked.
        Frames(1);
        EXPECT_FALSE(texture);
        EXPECT_FALSE(material) << "the head frees its material copy";
    }
}

TEST_F(AvatarHeadTest, AMissingOrOversizedTextureOrConfigurationFailsTheLoad) {
    ShipOffsets();
    AvatarHeadConfig config;
    {
        AvatarHead& head = MakeHead();
        std::string error;
        // One pixel over the limit is enough: the load stops at the first texture, reports it as
        // not decoding and leaves its slot empty.
        const fs::path folder = StoreHead(config, AvatarHead::kMaxTextureSide + 1);
        EXPECT_FALSE(head.LoadHead(folder, nullptr, &error));
        EXPECT_NE(error.find("diffuse.png does not decode"), std::string::npos) << error;
        EXPECT_FALSE(head.headTextures[0]);
    }
    // Clears away the oversized textures, so the second part fails only for the file it removes
    // itself.
    fs::remove_all(root() / "head");
    {
        AvatarHead& head = MakeHead();
        std::string error;
        const fs::path folder = StoreHead(config);
        // Every other file is in place and of a valid size, so the error has to name this one.
        fs::remove(folder / "emissive.png");
        EXPECT_FALSE(head.LoadHead(folder, nullptr, &error));
        EXPECT_NE(error.find("emissive.png"), std::string::npos) << error;
        fs::remove(folder / "head.vlhcfg");
        EXPECT_FALSE(head.LoadHead(folder, nullptr, &error));
        EXPECT_FALSE(error.empty());
    }
}

// The eye bones go to their mesh's centre, 0.012 forward; the mesh stays where it was drawn but
// 0.002 nearer.
TEST_F(AvatarHeadTest, EyesAreRefittedAroundTheirMeshes) {
    AvatarHead& head = MakeHead();
    // LoadHead is not called here, so the bones, the eyes among them, must be mapped by hand
    // before ReskinEyes can move them.
    head.MapHead();
    SkinnedMeshRenderer* eye = nullptr;
    for (auto* r : head.gameObject().GetComponentsInChildren<SkinnedMeshRenderer>())
        if (r->gameObject().name() == "L_low_eye") eye = r;
    ASSERT_TRUE(eye);
    std::vector<Vector3> before, after, normals;
    // Deform gives the vertices as skinned by the current bones. Taking them before and after the
    // refit shows the drawn position and not just the stored data.
    eye->Deform(before, normals);
    head.ReskinEyes();
    // The z of 0.062 is the mesh centre's 0.05 plus the 0.012 forward; x and y are those of the
    // centre, mirrored in x for the right eye.
    ExpectNear(head.leftEye->position(), {0.03f, 1.66f, 0.062f});
    ExpectNear(head.rightEye->position(), {-0.03f, 1.66f, 0.062f});
    eye->Deform(after, normals);
    for (size_t i = 0; i < before.size(); ++i) ExpectNear(after[i], before[i] + Vector3(0, 0, 0.002f), 1e-5f);
}

// On a turned neck the head attaches where it is put (its spine on the neck plug, its head bone
// on the body's), without a jump when the constraints start, and follows the neck after.
TEST_F(AvatarHeadTest, AttachesToATurnedNeckWithoutAJumpAndFollows) {
    GameObject& holder = GameObject::Create("BodyHolder");
    Transform& root = GameObject::Create("Root", &holder.transform()).transform();
    GameObject::Create("Hips", &root);
    Transform& spine7 = GameObject::Create("Spine7", &root).transform();
    spine7.SetLocalPosition({0, 1.2f, 0});
    Transform& neck = GameObject::Create("Neck1", &spine7).transform();
    neck.SetLocalPosition({0, 0.2f, 0});
    neck.SetLocalEulerAngles({20, 35, 10});  // about more than one axis
    // The plug and the head bone both hang under the neck, so one turn of the neck moves both
    // points the head has to follow.
    Transform& plug = GameObject::Create("neck_plug", &neck).transform();
    plug.SetLocalPosition({0, 0.05f, 0});
    Transform& bodyHead = GameObject::Create("Head", &neck).transform();
    bodyHead.SetLocalPosition({0, 0.15f, 0.01f});
    auto& body = holder.AddComponent<AvatarBody>();

    AvatarHead& head = MakeHead();
    bool done = false;
    // The callback fires before AttachToBody returns, and only when attaching succeeds.
    ASSERT_TRUE(head.AttachToBody(body, [&] { done = true; }));
    EXPECT_TRUE(done);
    ExpectNear(head.spine->position(), plug.position());
    // The pose is taken before any frame has run. If the constraints started with wrong offsets,
    // the first frame would shift the head away from it.
    const Vector3 objectAt = head.transform().position();
    const Quaternion objectTurn = head.transform().rotation();
    Frames(1);
    ExpectNear(head.transform().position(), objectAt);
    EXPECT_LT(Quaternion::Angle(head.transform().rotation(), objectTurn), 0.01f) << "no jump";
    ExpectNear(head.head->position(), bodyHead.position());
    ExpectNear(head.spine->position(), plug.position());
    // The head bone's turn as seen from the body's head bone. World rotations change with the
    // neck, but this difference must stay the same.
    const Quaternion held = Quaternion::Inverse(bodyHead.rotation()) * head.head->rotation();

    neck.SetLocalEulerAngles({-10, 60, 0});
    Frames(1);
    ExpectNear(head.head->position(), bodyHead.position());
    ExpectNear(head.spine->position(), plug.position());
    EXPECT_LT(Quaternion::Angle(Quaternion::Inverse(bodyHead.rotation()) * head.head->rotation(), held), 0.01f)
        << "the head bone turns with the body's";

    // This body has a root but no head bone, so there is nothing to attach to: the call returns
    // false and the callback must stay silent.
    GameObject& headless = GameObject::Create("Headless");
    GameObject::Create("Root", &headless.transform());
    auto& noHead = headless.AddComponent<AvatarBody>();
    done = false;
    EXPECT_FALSE(MakeHead().AttachToBody(noHead, [&] { done = true; }));
    EXPECT_FALSE(done);
}

// The application's head template with the shipped offsets and bone map: the recorded shapes land
// on face, mouth and lashes, the simplified face wears the six textures, the eyes the iris colour,
// and every hair bone of the map has its face point.
TEST_F(AvatarHeadTest, TheApplicationHeadTakesTheShippedOffsetsTexturesAndBoneMap) {
    const fs::path shipped = fs::path(OSTREL_ASSETS_DIR) / "HeadModelOffsets";
    // These are the real shipped files, copied from the assets folder, where the tests above use
    // small sample offsets.
    for (const char* file : {"animationBSv2.vlbs", "AccBoneMappingv1.abmap"}) {
        fs::create_directories(Paths::streamingAssetsPath() / "HeadModelOffsets");
        fs::copy_file(shipped / file, Paths::streamingAssetsPath() / "HeadModelOffsets" / file);
    }
    GameObject& object = GameObject::Instantiate(BuildHeadTemplate());
    // The copy is switched on explicitly, so the test does not depend on whether the template is
    // active.
    object.SetActive(true);
    AvatarHead& head = object.AddComponent<AvatarHead>();
    AvatarHeadConfig config;
    config.eyesColor = "3366FF";
    std::string error;
    // Null body options are allowed: the head then loads without neck values from a body.
    ASSERT_TRUE(head.LoadHead(StoreHead(config), nullptr, &error)) << error;
    AvatarFaceBuilderController& builder = *head.faceBuilderController();
    for (auto* part : {builder.faceSMR.get(), builder.mouth.get(), builder.eyelashes.get()}) {
        ASSERT_TRUE(part);
        // GetBlendShapeIndex gives -1 for an unknown name, so 0 or more means present. The lashes
        // are asked for a blink, because the jaw shape belongs to the face and mouth.
        EXPECT_GE(part->sharedMesh->GetBlendShapeIndex(part == builder.eyelashes.get() ? "arkit_eyeBlinkLeft" : "arkit_jawOpen"), 0)
            << part->gameObject().name();
    }
    EXPECT_EQ(builder.faceSMR->sharedMesh->GetBlendShapeIndex("morph_alien"), -1);  // baked: no shapes of its own
    const Material* face = builder.faceSMR->sharedMaterial();
    ASSERT_TRUE(face);
    EXPECT_EQ(face->shader()->name(), kSimplifiedFaceShader);
    EXPECT_EQ(face->GetTexture("_Diffuse"), head.headTextures[0].get());
    EXPECT_EQ(face->GetTexture("_AO"), head.headTextures[5].get());
    ASSERT_TRUE(builder.eyesMat);
    EXPECT_EQ(builder.eyesMat->GetColor("_IrisColor"), *Color::FromHex("#3366FF"));
    ASSERT_TRUE(head.vBones());
    // As many as the shipped bone map has entries; a bone without its face point would lower the
    // count.
    EXPECT_EQ(head.vBones()->virtualBones.size(), 18u);
    ASSERT_TRUE(head.faceAnimationLoader);
    bool jaw = false;
    // The loader's map holds the type in lower case and without the prefix, so the mesh's
    // "arkit_jawOpen" is looked for as "jawopen".
    for (const auto& entry : head.faceAnimationLoader->map.map) jaw = jaw || entry.bsType == "jawopen";
    EXPECT_TRUE(jaw);
}

// The face's normal map bends the lit normal in the frame of its texture coordinates (round the
// head, up it); a flat map, no map and the poles, where there is no such frame, leave it.
TEST_F(AvatarHeadTest, TheFacesNormalMapBendsTheLightRoundTheHead) {
    RegisterHeadShaders();
    const Shader* shader = Shader::Find(kSimplifiedFaceShader);
    ASSERT_TRUE(shader && shader->passCount() > 0);
    const FragmentFunction& shade = shader->passes()[0].fragment;
    auto map = [](Color32 pixel) {
        auto& texture = AssetStore::Create<Texture2D>(2, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) texture.SetPixel32(x, y, pixel);
        texture.Apply();
        return &texture;
    };
    const Texture2D* flat = map({128, 128, 255, 255});
    const Texture2D* towardsU = map({218, 128, 218, 255});  // bent along +u, round the head
    ShadingContext context;
    context.lightCount = 1;
    context.lights[0] = {Vector3{-1, 0, -1}.normalized(), Color::white};  // from the front right (+x)
    context.cameraPosition = {0, 0, 5};
    auto lit = [&](const Texture2D* normalMap, Vector3 normal) {
        context.textures[1] = normalMap ? TextureSampler(normalMap) : TextureSampler();
        Varyings in;
        in.uv = {0.5f, 0.5f};
        in.normal = normal;
        return shade(in, context).r;
    };
    const Vector3 front{0, 0, 1}, side{1, 0, 0}, top{0, 1, 0};
    EXPECT_NEAR(lit(flat, front), lit(nullptr, front), 0.01f);
    EXPECT_GT(lit(towardsU, front), lit(nullptr, front) + 0.1f) << "on the front, +u turns towards the light";
    EXPECT_LT(lit(towardsU, side), lit(nullptr, side) - 0.1f) << "on the side, +u turns to the back";
    EXPECT_FLOAT_EQ(lit(towardsU, top), lit(nullptr, top)) << "no frame at the pole";
}

// The irises as the head is drawn: the eye colour a stored head carries and the one the head
// builder picks both reach the eyes' material, on the one head model.
TEST_F(AvatarHeadTest, TheIrisesShowTheHeadsEyeColour) {
    Camera& camera = FaceCamera({0, 1.70f, 0.36f}, 16, 160);
    RenderTexture& target = *camera.targetTexture.get();
    GameObject::Create("Light", &camera.transform()).AddComponent<Light>();
    auto bluePixels = [&] {
        camera.Render();
        size_t n = 0;
        for (const Color32& p : target.GetPixels32()) n += p.b > p.r + 60 && p.b > p.g + 30;
        return n;
    };
    const Color kBlue = *Color::FromHex("#3366FF");
    struct Case {
        const char* how;
        std::function<void(GameObject&)> colour;
    };
    const Case cases[] = {
        {"stored",
         [&](GameObject& object) {
             AvatarHeadConfig config;
             config.eyesColor = "3366FF";
             std::string error;
             EXPECT_TRUE(object.AddComponent<AvatarHead>().LoadHead(StoreHead(config), nullptr, &error)) << error;
         }},
        {"picked", [&](GameObject& object) { object.GetComponent<AvatarFaceBuilderController>()->SetIrisColor(kBlue); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        GameObject& object = GameObject::Instantiate(BuildHeadTemplate());
        object.SetActive(true);
        EXPECT_EQ(bluePixels(), 0u) << "the default brown irises";
        c.colour(object);
        EXPECT_GT(bluePixels(), 20u) << "blue irises";
        Object::DestroyImmediate(&object);
    }
}

// The face's texture coordinates wrap down its middle (u = 0 and 1 meet at x = 0): the vertices
// either side of that line share their normal, on the head as built and as a stored head bakes it,
// and lit from one side the two columns either side of the line shade as neighbours do.
TEST_F(AvatarHeadTest, TheFaceShadesAlikeEitherSideOfItsTextureSeam) {
    constexpr int kSide = 160;
    Camera& camera = FaceCamera({0, 1.69f, 0.40f}, 20, kSide);
    RenderTexture& target = *camera.targetTexture.get();
    GameObject::Create("Light").AddComponent<Light>().transform().SetEulerAngles({0, 225, 0});  // from the front right
    // The largest step across the seam (between columns kSide/2 - 1 and kSide/2) beyond the larger
    // of the steps beside it, over the rows where the face is lit.
    auto seamStep = [&] {
        camera.Render();
        const std::vector<Color32> pixels = target.GetPixels32();
        int worst = -255, rows = 0;
        for (int y = 0; y < kSide; ++y) {
            auto at = [&](int x) { return static_cast<int>(pixels[static_cast<size_t>(y * kSide + x)].r); };
            const int m = kSide / 2;
            if (std::min({at(m - 2), at(m - 1), at(m), at(m + 1)}) < 30) continue;
            ++rows;
            const int beside = std::max(std::abs(at(m - 2) - at(m - 1)), std::abs(at(m) - at(m + 1)));
            worst = std::max(worst, std::abs(at(m - 1) - at(m)) - beside);
        }
        EXPECT_GT(rows, kSide / 4) << "the face fills the picture's middle";
        return worst;
    };
    const struct {
        const char* how;
        std::function<void(GameObject&)> make;
    } cases[] = {
        {"built", [](GameObject&) {}},
        {"stored",
         [&](GameObject& object) {
             std::string error;
             EXPECT_TRUE(object.AddComponent<AvatarHead>().LoadHead(StoreHead(AvatarHeadConfig{}), nullptr, &error))
                 << error;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        GameObject& object = GameObject::Instantiate(BuildHeadTemplate());
        object.SetActive(true);
        c.make(object);
        // Vertices at one place have one normal.
        Transform* face = object.transform().Find("BaseFace");
        ASSERT_NE(face, nullptr);
        const Mesh* mesh = face->gameObject().GetComponent<SkinnedMeshRenderer>()->sharedMesh.get();
        ASSERT_NE(mesh, nullptr);
        const auto& vertices = mesh->vertices();
        const auto& normals = mesh->normals();
        ASSERT_EQ(normals.size(), vertices.size());
        size_t shared = 0;
        for (size_t i = 0; i < vertices.size(); ++i)
            for (size_t j = i + 1; j < vertices.size(); ++j)
                if ((vertices[i] - vertices[j]).magnitude() < 1e-6f) {
                    ++shared;
                    EXPECT_LT((normals[i] - normals[j]).magnitude(), 1e-4f) << i << " and " << j;
                }
        EXPECT_GT(shared, 20u) << "the seam's vertices";
        if (std::string(c.how) == "built") EXPECT_LE(seamStep(), 3);
        Object::DestroyImmediate(&object);
    }
}

}  // namespace
