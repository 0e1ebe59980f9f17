// Placement on detected planes: the surface search from the centre of the view, the first-hit fit
// and turn, putting down and removing, what disabling leaves, and model imports that fail, overlap
// or arrive late.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/scenes/layers.h"
#include "arworld/ar_instantiate_controller.h"
#include "arworld/ar_objects_data.h"
#include "arworld/collission_updater.h"
#include "backend/sticker_loading_tool.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/anim/animation.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/physics/layer_mask.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/renderer.h"
#include "platform/ar/ar_anchor_manager.h"
#include "platform/ar/ar_session.h"
#include "platform/ar/ar_world.h"
#include "backend/analytics/facebook_initializer.h"
#include "hub/complex_recording_controller.h"
#include "backend/store/sticker_data.h"
#include "app/arworld/plane_world.h"
#include "support/engine_fixture.h"
#include "support/gltf_samples.h"
#include "support/step_until.h"

using namespace platform::ar;
using engine::GameObject;
using CRC = ComplexRecordingController;
namespace fs = std::filesystem;

namespace {
using ar_testing::Plane;

class PlacementTest : public testing_support::EngineTest {
protected:
    PlacementTest() { app::scenes::RegisterLayers(); }

    // A floor 2.4 m ahead of a camera 1.4 m up looking 30 degrees down, and what else the case adds.
    void Build(std::vector<PlaneEntry> extra = {}) {
        ARWorld world;
        world.planes = {Plane("floor", {0, 0, 2}, 4, 4)};
        for (auto& p : extra) world.planes.push_back(std::move(p));
        auto& state = ar_testing::BuildPlaneWorld(std::move(world));
        planes = state.arplaneManager.get();
        anchors = &planes->gameObject().AddComponent<ARAnchorManager>();

        camera = &ar_testing::MakeARCamera();

        auto& placerObject = GameObject::Create("Placer");
        placerObject.SetActive(false);
        placer = &placerObject.AddComponent<ARInstantiateController>();
        placer->arCamera = camera;
        placer->arplaneManager = planes;
        placer->planeStateManager = &state;
        placer->Placing3DBtns = &GameObject::Create("Placing3DBtns");
        placer->DefaultBPanel = &GameObject::Create("DefaultBPanel");
        placerObject.SetActive(true);

        CRC::ShowLoadingPanel.Create().Add([this](bool on) { loading.push_back(on); });
        CRC::ShowError.Create().Add([this](std::optional<std::string> text, bool autoHide) {
            errors.push_back(text.value_or("<standing text>") + (autoHide ? " auto" : ""));
        });
        CRC::ModelRemoved.Create().Add([this] { ++removed; });
        Frames(2);
    }

    // A built-in catalogue entry: a box of the size, without a placed-object record.
    void AddTemplate(const std::string& id, engine::Vector3 size) {
        auto& box = GameObject::Create("Box " + id);
        box.AddComponent<engine::MeshFilter>().sharedMesh = &engine::Primitives::Cube();
        box.AddComponent<engine::MeshRenderer>();
        box.transform().SetLocalScale(size);
        box.SetActive(false);
        auto& catalogue = ARTracking::DB::ARObjectsData::Instance();
        catalogue.objects.push_back({id, "", &box, nullptr});
    }

    static RecordingContent Content(const std::string& id) {
        RecordingContent c;
        c.id = id;
        c.contentType = RecordingContentType::Object;
        return c;
    }

    // Stores the cube sample as model `id` under the file name `stem`.gltf with the settings.
    void StoreModel(int64_t id, const std::string& stem, const Sticker3D::StickerData& settings) {
        if (!samplesWritten) {
            std::string error;
            ASSERT_TRUE(testing_support::gltf_samples::WriteSamples(root() / "samples", &error)) << error;
            samplesWritten = true;
        }
        const fs::path folder = Backend::Object3DLoadingTool::Instance()->GetObjectDirectoryById(id) / "object";
        fs::create_directories(folder);
        for (const char* file : {"cube.bin", "cube.png"}) fs::copy_file(root() / "samples/cube" / file, folder / file);
        fs::copy_file(root() / "samples/cube/cube.gltf", folder / (stem + ".gltf"));
        ASSERT_TRUE(engine::files::WriteFileAtomic(folder / Sticker3D::StickerData::kFileName,
                                                   engine::json::ToJson(settings)));
    }

