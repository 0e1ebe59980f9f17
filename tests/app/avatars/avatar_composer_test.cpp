// Composing stored bodies: one body on the stage however loads overlap, a body without a skeleton
// refused, the finished avatar handed to placement and forgotten.

#include <gtest/gtest.h>

#include "avatars/body/avatar_body.h"
#include "avatars/compose/avatar_camera_pivot_controller.h"
#include "avatars/compose/avatar_composer.h"
#include "avatars/head/ar_face_accesories_bones_controller.h"
#include "avatars/head/avatar_head.h"
#include "avatars/head/head_model.h"
#include "avatars/head/virtual_bones.h"
#include "avatars/playback/avatar_controller.h"
#include "avatars/playback/face_animation_loader.h"
#include "engine/anim/animation.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/material.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/math/color.h"
#include "backend/records/recording_content.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "hub/complex_recording_controller.h"
#include "support/avatar_body_samples.h"
#include "support/avatar_head_samples.h"
#include "support/avatar_samples.h"
#include "support/engine_fixture.h"
#include "support/step_until.h"

namespace {

using namespace Velmorant::Avatars;
using engine::GameObject;
namespace bodies = testing_support::avatar_bodies;
namespace heads = testing_support::avatar_heads;
using State = AvatarComposer::AvatarState;

// Runs the avatar composer on sample bodies stored in the test's own folders. Body loads finish
// over later frames, so the tests start one, step the engine until playback, a body or a log line
// shows up, and then check the stage, the selection and the completion state. The composer keeps
// the current stage, and placing, editing and rebuilding are checked by whether it still holds
// that object. The pivot test stands apart and feeds finger moves to a controller of its own.
class AvatarComposerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string error;
        ASSERT_TRUE(bodies::StoreSamples(persistent(), &error)) << error;
        for (const auto& [name, bytes] : testing_support::AvatarStreamingAssets()) {
            const auto file = root() / "streaming" / name;
            ASSERT_TRUE(engine::files::CreateFolders(file.parent_path(), &error)) << error;
            ASSERT_TRUE(engine::files::WriteFileAtomic(file, bytes, &error)) << error;
        }
        // The placement test expects this layer number on every transform of the stage, so the two
        // must be changed together.
        engine::LayerMask::SetLayerName(11, "ARObject");
        composer = &GameObject::Create("Avatar").AddComponent<AvatarComposer>();
        composer->avatarsCamera = &GameObject::Create("AvatarsCamera");
        // Starts inactive, so finding it active after a load shows that the composer switched it
        // on.
        composer->avatarsCamera->SetActive(false);
    }

    // Polled while a load is still under way, when the controller or its animation may not exist
    // yet, hence the check at each step.
    bool Playing() const {
        auto* controller = composer->avatarController.get();
        return controller && controller->animation && controller->animation->isPlaying();
    }

    // Counts bodies on inactive objects too, but leaves out those already marked for destruction,
    // which can still be found until they are really removed.
    static size_t Holders() {
        size_t n = 0;
        for (auto* body : GameObject::FindObjectsOfType<AvatarBody>(true))
            if (!body->gameObject().destroyRequested()) ++n;
        return n;
    }

    AvatarComposer* composer = nullptr;
};

TEST_F(AvatarComposerTest, ANewerBodyVoidsTheOlderLoadAndTheOwnHeadPlaysTheAnimation) {
    composer->selectedAnimID = bodies::kAnimation;
    composer->LoadBody(bodies::kStraightBody);
    composer->LoadBody(bodies::kTurnedBody);  // before the first model has arrived
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return Playing(); }));
    // Gives the older load and any pending destruction time to finish, so that a second body would
    // show up in the count.
    Frames(2);
    EXPECT_EQ(Holders(), 1u);
    EXPECT_EQ(composer->selectedBodyID, bodies::kTurnedBody);
    EXPECT_EQ(composer->GetAvatarState(), State::avatarComplited);
    EXPECT_FALSE(composer->CanHavaHead());
    EXPECT_TRUE(composer->avatarsCamera->activeSelf());
    ASSERT_TRUE(composer->avatarController->faceAnimationLoader);
    // The loader sits on the body's own mesh object, which shows that the built-in head is
    // animated and no separate one was attached.
    EXPECT_EQ(composer->avatarController->faceAnimationLoader->gameObject().name(), "body");
    // The table was copied once into the persistent folder.
    EXPECT_TRUE(engine::files::Exists(persistent() / "gltfFix.vlbo"));
}

