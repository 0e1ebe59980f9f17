// The option preview generator over a user head and a preview head of a few blendshapes: requests
// are served in order, each framed by its kind's anchor; a cancel drops the task in hand and the
// queue but not later requests; the preview head gets the user's hair and face material back
// after a run; options go on the preview head only.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "avatars/builder/face_builder_controller.h"
#include "avatars/builder/face_builder_shader.h"
#include "avatars/builder/head_weights.h"
#include "avatars/builder/makeup_controller.h"
#include "avatars/builder/preset_list_item.h"
#include "avatars/builder/preview_generator.h"
#include "avatars/head/ar_face_accesories_bones_controller.h"
#include "avatars/head/avatar_face_builder_controller.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/data/files.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "support/engine_fixture.h"
#include "support/head_builder_samples.h"

namespace {
namespace fs = std::filesystem;
using namespace Velmorant::Avatars;
using engine::Color;
using engine::GameObject;
using engine::Vector3;

const char* const kShapes[] = {"face_jaw_wide", "face_cheeks_full", "face_chin_soft", "face_chin_long",
                               "face_cheeks_thin", "nose_straight", "nose_long", "nose_narrow",
                               "lips_full", "brows_straight", "ears_close", "eyes_round"};

GameObject& MakeHead(const char* name, engine::Transform* parent) {
    auto& head = GameObject::Create(name, parent);
    head.SetActive(false);
    auto& mesh = engine::AssetStore::Create<engine::Mesh>("Face");
    mesh.SetVertices({{-0.1f, -0.1f, 0}, {0.1f, -0.1f, 0}, {0, 0.1f, 0}});
    mesh.SetTriangles({0, 1, 2});
    for (const char* shape : kShapes)
        mesh.AddBlendShapeFrame(shape, 100, std::vector<Vector3>(3, {0, 0, 0.01f}), {});
    for (const char* part : {"BaseFace", "L_low_eye", "R_low_eye"}) {
        auto& go = GameObject::Create(part, &head.transform());
        auto& renderer = go.AddComponent<engine::SkinnedMeshRenderer>();
        renderer.SetSharedMaterial(&engine::AssetStore::Create<engine::Material>(kFaceBuilderShader));
        renderer.sharedMesh = &mesh;
    }
    auto& controller = head.AddComponent<AvatarFaceBuilderController>();
    controller.face = &head.transform();
    head.SetActive(true);
    return head;
}

// A stand-in hairstyle: a plain band across the forehead, wider for a larger id.
GameObject& BandHair(int64_t id) {
    auto& hair = GameObject::Create("Hair-" + std::to_string(id));
    auto& strands = GameObject::Create("Strands", &hair.transform());
    const float half = 0.02f * static_cast<float>(id);
    auto& mesh = engine::AssetStore::Create<engine::Mesh>("Band");
    mesh.SetVertices({{-half, 0.02f, 0.02f}, {half, 0.02f, 0.02f}, {half, 0.06f, 0.02f}, {-half, 0.06f, 0.02f}});
    mesh.SetTriangles({0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});  // seen from either side
    auto& renderer = strands.AddComponent<engine::SkinnedMeshRenderer>();
    renderer.sharedMesh = &mesh;
    renderer.SetSharedMaterial(&engine::AssetStore::Create<engine::Material>("Unlit/Color"));
    return hair;
}

// The pixels of a picture near `colour`.
size_t PixelsNear(engine::RenderTexture& picture, const Color& colour) {
    const auto pixels = picture.colorBuffer();
    size_t count = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        count += std::abs(pixels[i] - colour.r * 255) < 30 && std::abs(pixels[i + 1] - colour.g * 255) < 30 &&
                 std::abs(pixels[i + 2] - colour.b * 255) < 30;
    return count;
}

// What a receiver saw as its picture came.
struct Shot {
    int64_t id;
    Vector3 camera;
    std::map<std::string, float> weights;
    std::string hair;
    int side;
};

class PreviewGeneratorTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterFaceBuilderShaders();
        ConfigLoader::SetCurrentConfig(testing_support::SampleFaceOptions());
        auto& host = GameObject::Create("Host");
        host.SetActive(false);
        faces = &host.AddComponent<FaceBuilderController>();
        faces->makeHead = [] {
            auto& head = MakeHead("UserHead", nullptr);
            auto& editable = head.AddComponent<EditableHead>();
            editable.Bind(head.GetComponent<AvatarFaceBuilderController>());
            return FaceBuilderController::Head{&head, &editable.weights(), nullptr};
        };