    // Model `id` as the cube with two more clips after "SpinBob", both named "Wave" in the file.
    void StoreClipsModel(int64_t id, const Sticker3D::StickerData& settings) {
        namespace samples = testing_support::gltf_samples;
        StoreModel(id, "clips", settings);
        auto w = samples::CubeWriter("cube.png", samples::CubeTexturePng());
        samples::Json wave = w.doc["animations"][0];
        wave["name"] = "Wave";
        w.Push("animations", wave);
        w.Push("animations", wave);
        const fs::path folder = Backend::Object3DLoadingTool::Instance()->GetObjectDirectoryById(id) / "object";
        ASSERT_TRUE(engine::files::WriteFileAtomic(folder / "clips.gltf", w.GltfText("cube.bin")));
    }

    GameObject* InHand() const { return placer->placingGO.get(); }
    bool Searching() const { return placer->isLookingForSurfaceTextShowing; }
    float Width(GameObject& go) const { return StickerLoadingTool::ToScreenSpace(go.transform(), *camera); }
    static int Named(const std::string& name) {
        int n = 0;
        for (auto* go : GameObject::AllObjects())
            if (go->name() == name) ++n;
        return n;
    }

    ARPlaneManager* planes = nullptr;
    ARAnchorManager* anchors = nullptr;
    engine::Camera* camera = nullptr;
    ARInstantiateController* placer = nullptr;
    std::vector<bool> loading;
    std::vector<std::string> errors;
    int removed = 0;
    bool samplesWritten = false;
};
}  // namespace

// Each new object taken into hand is sized to a third of the 180-pixel view on its first hit and
// then turned by the camera's yaw, the later ones too; taking one replaces the one in hand.
TEST_F(PlacementTest, EachNewObjectIsFittedAndTurnedOnItsFirstHit) {
    Build();
    AddTemplate("9001", {1, 1, 1});
    AddTemplate("9002", {2, 0.5f, 1});
    struct Case {
        const char* id;
        float yaw;
    };
    for (const Case& c : {Case{"9001", 0}, Case{"9002", 0}, Case{"9001", 25}}) {
        SCOPED_TRACE(std::string(c.id) + " at yaw " + std::to_string(c.yaw));
        camera->transform().SetEulerAngles({30, c.yaw, 0});
        placer->LoadModel(Content(c.id));
        ASSERT_NE(InHand(), nullptr);
        EXPECT_TRUE(Searching());
        EXPECT_FALSE(InHand()->activeSelf()) << "hidden until a surface is found";
        Frames(1);
        GameObject& go = *InHand();
        ASSERT_TRUE(go.activeSelf());
        EXPECT_FALSE(Searching());
        EXPECT_NEAR(go.transform().eulerAngles().y, c.yaw, 0.01f);
        if (c.yaw == 0) EXPECT_NEAR(Width(go), 60, 1);
        ASSERT_NE(go.transform().parent(), nullptr);
        EXPECT_NE(go.transform().parent()->gameObject().GetComponent<ARAnchor>(), nullptr);
        EXPECT_EQ(placer->lastRaycastedPlane.get(), planes->GetPlane("floor"));
        // The floor point under the centre of the view.
        const engine::Vector3 at = go.transform().position();
        EXPECT_NEAR(std::hypot(at.x, at.z), 1.4f / std::tan(30 * engine::Mathf::Deg2Rad), 0.01f);
    }
    EXPECT_EQ(removed, 2) << "each object in hand was destroyed when the next was taken";
    EXPECT_EQ(anchors->trackables().size(), 1u) << "with its anchor";
    placer->PlaceObject();
    EXPECT_EQ(InHand(), nullptr);
    EXPECT_EQ(placer->PlacedObjects().size(), 1u);
    EXPECT_TRUE(placer->DefaultBPanel->activeSelf());
    EXPECT_TRUE(placer->planeStateManager->IsVisualizeMode());
}

// A vertical plane in the way is passed over; the search goes on until the floor shows.
TEST_F(PlacementTest, VerticalPlanesAreNotStoodOn) {
    PlaneEntry wall = Plane("wall", {0, 1, 1.2f}, 3, 2, {-90, 0, 0}, PlaneAlignment::Vertical);
    wall.removeAt = 0.5;
    Build({wall});
    ASSERT_EQ(engine::LayerMask::LayerToName(planes->GetPlane("wall")->gameObject().layer), "arPlanesBlue");
    AddTemplate("9001", {1, 1, 1});
    placer->LoadModel(Content("9001"));
    Frames(10);
    EXPECT_TRUE(Searching());
    EXPECT_FALSE(InHand()->activeSelf());
    EXPECT_EQ(anchors->trackables().size(), 0u);
    Seconds(0.5);
    EXPECT_FALSE(Searching());
    EXPECT_TRUE(InHand()->activeSelf());
    EXPECT_EQ(placer->lastRaycastedPlane.get(), planes->GetPlane("floor"));
}

