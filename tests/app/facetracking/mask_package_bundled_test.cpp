#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/particle_system.h"
#include "facetracking/effects/face_action_units_controller.h"
#include "facetracking/effects/face_effect_controller.h"
#include "facetracking/masks/face_mask_controller.h"
#include "facetracking/masks/face_mask_instantiate_controller.h"
#include "facetracking/masks/package/mask_package.h"
#include "hub/complex_recording_controller.h"
#include "shell/modes/mode_controller.h"
#include "support/mask_package_samples.h"
#include "support/step_until.h"
#include "support/tracker_fixture.h"
#include "support/user_mask_samples.h"

using namespace engine;
namespace fs = std::filesystem;
namespace samples = testing_support::mask_samples;
using CRC = ComplexRecordingController;
using FaceTracker::FaceMaskController;
using FaceTracker::FaceMaskInstantiateController;

namespace {
const fs::path kCheckedIn = fs::path(OSTREL_SOURCE_DIR) / "assets" / "masks";

class MaskPackageBundledTest : public testing_support::TrackerTest {
protected:
    FaceMaskInstantiateController* masks = nullptr;
    FaceTracker::TrackerBasic* tracker = nullptr;

    // The engine of masks over the scripted tracker, the bundled packages in the streaming assets.
    void SetUpScene(const std::string& faces) {
        std::string why;
        ASSERT_TRUE(samples::WriteBundledMasks(Paths::streamingAssetsPath() / "masks", &why)) << why;
        fs::create_directories(Paths::streamingAssetsPath() / "catalogues");
        fs::copy_file(fs::path(OSTREL_SOURCE_DIR) / "assets" / "catalogues" / "FaceMasksData.json",
                      Paths::streamingAssetsPath() / "catalogues" / "FaceMasksData.json",
                      fs::copy_options::overwrite_existing);
        WriteScriptedConfig("M1.cfg", faces);
        tracker = &MakeTracker();
        tracker->ChangeCamera(true);
        auto& go = GameObject::Create("FaceMasks");
        masks = &go.AddComponent<FaceMaskInstantiateController>();
        masks->TrackerMasks = tracker;
    }
    void Choose(const std::string& id) {
        RecordingContent c;
        c.id = id;
        c.contentType = RecordingContentType::Mask;
        c.isDefault = true;
        CRC::MaskSelectedForSpawn.Create().Raise(c);
    }
    // Frames until the chosen mask is on (or its load failed), bounded.
    bool Loaded() {
        return testing_support::StepUntil(eng(), [&] { return !masks->MaskIniting; });
    }
    int Live() const {
        int n = 0;
        for (auto& m : masks->currentMasks) n += m.alive();
        return n;
    }
    // Face 0 held in front of the camera: the jaw at 0.3 from the first frame, at `jaw` from the
    // 40th, at 0.1 from the 80th.
    static std::string Faces(float jaw) {
        auto key = [](int frame, float j) {
            return R"({"frame": )" + std::to_string(frame) +
                   R"(, "status": 1, "translation": [0, 0, 0.5], "rotation": [0, 0, 0], "actionUnits": )" +
                   Units(j) + "}";
        };
        return R"({"slot": 0, "keyframes": [)" + key(0, 0.3f) + "," + key(40, jaw) + "," + key(80, 0.1f) +
               "]}";
    }
    static std::string Units(float jaw) {
        return "[0,0,0," + std::to_string(jaw) + ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
    }
};
}  // namespace

// The packages under assets/masks/ are what the generator makes. With OSTREL_WRITE_MASKS=1 the
// test writes them there instead.
TEST_F(MaskPackageBundledTest, CheckedInMasksAreTheGeneratorsOutput) {
    const fs::path fresh = root() / "fresh";
    std::string why;
    ASSERT_TRUE(samples::WriteBundledMasks(fresh, &why)) << why;
    if (const char* write = std::getenv("OSTREL_WRITE_MASKS"); write && std::string(write) == "1") {
        ASSERT_TRUE(samples::WriteBundledMasks(kCheckedIn, &why)) << why;
        GTEST_SKIP() << "masks written to " << kCheckedIn;
    }
    for (const std::string& name : samples::BundledMaskFileNames()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(kCheckedIn / name)) << "run with OSTREL_WRITE_MASKS=1 to write the masks";
        EXPECT_EQ(files::ReadFile(fresh / name), files::ReadFile(kCheckedIn / name))
            << "regenerate with OSTREL_WRITE_MASKS=1";
    }
}

