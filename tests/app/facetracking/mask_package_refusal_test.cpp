/*
 * Loads mask packages from disk, intact or deliberately damaged, and checks either the template
 * they build or the refusal they give. A test writes a fresh copy of the Silver package, edits its
 * mask.json or the files beside it, and steps the engine until the load is done, because imports
 * run over frames. A good load yields an inactive root object; a refused one yields no root, but
 * an object path, a field path and a message. Counting the scene's objects before and after shows
 * whether anything was left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/archive/zip_archive.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/gfx/texture2d.h"
#include "engine/gfx/particle_system.h"
#include "facetracking/effects/face_effect_controller.h"
#include "facetracking/effects/particle_rotator.h"
#include "facetracking/masks/face_mask_controller.h"
#include "facetracking/masks/package/mask_package.h"
#include "ui/core/coroutine_executor.h"
#include "support/engine_fixture.h"
#include "support/mask_package_samples.h"
#include "support/step_until.h"

using namespace engine;
namespace fs = std::filesystem;
namespace samples = testing_support::mask_samples;
using FaceTracker::MaskPackage;
using FaceTracker::MaskPackageLoad;
using Json = samples::Json;

namespace {
class MaskPackageRefusalTest : public testing_support::EngineTest {
protected:
    LogCapture log_;

    // The Silver package (face, two anchors, two models, an effect) written into a fresh folder.
    fs::path WriteSilver(const std::string& name) {
        // Each name gets its own folder, so edits made for one case cannot leak into the next. The
        // other bundled masks are written beside Silver, and cases that reach out of the package
        // rely on the Tiger folder there.
        const fs::path all = root() / "all" / name;
        std::string why;
        EXPECT_TRUE(samples::WriteBundledMasks(all, &why)) << why;
        return all / "Silver";
    }
    // The wait is bounded and uses EXPECT, since a gtest ASSERT cannot be used in a function that
    // returns a value. A load that never finishes is therefore still returned, and callers may
    // have to check isDone themselves.
    std::shared_ptr<MaskPackageLoad> LoadAndWait(const fs::path& folder) {
        auto load = MaskPackage::Load(folder);
        EXPECT_TRUE(testing_support::StepUntil(eng(), [&] { return load->isDone(); }));
        return load;
    }
    // Every game object has one Transform, so this counts objects. Inactive ones are included
    // because a template is built inactive and would otherwise be missed.
    static size_t ObjectsInScene() { return GameObject::FindObjectsOfType<Transform>(true).size(); }
};
}  // namespace

TEST_F(MaskPackageRefusalTest, TheBundledPackageBuildsAnInactiveTemplate) {
    const fs::path folder = WriteSilver("ok");
    auto load = LoadAndWait(folder);
    ASSERT_TRUE(load->ok()) << load->error();
    GameObject& root = *load->root();
    EXPECT_FALSE(root.activeSelf());
    EXPECT_EQ(root.name(), "Silver");
    auto* mask = root.GetComponent<FaceTracker::FaceMaskController>();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->anchorPoints.size(), 2u);
    // Anchors keep the order of the description: the nose comes first, and its named point is
    // resolved to a vertex of the face model.
    EXPECT_EQ(mask->anchorPoints[0]->vertexN, platform::facemodel::Model().landmarks.noseTip);
    auto* watcher = root.GetComponent<FaceTracker::FaceEffectController>();
    ASSERT_NE(watcher, nullptr);
    ASSERT_EQ(watcher->FaceActions.size(), 1u);
    EXPECT_EQ(watcher->FaceActions[0].Type, FaceTracker::ActionUnitType::JawDrop);
    EXPECT_FLOAT_EQ(watcher->FaceActions[0].Value, 0.5f);
    // Burst is both the effect's target and the parent of an imported model. It starts inactive,
    // so the burst stays hidden until the jaw condition switches it on.
    GameObject* burst = &root.transform().Find("ChinAnchor/Burst")->gameObject();
    EXPECT_EQ(watcher->Effect.Effect.get(), burst);
    EXPECT_FALSE(burst->activeSelf());
    EXPECT_EQ(burst->transform().childCount(), 1) << "the imported model";
    EXPECT_EQ(root.transform().Find("NoseAnchor/Horn")->childCount(), 1);
    // Taken while the template is still alive, so destroying it must lower the count. The load
    // also has to drop its root, or it would point at a destroyed object.
    const size_t before = ObjectsInScene();
    MaskPackage::DestroyTemplate(*load);
    EXPECT_LT(ObjectsInScene(), before);
    EXPECT_EQ(load->root(), nullptr);
}

// A particle effect may keep its particles upright as the device turns.
TEST_F(MaskPackageRefusalTest, AParticleRotatorTurnsItsObjectsParticleSystem) {
    const fs::path folder = WriteSilver("rotator");
    Json description = Json::parse(*files::ReadTextFile(folder / "mask.json"));
    // Child 0 of the root is NoseAnchor. The particle system is added along with the rotator
    // because a rotator without one on its object is refused.
    auto& list = description["root"]["children"][0]["components"];
    list.push_back({{"type", "ParticleSystem"}, {"loop", true}});
    list.push_back({{"type", "ParticleRotator"}, {"landscapeLeftAngle", 45}});
    ASSERT_TRUE(files::WriteFileAtomic(folder / "mask.json", description.dump(2)));
    auto load = LoadAndWait(folder);
    ASSERT_TRUE(load->ok()) << load->error();
    GameObject& nose = load->root()->transform().Find("NoseAnchor")->gameObject();
    auto* rotator = nose.GetComponent<FaceTracker::ParticleRotator>();
    ASSERT_NE(rotator, nullptr);
    // The description names no target for the rotator; it is bound to the particle system on its
    // own object.
    EXPECT_EQ(rotator->effectParticle.get(), nose.GetComponent<ParticleSystem>());
    EXPECT_FLOAT_EQ(rotator->landscapeLeftAngle, 45);
    EXPECT_FLOAT_EQ(rotator->landscapeRightAngle, -90) << "the default";
}

TEST_F(MaskPackageRefusalTest, ArchivesUnpackWithTheSafeExtractionAndLoad) {
    const fs::path folder = WriteSilver("zip");
    ASSERT_TRUE(ZipArchive::PackFolder(folder, root() / "silver.zip"));
    // The archive is unpacked into the second folder and loaded from there, so the result is
    // awaited like that of a folder load.
    auto load = MaskPackage::LoadArchive(root() / "silver.zip", root() / "unpacked");
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return load->isDone(); }));
    EXPECT_TRUE(load->ok()) << load->error();
}

// Every refusal names the object and the field, and leaves nothing of the package in the scene.
TEST_F(MaskPackageRefusalTest, RefusalTable) {
    using Edit = std::function<void(Json & description, const fs::path& folder)>;
    // Child -1 means the root, other values an entry of its children. The reference points into
    // the description itself, so assigning through it changes the JSON that is written back.
    auto component = [](Json& d, int child, int index) -> Json& {
        Json& object = child < 0 ? d["root"] : d["root"]["children"][static_cast<size_t>(child)];
        return object["components"][static_cast<size_t>(index)];
    };
    // One way to break the package and the refusal expected for it. The object is a
    // slash-separated path that begins with the root's name, and is empty when the fault concerns
    // the description as a whole, as with format. The field is a path within that object, and says
    // is a fragment of the message, so its full wording may change.
    struct Case {
        const char* name;
        Edit edit;
        const char* object;
        const char* field;
        const char* says;
    };
    const Case cases[] = {
        {"unknown component type", [&](Json& d, const fs::path&) { component(d, 0, 0)["type"] = "Script"; },
         "Silver/NoseAnchor", "components[0].type", "'Script' is not a component type"},
        {"unknown field",
         [&](Json& d, const fs::path&) { component(d, -1, 0)["shader"] = "Custom/Anything"; }, "Silver",
         "components[0].shader", "unknown field"},
        {"threshold out of range",
         [&](Json& d, const fs::path&) { component(d, -1, 1)["conditions"][0]["threshold"] = 7; }, "Silver",
         "components[1].conditions[0].threshold", "outside -1..1"},
        {"threshold of the wrong kind",
         [&](Json& d, const fs::path&) { component(d, -1, 1)["conditions"][0]["threshold"] = "high"; },
         "Silver", "components[1].conditions[0].threshold", "expected a number"},
        {"action unit not of the tracker",
         [&](Json& d, const fs::path&) { component(d, -1, 1)["conditions"][0]["actionUnit"] = "EarWiggle"; },
         "Silver", "components[1].conditions[0].actionUnit", "not an action unit"},
        {"face point not of the face model",
         [&](Json& d, const fs::path&) { component(d, 0, 0)["point"] = 100000; }, "Silver/NoseAnchor",
         "components[0].point", "outside 0.."},
        {"effect target missing",
         [&](Json& d, const fs::path&) { component(d, -1, 1)["effect"]["target"] = "ChinAnchor/Nothing"; },
         "Silver", "components[1].effect.target", "no object 'ChinAnchor/Nothing'"},
        {"missing PNG", [](Json&, const fs::path& f) { fs::remove(f / "silver.png"); }, "Silver",
         "components[0].texture", "'silver.png' is missing"},
        {"not a PNG",
         [](Json&, const fs::path& f) { files::WriteFileAtomic(f / "silver.png", std::string("GIF89a")); },
         "Silver", "components[0].texture", "not a PNG"},
        {"../ path", [&](Json& d, const fs::path&) { component(d, -1, 0)["texture"] = "../Tiger/tiger.png"; },
         "Silver", "components[0].texture", "leaves the package"},
        {"absolute path",
         [&](Json& d, const fs::path& f) { component(d, -1, 0)["texture"] = (f / "silver.png").string(); },
         "Silver", "components[0].texture", "absolute path"},
        {"link leaving the package",
         [&](Json& d, const fs::path& f) {
             // The link's target exists, so the refusal must come from where the link leads and
             // not from a missing file.
             fs::create_symlink(f.parent_path() / "Tiger" / "tiger.png", f / "link.png");
             component(d, -1, 0)["texture"] = "link.png";
         },
         "Silver", "components[0].texture", "through a link"},
        {"glTF link outside",
         [](Json&, const fs::path& f) {
             std::string text = *files::ReadTextFile(f / "horn.gltf");
             // The quoted name is 10 characters long, 8 for horn.bin and 2 for the quotes. The
             // description stays valid here; the bad path sits inside the glTF, so the refusal
             // comes from the import and names the model's file field.
             text.replace(text.find("\"horn.bin\""), 10, "\"../Tiger/roar.wav\"");
             files::WriteFileAtomic(f / "horn.gltf", text);
         },
         "Silver/NoseAnchor/Horn", "components[0].file", "did not import"},
        {"missing glTF", [](Json&, const fs::path& f) { fs::remove(f / "burst.glb"); },
         "Silver/ChinAnchor/Burst", "components[0].file", "'burst.glb' is missing"},
        {"face mesh off the root",
         [&](Json& d, const fs::path&) {
             // NoseAnchor already has one component, so the appended one becomes components[1].
             // Its texture exists, which leaves the placement as the one thing to refuse.
             d["root"]["children"][0]["components"].push_back(
                 {{"type", "FaceMesh"}, {"texture", "silver.png"}});
         },
         "Silver/NoseAnchor", "components[1].type", "belongs on the root"},
        {"particle rotator without its particle system",
         [&](Json& d, const fs::path&) {
             d["root"]["children"][0]["components"].push_back({{"type", "ParticleRotator"}});
         },
         "Silver/NoseAnchor", "components[1].type", "needs a ParticleSystem"},
        {"particle rotator angle out of range",
         [&](Json& d, const fs::path&) {
             auto& list = d["root"]["children"][0]["components"];
             // With the existing component at 0, the particle system lands at 1 and the rotator at
             // 2. The particle system is needed so that the angle of 400 is refused rather than
             // the missing system.
             list.push_back({{"type", "ParticleSystem"}});
             list.push_back({{"type", "ParticleRotator"}, {"landscapeLeftAngle", 400}});
         },
         "Silver/NoseAnchor", "components[2].landscapeLeftAngle", "outside -360..360"},
        {"format not known", [](Json& d, const fs::path&) { d["format"] = 2; }, "", "format", "not known"},
    };
    // Anything it adds to the scene on first use then falls before the first count and is not
    // mistaken for a leftover of a refused package.
    Executor::CoroutineExecutor::Instance();  // the runner of the imports' waits, made once up front
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = WriteSilver("case" + std::to_string(n++));
        Json description = Json::parse(*files::ReadTextFile(folder / "mask.json"));
        // An edit may change the parsed description, the files in the folder, or both. The
        // description is written back afterwards, so edits to mask.json must go through the JSON
        // argument or they are overwritten.
        c.edit(description, folder);
        ASSERT_TRUE(files::WriteFileAtomic(folder / "mask.json", description.dump(2)));
        // Counted just before the load, so a difference later can be put down to the package.
        const size_t objectsBefore = ObjectsInScene();
        auto load = LoadAndWait(folder);
        ASSERT_TRUE(load->isDone());
        EXPECT_FALSE(load->ok());
        EXPECT_EQ(load->errorObject(), c.object);
        EXPECT_EQ(load->errorField(), c.field);
        EXPECT_NE(load->error().find(c.says), std::string::npos) << load->error();
        // The message must carry the field path in single quotes as well, so that the text alone
        // tells where the fault is.
        EXPECT_NE(load->error().find(std::string("'") + c.field + "'"), std::string::npos) << load->error();
        EXPECT_EQ(load->root(), nullptr);
        // A refusal can come while a model is still importing. The extra frames give such an
        // import time to finish before the objects are counted.
        Frames(2);  // imports still in flight build nothing
        EXPECT_EQ(ObjectsInScene(), objectsBefore) << "nothing half-built stays";
    }
}

// The description itself is held to the rule of the files it names: a link out of the package is
// refused, one inside it is read.
TEST_F(MaskPackageRefusalTest, ADescriptionLinkedFromOutsideIsRefused) {
    const fs::path outside = WriteSilver("linked-out");
    const fs::path folder = root() / "linked-package";
    fs::create_directories(folder);
    // Everything but the description is copied as real files, so the link to mask.json is the one
    // thing that can cause the refusal.
    for (const auto& entry : fs::directory_iterator(outside))
        if (entry.path().filename() != "mask.json") fs::copy(entry.path(), folder / entry.path().filename());
    fs::create_symlink(outside / "mask.json", folder / "mask.json");
    auto load = LoadAndWait(folder);
    EXPECT_FALSE(load->ok());
    EXPECT_EQ(load->errorField(), "mask.json");
    EXPECT_NE(load->error().find("through a link"), std::string::npos) << load->error();
    EXPECT_EQ(load->root(), nullptr);

    // The same description now moves into the package, which leaves the old link dangling.
    // Removing a symlink deletes the link and not its target, so the name is free for a new one.
    fs::rename(outside / "mask.json", folder / "real.json");
    fs::remove(folder / "mask.json");
    // A relative target is resolved from the link's own folder, so this link stays inside the
    // package and the load must succeed.
    fs::create_symlink("real.json", folder / "mask.json");
    auto inside = LoadAndWait(folder);
    EXPECT_TRUE(inside->ok()) << inside->error();
}