// Leaving plane tracking destroys the object in hand and every placed one, each with its anchor.
TEST_F(PlacementTest, DisablingDestroysObjectsAndTheirAnchors) {
    Build();
    AddTemplate("9001", {1, 1, 1});
    for (int i = 0; i < 3; ++i) {
        placer->LoadModel(Content("9001"));
        Frames(1);
        if (i < 2) placer->PlaceObject();
    }
    ASSERT_EQ(placer->PlacedObjects().size(), 2u);
    ASSERT_EQ(anchors->trackables().size(), 3u);
    placer->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(Named("Box 9001(Clone)") + Named("Box 9001"), 1) << "only the template is left";
    EXPECT_EQ(anchors->trackables().size(), 0u);
    EXPECT_EQ(InHand(), nullptr);
    EXPECT_TRUE(placer->placedObjects.empty());
    EXPECT_TRUE(placer->DefaultBPanel->activeSelf());
    EXPECT_FALSE(placer->Placing3DBtns->activeSelf());
}

// A stored model (a 64-bit id) comes into hand wrapped, on the object layer, with a collider per
// mesh and its settings applied; a model that cannot be imported hides the loading panel, shows
// the standing error and leaves nothing behind.
TEST_F(PlacementTest, StoredModelsImportOrFailCleanly) {
    Build();
    const int64_t big = 3000000001;
    Sticker3D::StickerData settings;
    settings.scale = {2, 2, 2};
    StoreModel(big, "big", settings);
    std::vector<int64_t> used;
    FacebookInitializer::FB_ModelUsedInCameraModeEvent.Create().Add([&](int64_t id, bool) { used.push_back(id); });
    CRC::ModelSelectedForSpawn->Raise(Content("3000000001"));
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return InHand() != nullptr; }));
    GameObject& wrapper = *InHand();
    EXPECT_EQ(wrapper.name(), "pivot-big");
    EXPECT_EQ(used, std::vector<int64_t>{big});
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));
    auto* model = wrapper.transform().Find("big");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->localScale(), engine::Vector3(0.2f, 0.2f, 0.2f)) << "version 1: scale x 0.1";
    EXPECT_EQ(engine::LayerMask::LayerToName(model->Find("Spinner/Cube")->gameObject().layer), "ARObject");
    EXPECT_NE(model->Find("Spinner/Cube")->gameObject().GetComponent<collissionUpdater>(), nullptr);
    EXPECT_NE(wrapper.GetComponent<Velmorant::ARObjectController>(), nullptr);

    // A file that is no model.
    const fs::path broken = Backend::Object3DLoadingTool::Instance()->GetObjectDirectoryById(77) / "object";
    fs::create_directories(broken);
    ASSERT_TRUE(engine::files::WriteFileAtomic(broken / "broken.glb", std::string("not a model")));
    ASSERT_TRUE(engine::files::WriteFileAtomic(broken / Sticker3D::StickerData::kFileName, std::string("{}")));
    loading.clear();
    const size_t assets = engine::AssetStore::Count();
    CRC::ModelSelectedForSpawn->Raise(Content("77"));
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return loading.size() == 2; }));
    Frames(1);
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));
    EXPECT_EQ(errors, std::vector<std::string>{"<standing text> auto"});
    EXPECT_EQ(InHand(), nullptr);
    EXPECT_EQ(Named("pivot-big"), 0);
    EXPECT_EQ(anchors->trackables().size(), 0u);
    EXPECT_LT(engine::AssetStore::Count(), assets) << "the model's own assets went with it";

    // Ids that are not decimal integers are not selections.
    loading.clear();
    for (const char* id : {"12ab", "", "9223372036854775808"}) CRC::ModelSelectedForSpawn->Raise(Content(id));
    EXPECT_TRUE(loading.empty());
}