        auto& root = GameObject::Create("GeneratorTemplate");
        root.SetActive(false);
        auto& generator = root.AddComponent<AvatarPreviewGenerator>();
        generator.avatarfaceBuilderController =
            MakeHead("PreviewHead", &root.transform()).GetComponent<AvatarFaceBuilderController>();
        auto& camera = GameObject::Create("PreviewCamera", &root.transform()).AddComponent<engine::Camera>();
        camera.SetEnabled(false);
        generator.previewCam = &camera;
        auto anchor = [&](const char* name, float x) {
            auto& t = GameObject::Create(name, &root.transform()).transform();
            t.SetLocalPosition({x, 0, 0.5f});
            t.SetLocalEulerAngles({0, 180, 0});
            return &t;
        };
        generator.facePreviewCameraPosition = anchor("Face", 0);
        generator.eyesPreviewCameraPosition = anchor("Eyes", 0.01f);
        generator.mouthPreviewCameraPosition = anchor("Mouth", 0.02f);
        generator.earsPreviewCameraPosition = anchor("Ears", 0.03f);
        generator.nosePreviewCameraPosition = anchor("Nose", 0.04f);

        controller = &host.AddComponent<AvatarPreviewGeneratorController>();
        controller->generatorTemplate = &root;
        controller->hair.currentHairID = [this] { return userHair; };
        controller->hair.currentColor = [] { return Color{0.4f, 0.2f, 0.1f, 1}; };
        controller->hair.loadHair = [this](int64_t id, std::function<void(GameObject*)> done) {
            loads.push_back(id);
            pendingHair.push_back([id, done = std::move(done)] {
                done(id == kBrokenHair ? nullptr : &GameObject::Create("Hair-" + std::to_string(id)));
            });
        };
        host.SetActive(true);
        faces->CreateFace();
        Frames(1);
    }

    AvatarPreviewGenerator& generator() { return *controller->generator; }
    HeadWeights previewWeights() { return HeadWeights(generator().avatarfaceBuilderController.get()); }
    FaceWeights& userWeights() { return *faces->GetCurrentFace(); }
    std::string hairName() {
        GameObject* hair = generator().attachedHair();
        return hair ? hair->name() : "";
    }

    // Hair loads finish a frame after they were asked for.
    bool FramesUntil(const std::function<bool()>& done, int most = 400) {
        for (int i = 0; i < most && !done(); ++i) {
            auto finishing = std::move(pendingHair);
            pendingHair.clear();
            for (auto& finish : finishing) finish();
            Frames(1);
        }
        return done();
    }
    static PresetListItem& Cell(const char* name) {
        auto& go = GameObject::Create(name);
        auto& item = go.AddComponent<PresetListItem>();
        item.image = &GameObject::Create("Picture", &go.transform()).AddComponent<engine::RawImage>();
        return item;
    }
    PreviewGenerationTask::Rendered Keep(int64_t id) {
        return [this, id](engine::RenderTexture* picture) {
            Shot shot{id, generator().previewCam->transform().position(), {}, hairName(), picture->width()};
            HeadWeights w = previewWeights();
            for (const char* shape : kShapes) shot.weights[shape] = w.GetBSValue(shape);
            shots.push_back(shot);
            engine::Object::Destroy(picture);
        };
    }

    static constexpr int64_t kBrokenHair = 13;
    FaceBuilderController* faces = nullptr;
    AvatarPreviewGeneratorController* controller = nullptr;
    int64_t userHair = -1;
    std::vector<int64_t> loads;
    std::vector<std::function<void()>> pendingHair;
    std::vector<Shot> shots;
};

