/*
 * Checks how a mask document, a list of painted and object layers, becomes live scene objects
 * through a coroutine on the mask controller. The fixture writes sample models, builds one mask
 * object with two template materials and offers helpers that fill layer folders on disk; Run
 * starts the set-up and steps frames until its callback reports. Folders have to be filled before
 * Run, since a missing file ends the set-up with an error. The tests share one document, with
 * layer 0 painted and layer 1 an object, and change single fields or leave files out.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/anim/animation.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/gfx/material.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "facetracking/catalogue/mask_data.h"
#include "facetracking/effects/face_effect_controller.h"
#include "facetracking/masks/face_mask_controller.h"
#include "facetracking/masks/mask_assets.h"
#include "facetracking/masks/mask_events.h"
#include "support/engine_fixture.h"
#include "support/gltf_samples.h"

using namespace engine;
using FaceTracker::FaceMaskController;
namespace fs = std::filesystem;
namespace samples = testing_support::gltf_samples;

namespace {
// Names the folder that LayerFolder writes into and, as text, is Run's default id, so the set-up
// looks where the helpers wrote.
constexpr int64_t kMaskId = 4242;

// Holds what the completion callback reported. A count instead of a flag separates a callback that
// never came (0) from one that came twice (2).
struct Outcome {
    int calls = 0;
    bool ok = false;
    std::string error;
};

// Members are public because the failure table's lambdas call the helpers through a reference to
// this class, and C++ bars a derived test class from reaching protected members that way.
class MaskDocumentSetupTest : public testing_support::EngineTest {
public:
    fs::path samplesFolder;
    FaceMaskController* mask = nullptr;
    Texture2D* emptyLayer = nullptr;

    void SetUp() override {
        samplesFolder = root() / "samples";
        std::string error;
        ASSERT_TRUE(samples::WriteSamples(samplesFolder, &error)) << error;

        // Has to come before the materials, which ask for the shader by name.
        FaceTracker::RegisterFaceMaskShader();
        auto& go = GameObject::Create("UserMask");
        auto& smr = go.AddComponent<SkinnedMeshRenderer>();
        smr.SetSharedMaterial(&AssetStore::Create<Material>("Ostrel/FaceMask"));
        mask = &go.AddComponent<FaceMaskController>();
        emptyLayer = &AssetStore::Create<Texture2D>(4, 4);
        // Both templates share one layer texture, so the texture that EmptyTexture must differ
        // from is the same whichever template the controller copies.
        for (auto* source : {&mask->instanceMat, &mask->instanceMatNewUV}) {
            auto& material = AssetStore::Create<Material>("Ostrel/FaceMask");
            material.SetTexture("_FLayerTex", emptyLayer);
            *source = &material;
        }
    }

    // Folder numbers are indexes into the document's layers, counted from 0: layers/1 belongs to
    // doc.layers[1].
    fs::path LayerFolder(int n) const { return MaskData::GetMaskDirectoryPathById(kMaskId) / "layers" / std::to_string(n); }

    void WritePaintedLayer(int n) {
        fs::create_directories(LayerFolder(n));
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(files::WriteFileAtomic(LayerFolder(n) / "texture.png", samples::CubeTexturePng()));
    }
    // A sample model with its settings; `sample` is a folder WriteSamples made.
    void WriteObjectLayer(int n, const std::string& sample, bool withSettings = true) {
        fs::create_directories(LayerFolder(n));
        // copy_file without options throws if the target exists, so a layer folder has to be
        // emptied before the same sample is copied into it again.
        for (const auto& entry : fs::directory_iterator(samplesFolder / sample))
            fs::copy_file(entry.path(), LayerFolder(n) / entry.path().filename());
        if (!withSettings) return;
        Sticker3D::StickerData settings;
        settings.stiackerDataVersion = 2;
        settings.finalRotation = {0, 90, 0};
        ASSERT_TRUE(files::WriteFileAtomic(LayerFolder(n) / Sticker3D::StickerData::kFileName, json::ToJson(settings)));
    }

    static newMaskData Document() {
        newMaskData doc;
        doc.maskDataVersion = 3;
        doc.UVversion = 2;
        LayerData painted;
        painted.type = 2;
        // Slots count from 0, so 1 lands in _SLayerTex, while _FLayerTex and _TLayerTex get the
        // empty texture.
        painted.textureLayer = 1;
        LayerData object;
        object.type = 1;
        object.point = 92;
        object.offset = {0, 0.01f, 0};
        object.scale = {2, 2, 2};
        // Expression 2 is the open mouth: it leads to the prompt and to a watcher that fires when
        // JawDrop exceeds 0.5.
        object.facialExpression = 2;
        // Played when the expression ends; secondAnim plays when it begins.
        object.firstAnim = {false, true, "__ResetToDefaultState"};
        object.secondAnim = {false, true, "SpinBob"};
        doc.layers = {painted, object};
        return doc;
    }

    // Steps the engine until the set-up ends; the model import runs on a worker, so real time is
    // the bound rather than frames.
    Outcome Run(const newMaskData& doc, std::optional<std::string> id = std::to_string(kMaskId)) {
        Outcome out;
        mask->StartRoutine(mask->SetupNewMask(doc, std::move(id), [&out](bool ok, const std::string& error) {
            ++out.calls;
            out.ok = ok;
            out.error = error;
        }));
        // The minute only matters if the import hangs. The loop leaves on the first callback; on a
        // timeout calls stays 0 and ok stays false, so the test fails instead of blocking.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (out.calls == 0 && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            // Gives the import worker processor time between frames; skipped once the result is
            // in.
            if (out.calls == 0) std::this_thread::yield();
        }
        // Extra frames after the report let a repeated callback raise the count before the test
        // reads it.
        Frames(3);
        return out;
    }

    Material* FaceMaterial() const { return mask->GetComponent<SkinnedMeshRenderer>()->sharedMaterials.front().get(); }
};
}  // namespace

TEST_F(MaskDocumentSetupTest, PaintedAndObjectLayersBecomeTexturesAnAnchoredModelAndAWatcher) {
    WritePaintedLayer(0);
    WriteObjectLayer(1, "cube");
    std::vector<std::string> prompts;
    FaceTracker::MaskEvents::CallToAction->Add([&](std::string text) { prompts.push_back(text); });

    Outcome out = Run(Document());
    ASSERT_EQ(out.calls, 1);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_TRUE(mask->MaskInited);
    EXPECT_EQ(prompts, (std::vector<std::string>{"Open Your Mouth"}));

    // The face gets its own copy of the template material; the painted layer fills the second slot.
    Material* material = FaceMaterial();
    // UVversion 2 takes its copy from instanceMatNewUV, so an equal pointer would mean the
    // template itself was put on the face and later edits would change it.
    ASSERT_NE(material, mask->instanceMatNewUV.get());
    auto* painted = dynamic_cast<Texture2D*>(material->GetTexture("_SLayerTex"));
    ASSERT_NE(painted, nullptr);
    EXPECT_EQ(painted->width(), 12);
    EXPECT_EQ(Color32(painted->GetPixel(0, 7)), samples::kFaceColors[0]);
    ASSERT_NE(mask->EmptyTexture.get(), nullptr);
    EXPECT_NE(mask->EmptyTexture.get(), emptyLayer) << "a copy of the template's layer texture";
    EXPECT_EQ(material->GetTexture("_FLayerTex"), mask->EmptyTexture.get());
    EXPECT_EQ(material->GetTexture("_TLayerTex"), mask->EmptyTexture.get());

    // anchor -> defaultAnimationPivot-cube -> pivot-cube -> cube
    ASSERT_EQ(mask->anchorPoints.size(), 1u);
    FaceTracker::FakeAnchorPoint* anchor = mask->anchorPoints[0].get();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->layerId, 1);
    EXPECT_EQ(anchor->vertexN, 92);
    EXPECT_EQ(anchor->transform().parent(), &mask->transform());
    const LayerData& layer = mask->md.layers[1];
    ASSERT_TRUE(layer.layerObject && layer.layerObject_lp && layer.layerObject_obj);
    EXPECT_EQ(layer.layerObject->name(), "defaultAnimationPivot-cube");
    EXPECT_EQ(layer.layerObject->transform().parent(), &anchor->transform());
    // The offset sits on the outer pivot and the scale on the inner one, so doubling the scale
    // leaves the offset at 0.01.
    EXPECT_EQ(layer.layerObject->transform().localPosition(), (Vector3{0, 0.01f, 0}));
    EXPECT_EQ(layer.layerObject_lp->name(), "pivot-cube");
    EXPECT_EQ(layer.layerObject_lp->transform().localScale(), (Vector3{2, 2, 2})) << "version 3: the layer's scale";
    EXPECT_EQ(layer.layerObject_obj->transform().parent(), &layer.layerObject_lp->transform());
    auto* clips = layer.objAnimation->GetComponent<Animation>();
    ASSERT_NE(clips, nullptr);
    EXPECT_NE(clips->GetState("SpinBob"), nullptr);
    EXPECT_NE(clips->GetState("__ResetToDefaultState"), nullptr);

    // The open-mouth layer is watched on the jaw; its callbacks switch the layer's animations.
    auto watchers = mask->gameObject().GetComponents<FaceTracker::FaceEffectController>();
    ASSERT_EQ(watchers.size(), 1u);
    const auto& watcher = *watchers[0];
    ASSERT_EQ(watcher.FaceActions.size(), 1u);
    EXPECT_EQ(watcher.FaceActions[0].Type, FaceTracker::ActionUnitType::JawDrop);
    EXPECT_EQ(watcher.FaceActions[0].Condition, FaceTracker::ConditionType::BiggerThan);
    EXPECT_FLOAT_EQ(watcher.FaceActions[0].Value, 0.5f);
    EXPECT_FLOAT_EQ(watcher.activationDelay, 1);
    EXPECT_EQ(watcher.Effect.Type, FaceTracker::EffectType::LayerCallback);
    EXPECT_EQ(watcher.Effect.forLayer, 1);
    ASSERT_TRUE(watcher.Effect.activateAction);
    // Calling the callbacks by hand tests the switch without a tracker or the one-second
    // activation delay. The argument is the layer index.
    watcher.Effect.activateAction(1);
    EXPECT_TRUE(mask->md.layers[1].isActive);
    EXPECT_TRUE(clips->IsPlaying("SpinBob"));
    watcher.Effect.deactivateAction(1);
    EXPECT_FALSE(mask->md.layers[1].isActive);
    EXPECT_TRUE(clips->IsPlaying("__ResetToDefaultState"));
}

TEST_F(MaskDocumentSetupTest, EveryFailureEndsTheSetUpWithAnError) {
    // Each prepare leaves the disk in a state with one thing wrong, starting from an emptied mask
    // folder.
    struct Case {
        const char* name;
        std::function<void(MaskDocumentSetupTest&)> prepare;
        std::optional<std::string> id;
    };
    const std::string id = std::to_string(kMaskId);
    const Case cases[] = {
        {"missing StickerData.json", [](auto& t) { t.WritePaintedLayer(0), t.WriteObjectLayer(1, "cube", false); }, id},
        {"missing texture.png", [](auto& t) { t.WriteObjectLayer(1, "cube"); }, id},
        {"model import failure", [](auto& t) { t.WritePaintedLayer(0), t.WriteObjectLayer(1, "missing_buffer"); }, id},
        {"no model in the layer folder",
         [](auto& t) {
             t.WritePaintedLayer(0);
             fs::create_directories(t.LayerFolder(1));
             // Settings are present here, so this case differs from the missing settings file:
             // only the model is absent.
             ASSERT_TRUE(files::WriteFileAtomic(t.LayerFolder(1) / Sticker3D::StickerData::kFileName, "{}"));
         },
         id},
        {"unknown id", [](auto&) {}, std::string("../x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's files, which could otherwise supply what this case leaves
        // out or make copy_file throw.
        fs::remove_all(MaskData::GetMaskDirectoryPathById(kMaskId));
        for (auto* watcher : mask->gameObject().GetComponents<FaceTracker::FaceEffectController>())
            Object::DestroyImmediate(watcher);
        // Reset by hand so that the check below speaks for this case alone.
        mask->MaskInited = false;
        c.prepare(*this);
        std::vector<std::string> prompts;
        // The previous handler holds a reference to a prompts vector that died with its loop pass,
        // so it has to go before anything is raised.
        FaceTracker::MaskEvents::CallToAction->Clear();
        FaceTracker::MaskEvents::CallToAction->Add([&](std::string text) { prompts.push_back(text); });
        Outcome out = Run(Document(), c.id);
        EXPECT_EQ(out.calls, 1);
        EXPECT_FALSE(out.ok);
        EXPECT_FALSE(out.error.empty());
        EXPECT_FALSE(mask->MaskInited);
        EXPECT_TRUE(prompts.empty()) << "no prompt for a mask that did not set up";
        EXPECT_TRUE(mask->gameObject().GetComponents<FaceTracker::FaceEffectController>().empty());
    }
}

TEST_F(MaskDocumentSetupTest, APlacementThatIsNotANumberFailsNamingItsLayer) {
    WritePaintedLayer(0);
    WriteObjectLayer(1, "cube");
    newMaskData doc = Document();
    // One infinite component is enough. The files on disk are complete, so the failure can only
    // come from this value.
    doc.layers[1].rotation_mirrored.y = std::numeric_limits<float>::infinity();
    Outcome out = Run(doc);
    EXPECT_FALSE(out.ok);
    EXPECT_NE(out.error.find("layer 1"), std::string::npos) << out.error;
}

TEST_F(MaskDocumentSetupTest, GestureSwitchesAreLoggedAndTriggerOnceKeepsTheResult) {
    WritePaintedLayer(0);
    WriteObjectLayer(1, "cube");
    for (bool once : {false, true}) {
        SCOPED_TRACE(once);
        newMaskData doc = Document();
        doc.layers[1].triggerOnce = once;
        ASSERT_TRUE(Run(doc).ok);
        // Created after the set-up, so animation messages logged while the mask was built are not
        // counted.
        LogCapture log;
        // On, off, on. Without triggerOnce the result animation starts on the first and third call
        // (2) and the start animation on the second (1). With it the first call's result stays,
        // giving 1 and 0.
        mask->OnFGStateChanged(true, 1);
        mask->OnFGStateChanged(false, 1);
        mask->OnFGStateChanged(true, 1);
        EXPECT_EQ(log.Count("Mask layer 1: result animation SpinBob"), once ? 1 : 2);
        EXPECT_EQ(log.Count("Mask layer 1: start animation __ResetToDefaultState"), once ? 0 : 1);
        // The second pass reuses the same controller, so the first pass's models and watchers are
        // destroyed at once. Layers without a model are skipped.
        for (const auto& layer : mask->md.layers)
            if (layer.layerObject) Object::DestroyImmediate(layer.layerObject.get());
        for (auto* watcher : mask->gameObject().GetComponents<FaceTracker::FaceEffectController>())
            Object::DestroyImmediate(watcher);
    }
}