// Each catalogue mask comes from its bundled package and goes on every face slot; the template is
// built once and kept, so a second choice is on at once.
TEST_F(MaskPackageBundledTest, BundledPackagesGoOnEveryFace) {
    SetUpScene(Faces(0.3f));
    struct Case {
        const char* id;
        const char* anchored;  // an object below the root, on a face point
        const char* effectTarget;
        bool hasModels;
    };
    const Case cases[] = {{"1001", "ChinAnchor/Sparkles", "ChinAnchor/Sparkles", false},
                          {"1002", "NoseAnchor/Roar", "NoseAnchor/Roar", false},
                          {"1003", "NoseAnchor/Horn", "ChinAnchor/Burst", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Choose(c.id);
        ASSERT_TRUE(Loaded());
        ASSERT_EQ(Live(), 4);
        EXPECT_EQ(masks->currentMaskID, c.id);
        for (int slot = 0; slot < 4; ++slot) {
            GameObject& mask = *masks->currentMasks[static_cast<size_t>(slot)];
            auto* controller = mask.GetComponent<FaceMaskController>();
            ASSERT_NE(controller, nullptr);
            EXPECT_EQ(controller->FaceMaskIndex(), slot);
            auto* smr = mask.GetComponent<SkinnedMeshRenderer>();
            ASSERT_NE(smr, nullptr);
            ASSERT_NE(smr->sharedMaterial(), nullptr);
            EXPECT_EQ(smr->sharedMaterial()->shader()->name(), "Ostrel/FaceMask");
            EXPECT_NE(smr->sharedMaterial()->mainTexture(), nullptr);
            Transform* anchored = mask.transform().Find(c.anchored);
            ASSERT_NE(anchored, nullptr);
            EXPECT_NE(anchored->parent()->gameObject().GetComponent<FaceTracker::FakeAnchorPoint>(), nullptr);
            if (c.hasModels) EXPECT_GT(anchored->childCount(), 0) << "the imported model hangs under it";
            auto* watcher = mask.GetComponent<FaceTracker::FaceEffectController>();
            ASSERT_NE(watcher, nullptr);
            EXPECT_EQ(watcher->Effect.Effect.get(), &mask.transform().Find(c.effectTarget)->gameObject())
                << "each copy's effect acts on its own object";
        }
        Frames(2);
    }
    // Chosen again after another: built once, on at once.
    Choose("1001");
    Choose("1003");
    EXPECT_FALSE(masks->MaskIniting);
    EXPECT_EQ(Live(), 4);
}

// Masks cleared while Silver's models import: the import puts nothing on the faces, the lock and
// the panel go at once, and the mask chosen afterwards is the one on the faces.
TEST_F(MaskPackageBundledTest, AnImportThatEndsAfterItsMaskWasClearedPlacesNothing) {
    SetUpScene(Faces(0.3f));
    std::vector<bool> panel;
    CRC::ShowLoadingPanel.Create().Add([&](bool on) { panel.push_back(on); });
    Choose("1003");
    ASSERT_TRUE(masks->MaskIniting) << "Silver's models import over frames";
    ModeController::DestroyAllMasks->Raise();
    EXPECT_FALSE(masks->MaskIniting);
    ASSERT_FALSE(panel.empty());
    EXPECT_FALSE(panel.back());
    EXPECT_TRUE(masks->currentMaskID.empty());

    Choose("1001");  // another mask while the import runs
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(masks->currentMaskID, "1001");
    Choose("1003");  // the same import, chosen again
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(masks->currentMaskID, "1003");
    ASSERT_EQ(Live(), 4);
    EXPECT_NE(masks->currentMasks[0]->transform().Find("NoseAnchor/Horn"), nullptr) << "Silver's look";
    EXPECT_FALSE(panel.back());
    Frames(3);
    EXPECT_EQ(masks->currentMaskID, "1003");
    Choose("1003");
    EXPECT_EQ(Live(), 0) << "chosen again it comes off";
    EXPECT_TRUE(masks->currentMaskID.empty());

    // A photo taken during the import: the built template is kept under the engine, nothing more.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    SetUpScene(Faces(0.3f));
    Choose("1003");
    ASSERT_TRUE(masks->MaskIniting);
    masks->StopRecordingHandler();
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return masks->transform().Find("Silver") != nullptr; }));
    Frames(3);
    EXPECT_EQ(Live(), 0);
    EXPECT_TRUE(masks->currentMaskID.empty());
    EXPECT_FALSE(masks->MaskIniting);
    Choose("1003");
    EXPECT_EQ(Live(), 4) << "the kept template is on at once";
}