TEST_F(AvatarComposerTest, ABodyWithoutASkeletonIsRefused) {
    namespace samples = testing_support::gltf_samples;
    const auto folder = persistent() / "Avatars" / "Bodies" / "903" / "object";
    std::string error;
    ASSERT_TRUE(engine::files::CreateFolders(folder, &error));
    ASSERT_TRUE(engine::files::WriteFileAtomic(folder / "cube.glb", samples::CubeWriter("", samples::CubeTexturePng()).Glb(), &error));
    // Valid, empty body data leaves the missing skeleton as the reason for the refusal.
    ASSERT_TRUE(engine::files::WriteFileAtomic(folder / "BodyData.json", std::string_view("{}"), &error));
    // Capturing starts before the load, because the refusal message is also the signal the test
    // waits for.
    engine::LogCapture log;
    composer->LoadBody(903);
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return log.Contains("no root or hips bone; refused"); }));
    Frames(2);
    EXPECT_EQ(GameObject::Find("cube"), nullptr);
    EXPECT_EQ(Holders(), 0u);
    EXPECT_EQ(composer->GetAvatarState(), State::avatarNotComplited);
    EXPECT_FALSE(composer->avatarCanvas);
}

TEST_F(AvatarComposerTest, PlacingHandsTheStageOverAndForgetsIt) {
    // The event must exist before a listener can be added through it.
    ComplexRecordingController::PlaceAvatar.Create();
    GameObject* placed = nullptr;
    // The listener writes to a local variable by reference, so it is removed at the end of the
    // test, before that variable goes away.
    const auto listener = ComplexRecordingController::PlaceAvatar->Add([&](GameObject* stage) { placed = stage; });
    composer->LoadBody(bodies::kStraightBody);
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return Playing(); }));
    // Kept here because the composer lets go of its own reference when it places the avatar.
    GameObject* stage = composer->avatarCanvas.get();

    composer->PlaceAvatarToScene();
    // No frame runs in between: the listener is called within PlaceAvatarToScene itself.
    ASSERT_EQ(placed, stage);
    auto* box = stage->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->center.y, 0.8f);
    for (auto* t : stage->GetComponentsInChildren<engine::Transform>(true)) EXPECT_EQ(t->gameObject().layer, 11);
    EXPECT_FALSE(composer->avatarCanvas);
    EXPECT_EQ(composer->selectedBodyID, AvatarComposer::kNone);
    EXPECT_EQ(composer->selectedAnimID, AvatarComposer::kNone);
    EXPECT_EQ(composer->GetAvatarState(), State::avatarComplited);  // until placement reports back
    EXPECT_FALSE(composer->avatarsCamera->activeSelf());

    // Editing takes the same stage back, and the composer has its body again at once, without a
    // new load.
    composer->EditAvatar(*stage);
    EXPECT_EQ(composer->avatarCanvas.get(), stage);
    EXPECT_TRUE(composer->currentBody);
    composer->AvatarPlaced();
    EXPECT_EQ(composer->GetAvatarState(), State::none);
    EXPECT_FALSE(composer->avatarCanvas);
    ComplexRecordingController::PlaceAvatar->Remove(listener);
}

// The pivot turns only for moves starting in the screen's middle band, within -90..90 degrees.
TEST_F(AvatarComposerTest, CameraPivotBandAndClamp) {
    auto& pivot = GameObject::Create("pivot").AddComponent<AvatarCameraPivotController>();
    const float height = static_cast<float>(engine::Screen::height());
    // The first row sets the scale: one inch turns 50 degrees. Three inches would give 150 and
    // stop at 90, and minus five would give -250 and stop at -90. The last three rows start
    // outside the band, so their moves turn nothing.
    struct Case {
        float startAt;  // of the screen height
        float inches;
        float yaw;
    } cases[] = {{0.5f, 1, 50}, {0.5f, 3, 90}, {0.5f, -5, -90}, {0.8f, 1, 0}, {0.25f, 1, 0}, {0.1f, -1, 0}};
    for (const Case& c : cases) {
        // Puts the yaw back to zero, so that turns do not add up from one case to the next.
        pivot.ResetCamera();
        pivot.FingerMoveStarted({10, c.startAt * height});
        pivot.MoveFinger({c.inches, 0});
        pivot.FingerMoveEnded();
        // If this extra inch counted, the first case would go from 50 to the limit of 90 and the
        // second from -90 to -40 in the third.
        pivot.MoveFinger({1, 0});  // after the move: no turn
        EXPECT_FLOAT_EQ(pivot.yRotation, c.yaw) << c.startAt << " " << c.inches;
        // The transform reports angles from 0 to 360, so a yaw of -90 is read back as 270.
        EXPECT_NEAR(pivot.transform().eulerAngles().y, c.yaw < 0 ? c.yaw + 360 : c.yaw, 1e-3f);
    }
}

}  // namespace