TEST_F(PreviewGeneratorTest, ServesRequestsInOrderFramedByTheAnchorOfTheirKind) {
    ASSERT_TRUE(controller->GetGenerator());
    EXPECT_NEAR(controller->GetGenerator()->transform().position().x, 1000, 1e-3);
    struct Case {
        FacePart part;
        MakeupLayerType makeup;
        const char* anchor;
    } cases[] = {
        {FacePart::None, MakeupLayerType::Lips, "Mouth"},     {FacePart::None, MakeupLayerType::Eyeliners, "Eyes"},
        {FacePart::None, MakeupLayerType::Eyeshadows, "Eyes"}, {FacePart::None, MakeupLayerType::Blush, "Face"},
        {FacePart::Nose, MakeupLayerType::none, "Nose"},      {FacePart::Ears, MakeupLayerType::none, "Ears"},
        {FacePart::Lips, MakeupLayerType::none, "Mouth"},     {FacePart::Eyes, MakeupLayerType::none, "Eyes"},
        {FacePart::Eyebrows, MakeupLayerType::none, "Face"},  {FacePart::Face, MakeupLayerType::none, "Face"},
        {FacePart::Hair, MakeupLayerType::none, "Face"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int64_t id = static_cast<int64_t>(i);
        if (cases[i].part == FacePart::None)
            controller->GeneratePreview(cases[i].makeup, 0, {}, Keep(id));
        else
            controller->GeneratePreview(cases[i].part, cases[i].part == FacePart::Hair ? -1 : 0, {}, Keep(id));
    }
    ASSERT_TRUE(FramesUntil([&] { return !generator().running(); }));
    ASSERT_EQ(shots.size(), std::size(cases));
    engine::Transform& root = controller->GetGenerator()->transform();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].anchor);
        EXPECT_EQ(shots[i].id, static_cast<int64_t>(i)) << "in the order asked";
        EXPECT_EQ(shots[i].side, kPreviewSide);
        const Vector3 anchor = root.Find(cases[i].anchor)->position();
        EXPECT_NEAR(shots[i].camera.x, anchor.x, 1e-4);
        EXPECT_NEAR(shots[i].camera.z, anchor.z, 1e-4);
    }
}

TEST_F(PreviewGeneratorTest, OptionsGoOnThePreviewHeadOverTheUsersShape) {
    FaceConfig& config = FaceBuilderController::currentConfig();
    config.preset = 2;  // "Sol": both genders
    config.noseOption = 0;
    userWeights().SetBSValues("nose_straight", 100);
    userWeights().SetBSValues("lips_full", 50);
    const std::vector<float> user = userWeights().GetAllFaceBS();

    controller->GeneratePreview(FacePart::Face, 1, {}, Keep(0));
    controller->GeneratePreview(FacePart::Eyebrows, 1, {}, Keep(1));
    controller->GeneratePreview(FacePart::Nose, 1, {}, Keep(2));
    ASSERT_TRUE(FramesUntil([&] { return shots.size() == 3; }));

    // "Round": male jaw 0.4, cheeks 0.2; female cheeks 0.6, chin 1.0; halves summed by name.
    EXPECT_NEAR(shots[0].weights["face_jaw_wide"], 20, 1e-3);
    EXPECT_NEAR(shots[0].weights["face_cheeks_full"], 40, 1e-3);
    EXPECT_NEAR(shots[0].weights["face_chin_soft"], 50, 1e-3);
    EXPECT_NEAR(shots[0].weights["lips_full"], 50, 1e-3) << "over the user's shape";
    EXPECT_NEAR(shots[1].weights["nose_straight"], 100, 1e-3) << "eyebrows change nothing";
    EXPECT_NEAR(shots[1].weights["face_jaw_wide"], 0, 1e-3) << "the user's weights again, not the last task's";
    EXPECT_NEAR(shots[2].weights["nose_straight"], 0, 1e-3) << "the user's nose undone";
    EXPECT_NEAR(shots[2].weights["nose_long"], 100, 1e-3);
    EXPECT_NEAR(shots[2].weights["nose_narrow"], 50, 1e-3);
    EXPECT_EQ(userWeights().GetAllFaceBS(), user) << "the user's head untouched";
    EXPECT_EQ(config.noseOption, 0);
    EXPECT_EQ(config.faceForm, FaceConfig{}.faceForm);
}