// Taking masks off destroys their meshes, materials and textures; instances made again from the kept
// template still have all of theirs, so the mask shows on the face the second time too.
TEST_F(MaskPackageBundledTest, AMaskTakenOffAndChosenAgainStillHasItsLook) {
    SetUpScene(Faces(0.3f));
    for (const char* id : {"1001", "1003"}) {
        SCOPED_TRACE(id);
        for (int round = 0; round < 2; ++round) {
            Choose(id);
            ASSERT_TRUE(Loaded());
            ASSERT_EQ(Live(), 4);
            for (auto& ref : masks->currentMasks) {
                for (auto* renderer : ref->GetComponentsInChildren<Renderer>(true)) {
                    for (auto& material : renderer->sharedMaterials)
                        ASSERT_TRUE(material) << renderer->gameObject().name() << " lost its material";
                }
                auto* face = ref->GetComponent<SkinnedMeshRenderer>();
                ASSERT_NE(face, nullptr);
                ASSERT_NE(face->sharedMaterial(), nullptr);
                EXPECT_NE(face->sharedMaterial()->mainTexture(), nullptr) << "the painted face";
            }
            masks->StopRecordingHandler();  // a photo was taken: the masks come off
            EXPECT_EQ(Live(), 0);
            Frames(1);
        }
    }
}

// Silver's burst shows while the scripted jaw is above the threshold and not before; it goes again
// after the deactivation delay once the jaw closes. The sparkles of FacePaint start the same way.
TEST_F(MaskPackageBundledTest, ExpressionEffectPlaysWhenTheActionUnitCrossesTheCondition) {
    struct Case {
        const char* id;
        const char* target;
    };
    for (const Case& c : {Case{"1003", "ChinAnchor/Burst"}, Case{"1001", "ChinAnchor/Sparkles"}}) {
        SCOPED_TRACE(c.id);
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        SetUpScene(Faces(0.8f));
        tracker->masksEnabled = true;
        Choose(c.id);
        ASSERT_TRUE(Loaded());
        ASSERT_EQ(Live(), 4);
        GameObject& mask = *masks->currentMasks[0];
        auto* units = mask.GetComponent<FaceTracker::FaceActionUnitsController>();
        GameObject& target = mask.transform().Find(c.target)->gameObject();
        auto on = [&] {
            if (auto* ps = target.GetComponent<ParticleSystem>()) return ps->isPlaying();
            return target.activeSelf();
        };
        bool sawBelow = false, sawOn = false, sawOff = false;
        float jawWhenOn = 0;
        for (int frame = 0; frame < 240 && !sawOff; ++frame) {
            Frames(1);
            float jaw = units->GetActionUnitValue(FaceTracker::ActionUnitType::JawDrop);
            if (!sawOn) {
                if (on()) {
                    sawOn = true;
                    jawWhenOn = jaw;
                } else if (units->hasActions) {
                    EXPECT_LE(jaw, samples::kJawThreshold) << "off while the jaw is above, frame " << frame;
                    sawBelow = sawBelow || jaw > 0;
                }
            } else if (!on()) {
                sawOff = true;
                EXPECT_LT(jaw, samples::kJawThreshold);
            }
        }
        EXPECT_TRUE(sawBelow) << "the jaw was seen below the threshold first";
        EXPECT_TRUE(sawOn);
        EXPECT_GT(jawWhenOn, samples::kJawThreshold);
        EXPECT_TRUE(sawOff) << "the effect goes when the jaw closes";
    }
}