namespace {

constexpr int64_t kHeadlessBody = 9101, kHead = 7001, kBrokenHead = 7002;

// A headless body (the sample figure, its data saying so) and a stored head.
class AvatarComposerHeadTest : public AvatarComposerTest {
protected:
    void SetUp() override {
        AvatarComposerTest::SetUp();
        std::string error;
        const auto body = persistent() / "Avatars" / "Bodies" / std::to_string(kHeadlessBody) / "object";
        ASSERT_TRUE(engine::files::CreateFolders(body, &error));
        ASSERT_TRUE(engine::files::WriteFileAtomic(body / "body.glb", bodies::BodyGlb(false), &error));
        // "Hands" names the material that should take the skin colour later. No head comes with
        // this body, so it stays incomplete until a test picks one.
        ASSERT_TRUE(engine::files::WriteFileAtomic(
            body / "BodyData.json", std::string_view(R"({"hasHead": false, "recolorBodyParts": ["", "Hands"], "defaultHeadID": -1})"), &error));
        ASSERT_TRUE(heads::ShipAnimationOffsets(root() / "streaming", &error)) << error;
        AvatarHeadConfig config;
        config.skinColor = "E0B49A";
        config.eyesColor = "3366FF";
        ASSERT_TRUE(heads::StoreHeadFolder(HeadFolder(kHead), config, 4, &error)) << error;
        ASSERT_TRUE(engine::files::CreateFolders(HeadFolder(kBrokenHead), &error));
        // The configuration itself is valid, so loading gets past it and fails on the first
        // texture, the diffuse.png that the log check looks for.
        ASSERT_TRUE(config.SaveConfig(HeadFolder(kBrokenHead) / "head.vlhcfg", &error)) << error;  // no textures
        GameObject& headTemplate = heads::MakeHeadTemplate();
        headTemplate.SetActive(false);
        composer->head = &headTemplate;
    }

    std::filesystem::path HeadFolder(int64_t id) const {
        return persistent() / "Avatars" / "Heads" / std::to_string(id) / "object";
    }

    // Only the id is filled in. It is text, as the composer receives it, so a pick can also hold
    // something that is no number.
    static RecordingContent Pick(const std::string& id) {
        RecordingContent content;
        content.id = id;
        return content;
    }

    // Waits for the stage and the body rather than for playback, since no animation is selected at
    // this point.
    void ComposeHeadlessBody() {
        composer->LoadBody(kHeadlessBody);
        ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return composer->avatarCanvas && composer->currentBody; }));
    }
};

// A headless body is complete only once a head is attached: a stored head attaches at once, on the
// body's head bone, tints the hands and colours the eyes; a head that fails to load, or a pick
// that is no number, leaves it incomplete.
TEST_F(AvatarComposerHeadTest, AHeadlessBodyIsCompleteOnlyWithItsHeadAttached) {
    ComposeHeadlessBody();
    EXPECT_EQ(composer->GetAvatarState(), State::avatarNotComplited);
    EXPECT_TRUE(composer->CanHavaHead());

    // Unlike a body, a stored head loads within the call, so the state can be checked without
    // stepping frames.
    composer->SetHead(Pick(std::to_string(kHead)));
    EXPECT_EQ(composer->GetAvatarState(), State::avatarComplited);
    ASSERT_TRUE(composer->currentHead);
    EXPECT_EQ(composer->selectedHeadID, kHead);
    // The head is held to the body's bone by constraints, which need frames to run before the
    // positions are compared.
    Frames(2);
    engine::Transform* bodyHead = composer->currentBody->GetHead();
    ASSERT_TRUE(bodyHead && composer->currentHead->head);
    EXPECT_LT((composer->currentHead->head->position() - bodyHead->position()).magnitude(), 1e-4f);
    // Playback must now drive the attached head's face, so the controller has to point at that
    // head's loader.
    EXPECT_EQ(composer->avatarController->faceAnimationLoader.get(), composer->currentHead->faceAnimationLoader.get());
    // Starts false, so a body on which no "Hands" material is found fails as well. The expected
    // colour is the head's skin colour brightened by 1.2.
    bool tinted = false;
    for (auto* r : composer->currentBody->gameObject().GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        for (const auto& m : r->sharedMaterials)
            if (m && m->name() == "Hands") tinted = m->GetColor("_Color") == *engine::Color::FromHex("#E0B49A") * 1.2f;
    EXPECT_TRUE(tinted);

    engine::LogCapture log;
    composer->SetHead(Pick(std::to_string(kBrokenHead)));
    EXPECT_TRUE(log.Contains("diffuse.png"));
    EXPECT_EQ(composer->GetAvatarState(), State::avatarNotComplited);
    // A failed pick does not fall back to the head that was there before; the body is left without
    // one.
    EXPECT_FALSE(composer->currentHead);

    // Brings back a complete avatar first, so that the drop to incomplete below can only come from
    // the bad pick.
    composer->SetHead(Pick(std::to_string(kHead)));
    ASSERT_EQ(composer->GetAvatarState(), State::avatarComplited);
    composer->SetHead(Pick("seven"));
    EXPECT_EQ(composer->selectedHeadID, 0);
    EXPECT_FALSE(composer->currentHead);
    EXPECT_EQ(composer->GetAvatarState(), State::avatarNotComplited) << "no head, not complete";
    Frames(2);
    size_t heads = 0;
    // Inactive objects are searched too, so the inactive head template must not carry an
    // AvatarHead of its own, or it would be counted here.
    for (auto* h : GameObject::FindObjectsOfType<AvatarHead>(true))
        if (!h->gameObject().destroyRequested()) ++heads;
    EXPECT_EQ(heads, 0u);
}

// A head pick with an animation selected drops the avatar, reloads the body and attaches the head.
TEST_F(AvatarComposerHeadTest, AHeadPickWithAnAnimationSelectedRebuildsTheAvatar) {
    ComposeHeadlessBody();
    // Selected only after the body has arrived, so the body on the stage was composed without it
    // and the head pick is what starts the rebuild.
    composer->selectedAnimID = bodies::kAnimation;
    GameObject* firstStage = composer->avatarCanvas.get();
    composer->SetHead(Pick(std::to_string(kHead)));
    EXPECT_FALSE(composer->avatarCanvas) << "dropped at once";
    // The rebuild loads the body again over several frames, and the head follows once that body is
    // there, so playback is the point to wait for.
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return Playing(); }));
    EXPECT_NE(composer->avatarCanvas.get(), firstStage);
    EXPECT_EQ(composer->GetAvatarState(), State::avatarComplited);
    ASSERT_TRUE(composer->currentHead);
    EXPECT_EQ(Holders(), 1u);
}