TEST_F(PreviewGeneratorTest, ACancelDropsTheTaskInHandAndTheQueueButNotLaterRequests) {
    controller->CancelCurrentTasks();  // idle: nothing happens
    EXPECT_FALSE(generator().running());
    for (int64_t id : {0, 1, 2}) controller->GeneratePreview(FacePart::Eyes, 0, {}, Keep(id));
    Frames(1);
    ASSERT_TRUE(generator().running());
    controller->CancelCurrentTasks();
    EXPECT_EQ(generator().queued(), 0u);
    controller->GeneratePreview(FacePart::Lips, 0, {}, Keep(7));
    ASSERT_TRUE(FramesUntil([&] { return !generator().running(); }));
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].id, 7);
}

TEST_F(PreviewGeneratorTest, HairAndEarsRunsGiveTheUsersHairstyleBack) {
    struct Case {
        const char* name;
        int64_t userHair;
        FacePart part;
        int64_t id;
        std::string hairInPicture, hairAfter;
    } cases[] = {
        {"a hairstyle", 5, FacePart::Hair, 3, "Hair-3", "Hair-5"},
        {"ears", 5, FacePart::Ears, 0, "", "Hair-5"},
        {"a hairstyle that does not import", 5, FacePart::Hair, kBrokenHair, "", "Hair-5"},
        {"no hair for the user", -1, FacePart::Hair, 3, "Hair-3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shots.clear();
        userHair = c.userHair;
        controller->SpawnPreviewHair();
        ASSERT_TRUE(FramesUntil([&] { return pendingHair.empty(); }));
        Frames(1);
        EXPECT_EQ(hairName(), c.userHair < 0 ? "" : "Hair-" + std::to_string(c.userHair));
        controller->GeneratePreview(c.part, c.id, {}, Keep(c.id));
        ASSERT_TRUE(FramesUntil([&] { return !generator().running() && pendingHair.empty(); }));
        Frames(1);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0].hair, c.hairInPicture);
        EXPECT_EQ(hairName(), c.hairAfter);
    }
}

TEST_F(PreviewGeneratorTest, AHairCellShowsTheHeadWearingItsStyleInItsColour) {
    generator().hair.loadHair = [](int64_t id, std::function<void(GameObject*)> done) { done(&BandHair(id)); };
    userHair = 3;
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    struct Case {
        const char* name;
        int64_t id;
        Color colour;
        size_t red, blue;  // 1: some, 2: more than the narrow style's
    } cases[] = {
        {"no hair", -1, red, 0, 0},
        {"narrow", 2, red, 1, 0},
        {"wide", 4, red, 2, 0},
        {"wide in blue", 4, blue, 0, 2},
    };
    std::vector<PresetListItem*> cells;
    for (const Case& c : cases) {
        cells.push_back(&Cell(c.name));
        cells.back()->InitHairOption(c.name, FacePart::Hair, c.id, c.colour, nullptr);
    }
    ASSERT_TRUE(FramesUntil([&] { return !generator().running(); }));
    auto picture = [&](size_t i) { return static_cast<engine::RenderTexture*>(cells[i]->image->texture.get()); };
    const size_t narrow = picture(1) ? PixelsNear(*picture(1), red) : 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_NE(picture(i), nullptr);
        EXPECT_EQ(picture(i)->width(), kPreviewSide);
        const size_t reds = PixelsNear(*picture(i), red), blues = PixelsNear(*picture(i), blue);
        for (auto [seen, want] : {std::pair{reds, cases[i].red}, std::pair{blues, cases[i].blue}}) {
            if (want == 0) EXPECT_EQ(seen, 0u);
            if (want == 1) EXPECT_GT(seen, 100u);
            if (want == 2) EXPECT_GT(seen, narrow * 3 / 2);
        }
    }
    // The user's style back on the preview head, in the user's colour.
    ASSERT_EQ(hairName(), "Hair-3");
    auto* follower = generator().attachedHair()->GetComponent<ARFaceAccesoriesBonesController>();
    ASSERT_TRUE(follower && follower->cMat);
    EXPECT_EQ(follower->cMat->GetColor("_Color"), controller->hair.currentColor());

    // The cells of a closed row stay empty; a row shown after it gets its pictures.
    PresetListItem& dropped = Cell("Dropped");
    PresetListItem& served = Cell("Served");
    dropped.InitHairOption("wide", FacePart::Hair, 4, red, nullptr);
    Frames(1);
    controller->CancelCurrentTasks();
    served.InitHairOption("narrow", FacePart::Hair, 2, red, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return !generator().running(); }));
    EXPECT_EQ(dropped.image->texture, nullptr);
    ASSERT_NE(served.image->texture, nullptr);
    EXPECT_NEAR(static_cast<double>(PixelsNear(*static_cast<engine::RenderTexture*>(served.image->texture.get()), red)),
                static_cast<double>(narrow), narrow / 20.0);
    EXPECT_EQ(hairName(), "Hair-3");
}