// The builder's preview puts the mask of the working folder on slot 0 from the user-mask template,
// lays its texture layer into the face material and copies it to the other slots.
TEST_F(MaskPackageBundledTest, BuilderPreviewShowsTheMaskBeingEdited) {
    SetUpScene(Faces(0.3f));
    auto templateLoad = FaceTracker::MaskPackage::Load(Paths::streamingAssetsPath() / "masks" / "FacePaint");
    ASSERT_TRUE(templateLoad->ok()) << templateLoad->error();
    masks->newMaskPrefab = templateLoad->root();

    auto& layerTexture = AssetStore::Create<Texture2D>(4, 4);
    auto& preview = AssetStore::Create<Texture2D>(4, 4);
    newMaskData document;
    document.maskDataVersion = 3;
    document.UVversion = 2;
    LayerData stamp;
    stamp.type = 4;
    stamp.textureLayer = 1;
    stamp.layerTexture = &layerTexture;
    document.layers.push_back(stamp);
    std::string why;
    ASSERT_TRUE(MaskData::SaveLocalMask(document, preview, &why)) << why;

    std::vector<bool> panel;
    CRC::ShowLoadingPanel.Create().Add([&](bool on) { panel.push_back(on); });
    masks->InstantinateNewMasksPreview();
    ASSERT_TRUE(masks->currentMasks[0].alive());
    EXPECT_EQ(panel.front(), true);
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return Live() == 4; }));
    EXPECT_EQ(panel.back(), false);
    auto* material = masks->currentMasks[0]->GetComponent<SkinnedMeshRenderer>()->sharedMaterial();
    ASSERT_NE(material, nullptr);
    auto* second = material->GetTexture("_SLayerTex");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->width(), 4) << "the stamp layer's texture";
    EXPECT_TRUE(masks->currentMaskID.empty()) << "the preview is no chosen mask";
}

// A user mask whose layer starts with one of its model's own clips: shown on a face, the model and
// its mirrored copy play that clip with the layer's wrap (imported clips loop; this one plays once).
TEST_F(MaskPackageBundledTest, ALayersFirstAnimationOfTheModelsOwnClipsPlaysWhenTheMaskShows) {
    SetUpScene(Faces(0.3f));
    auto templateLoad = FaceTracker::MaskPackage::Load(Paths::streamingAssetsPath() / "masks" / "FacePaint");
    ASSERT_TRUE(templateLoad->ok()) << templateLoad->error();
    masks->newMaskPrefab = templateLoad->root();
    newMaskData document = testing_support::OneObjectLayerDocument();
    LayerData& layer = document.layers[0];
    layer.isMirrored = true;
    layer.pointMirrored = 29;
    layer.firstAnim = {false, false, "SpinBob"};
    layer.secondAnim = {false, true, "__ResetToDefaultState"};
    std::string why;
    ASSERT_TRUE(testing_support::WriteUserMask(MaskData::GetMaskDirectoryPathById(5002), root() / "samples", document, &why))
        << why;

    LogCapture log;
    RecordingContent c;
    c.id = "5002";
    c.contentType = RecordingContentType::Mask;
    CRC::MaskSelectedForSpawn.Create().Raise(c);
    ASSERT_TRUE(Loaded());
    ASSERT_EQ(Live(), 4);
    auto& mask = *masks->currentMasks[0]->GetComponent<FaceMaskController>();
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return mask.maskActivated; }));
    const LayerData& shown = mask.GetMaskData().layers[0];
    for (const auto* model : {&shown.objAnimation, &shown.objAnimation_mirrored}) {
        ASSERT_TRUE(*model);
        auto* clips = (*model)->GetComponent<Animation>();
        ASSERT_NE(clips, nullptr);
        EXPECT_TRUE(clips->IsPlaying("SpinBob"));
        ASSERT_NE(clips->GetState("SpinBob"), nullptr);
        EXPECT_EQ(clips->GetState("SpinBob")->clip->wrapMode, WrapMode::Once);
    }
    EXPECT_FALSE(log.Contains("could not be played"));
}