// Two selections during one import: the first model comes back with nothing to do and is destroyed
// with its assets; the second keeps its own settings, and only it hides the loading panel. An
// import that finishes after the placement was switched off is destroyed too.
TEST_F(PlacementTest, OnlyTheNewestImportIsPlaced) {
    Build();
    Sticker3D::StickerData large, small;
    large.scale = {3, 3, 3};
    StoreModel(5, "first", large);
    StoreModel(6, "second", small);
    engine::LogCapture log;
    const std::string dropped = "model 5 arrived too late and was dropped";
    CRC::ModelSelectedForSpawn->Raise(Content("5"));
    CRC::ModelSelectedForSpawn->Raise(Content("6"));
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return InHand() != nullptr && log.Contains(dropped); }));
    Frames(1);
    EXPECT_EQ(InHand()->name(), "pivot-second");
    EXPECT_EQ(InHand()->transform().Find("second")->localScale(), engine::Vector3(0.1f, 0.1f, 0.1f));
    EXPECT_EQ(Named("first") + Named("pivot-first"), 0);
    EXPECT_EQ(loading, (std::vector<bool>{true, true, false}));

    loading.clear();
    const size_t assets = engine::AssetStore::Count();
    log.Clear();
    CRC::ModelSelectedForSpawn->Raise(Content("5"));
    placer->SetEnabled(false);
    EXPECT_EQ(loading, (std::vector<bool>{true, false})) << "abandoned at once";
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return log.Contains(dropped); }));
    Frames(1);
    EXPECT_EQ(Named("first") + Named("pivot-first"), 0);
    EXPECT_EQ(InHand(), nullptr);
    EXPECT_LT(engine::AssetStore::Count(), assets) << "the second model's assets went with it, and none came";
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));
}

// A model that arrives while a video records cannot be taken into hand: it is destroyed at once with
// its assets, from the catalogue and from the store alike, and nothing is left in the scene.
TEST_F(PlacementTest, AResultThatCannotBeTakenIntoHandIsDestroyed) {
    Build();
    AddTemplate("9001", {1, 1, 1});
    StoreModel(5, "first", Sticker3D::StickerData{});
    struct Case {
        const char* id;
        const char* name;
        bool imported;  // from the store, else from the catalogue
    };
    for (const Case& c : {Case{"9001", "Box 9001(Clone)", false}, Case{"5", "pivot-first", true}}) {
        loading.clear();
        const size_t assets = engine::AssetStore::Count();
        ARInstantiateController::RecordingLock.get() = true;
        placer->LoadModel(Content(c.id));
        const bool ended =
            !c.imported || testing_support::StepUntil(eng(), [&] { return !loading.empty() && !loading.back(); });
        Frames(1);
        ARInstantiateController::RecordingLock.get() = false;
        ASSERT_TRUE(ended) << c.id;
        EXPECT_EQ(InHand(), nullptr) << c.id;
        EXPECT_EQ(Named(c.name), 0) << c.id;
        EXPECT_EQ(Named("first"), 0) << c.id;
        EXPECT_EQ(engine::AssetStore::Count(), assets) << c.id << ": its meshes and textures went with it";
    }
}

// The stored clip choice plays, looping; no choice, or a name no clip has, plays the first. A
// version 1 file without the choice is still read.
TEST_F(PlacementTest, TheStoredClipChoicePlays) {
    Build();
    struct Case {
        std::optional<std::string> selected;
        const char* plays;
    };
    int64_t id = 40;
    for (const Case& c : {Case{std::nullopt, "SpinBob"}, Case{"", "SpinBob"}, Case{"Wave", "Wave"},
                          Case{"Wave_2", "Wave_2"}, Case{"Nope", "SpinBob"}}) {
        Sticker3D::StickerData settings;
        if (c.selected) settings.selectedAnim = *c.selected;
        StoreClipsModel(++id, settings);
        if (!c.selected) {
            const fs::path file = Backend::Object3DLoadingTool::Instance()->GetObjectDirectoryById(id) / "object" /
                                  Sticker3D::StickerData::kFileName;
            ASSERT_TRUE(engine::files::WriteFileAtomic(file, std::string(R"({"stiackerDataVersion":1})")));
        }
        CRC::ModelSelectedForSpawn->Raise(Content(std::to_string(id)));
        ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return InHand() != nullptr; })) << c.plays;
        auto* player = InHand()->transform().Find("clips")->gameObject().GetComponent<engine::Animation>();
        ASSERT_NE(player, nullptr);
        std::string names;
        for (const auto& state : player->states()) names += state->name + ";";
        EXPECT_EQ(names, "SpinBob;Wave;Wave_2;") << "the importer renames a repeated name";
        ASSERT_TRUE(player->clip);
        EXPECT_EQ(player->clip->name(), c.plays) << c.selected.value_or("<absent>");
        EXPECT_EQ(player->clip.get(), player->GetState(c.plays)->clip.get());
        EXPECT_TRUE(player->IsPlaying(c.plays));
        EXPECT_EQ(player->wrapMode, engine::WrapMode::Loop);
        placer->RemoveObject();
    }
}