TEST_F(PreviewGeneratorTest, AMakeupPreviewChangesOnlyThePreviewHeadsOwnMaterial) {
    const fs::path folder = persistent() / "Makeup";
    auto& stencil = engine::AssetStore::Create<engine::Texture2D>(4, 4);
    std::vector<Color> white(16, Color::white);
    stencil.SetPixels(white);
    for (int n : {0, 1}) {
        fs::create_directories(folder / MakeupTypeFolder(MakeupLayerType::Lips) / std::to_string(n));
        ASSERT_TRUE(engine::files::WriteFileAtomic(
            folder / MakeupTypeFolder(MakeupLayerType::Lips) / std::to_string(n) / "lips_base_color.png",
            engine::EncodeToPNG(stencil)));
    }
    ASSERT_TRUE(engine::files::WriteFileAtomic(
        folder / MakeupSettingsManager::kFileName,
        R"({"Lipstick": [{"name": "Ruby", "color1": "E01010"}, {"name": "Ink", "color1": "1010E0"}]})"));
    auto& makeupHost = GameObject::Create("Makeup");
    makeupHost.SetActive(false);
    auto& makeup = makeupHost.AddComponent<MakeupController>();
    makeup.makeupFolder = folder;
    makeup.makeupTextureSize = 8;
    makeupHost.SetActive(true);

    auto& userMaterial = engine::AssetStore::Create<engine::Material>(kFaceBuilderShader);
    controller->UpdateFaceMaterials(&userMaterial);
    engine::Material* own = generator().previewFaceMaterial();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &userMaterial);
    EXPECT_EQ(generator().avatarfaceBuilderController->faceSMR->sharedMaterial(), own);

    Color inPicture;
    float makeupInPicture = 0;
    controller->GeneratePreview(MakeupLayerType::Lips, 0, {}, [&](engine::RenderTexture* picture) {
        engine::Material* m = generator().previewFaceMaterial();
        makeupInPicture = m->GetFloat("_HasMakeup");
        inPicture = static_cast<engine::RenderTexture*>(m->GetTexture("_MakeupDiffuse"))->GetPixel(1, 1);
        engine::Object::Destroy(picture);
    });
    Frames(1);
    makeup.GetPreview(MakeupLayerType::Lips, 1);  // the work maps redrawn before the render
    ASSERT_TRUE(FramesUntil([&] { return !generator().running(); }));
    EXPECT_EQ(makeupInPicture, 1);
    EXPECT_GT(inPicture.r, 0.8f) << "the task's own copy of the first lipstick";
    EXPECT_LT(inPicture.b, 0.2f);
    EXPECT_EQ(generator().previewFaceMaterial()->GetFloat("_HasMakeup"), 0) << "the user's look back";
    EXPECT_EQ(userMaterial.GetFloat("_HasMakeup"), 0);
    EXPECT_EQ(userMaterial.GetTexture("_MakeupDiffuse"), nullptr);
}

TEST_F(PreviewGeneratorTest, ACellKeepsOnlyThePictureOfItsLastFilling) {
    PresetListItem& refilled = Cell("Refilled");
    PresetListItem& gone = Cell("Gone");
    const size_t before = engine::AssetStore::Count();
    refilled.InitOption("Almond", FacePart::Eyes, 0, nullptr);
    refilled.InitOption("Round", FacePart::Eyes, 1, nullptr);
    gone.InitOption("Straight", FacePart::Nose, 0, nullptr);
    engine::Object::Destroy(&gone.gameObject());
    ASSERT_TRUE(FramesUntil([&] { return !generator().running(); }));
    Frames(1);
    ASSERT_NE(refilled.image->texture, nullptr);
    EXPECT_TRUE(refilled.ownsTexture());
    EXPECT_EQ(refilled.image->texture->width(), kPreviewSide);
    EXPECT_EQ(engine::AssetStore::Count(), before + 1) << "the earlier filling's and the gone cell's pictures destroyed";
}

}  // namespace