// The head's accessory id picks a template of the morph panel: a copy under the head follows the
// face mirrored, tinted with the hair colour (white when that is no colour); no template, none.
TEST_F(AvatarComposerHeadTest, TheHeadsAccessoryFollowsItMirroredInTheHairColour) {
    // Added to the template, so the heads copied from it have the bones that accessories are tied
    // to.
    composer->head->AddComponent<VirtualBones>();
    // Slot 0 holds a template and slot 1 is empty. Of the ids below, 1 meets the empty slot, 2
    // lies past the end and -1 before the start; none of the three may spawn anything.
    composer->morphAccessories = {&BuildEarsAccessoryTemplate(), nullptr};
    struct Case {
        int64_t accessory;
        const char* hairColor;
        bool spawned;
        engine::Color tint;
    } cases[] = {{0, "", true, engine::Color::white},
                 {0, "00FF00", true, engine::Color::green},
                 {1, "00FF00", false, {}},
                 {2, "00FF00", false, {}},
                 {-1, "00FF00", false, {}}};
    ComposeHeadlessBody();
    int64_t id = 7100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accessory);
        AvatarHeadConfig config;
        config.accesoriesID = c.accessory;
        config.hairColor = c.hairColor;
        std::string error;
        // Each case stores its head under a new id, 7101 to 7105, so no case can pick up the
        // configuration of the one before.
        ASSERT_TRUE(heads::StoreHeadFolder(HeadFolder(++id), config, 4, &error)) << error;
        composer->SetHead(Pick(std::to_string(id)));
        ASSERT_TRUE(composer->currentHead);
        // Fetched anew in each case, because every pick replaces the current head and its bones
        // with it.
        VirtualBones* bones = composer->currentHead->vBones();
        ASSERT_TRUE(bones);
        ASSERT_EQ(bones->spawnedMorphAcc.size(), c.spawned ? 1u : 0u);
        if (!c.spawned) continue;
        ARFaceAccesoriesBonesController& follower = *bones->spawnedMorphAcc[0];
        EXPECT_TRUE(follower.isMirrored && follower.loaded);
        EXPECT_EQ(follower.transform().parent(), &composer->currentHead->transform());
        // The copy keeps no turn of its own relative to the head, so it faces the way the head
        // does.
        EXPECT_EQ(follower.transform().localRotation(), engine::Quaternion::identity);
        ASSERT_TRUE(follower.cMat);
        EXPECT_EQ(follower.cMat->color(), c.tint);
        size_t tied = 0;
        // Entries may be empty where an accessory bone found no partner on the head, so only the
        // filled ones are counted.
        for (const auto& bone : follower.accBones) tied += bone ? 1 : 0;
        EXPECT_EQ(tied, 2u) << "both ears on the shipped map's side bones";
        for (const auto& renderer : follower.smr) EXPECT_TRUE(renderer->updateWhenOffscreen);
    }
}

}  // namespace
