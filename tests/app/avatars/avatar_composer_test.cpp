// Composing stored bodies: one body on the stage however loads overlap, a body without a skeleton
// refused, the finished avatar handed to placement and forgotten.

#include <gtest/gtest.h>

#include "avatars/body/avatar_body.h"
#include "avatars/compose/avatar_camera_pivot_controller.h"
#include "avatars/compose/avatar_composer.h"
#include "avatars/playback/avatar_controller.h"
#include "avatars/playback/face_animation_loader.h"
#include "engine/anim/animation.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "shell/events/complex_recording_controller.h"
#include "support/avatar_body_samples.h"
#include "support/avatar_samples.h"
#include "support/engine_fixture.h"
#include "support/step_until.h"

namespace {

using namespace Velmorant::Avatars;
using engine::GameObject;
namespace bodies = testing_support::avatar_bodies;
using State = AvatarComposer::AvatarState;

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
        engine::LayerMask::SetLayerName(11, "ARObject");
        composer = &GameObject::Create("Avatar").AddComponent<AvatarComposer>();
        composer->avatarsCamera = &GameObject::Create("AvatarsCamera");
        composer->avatarsCamera->SetActive(false);
    }

    bool Playing() const {
        auto* controller = composer->avatarController.get();
        return controller && controller->animation && controller->animation->isPlaying();
    }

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
    Frames(2);
    EXPECT_EQ(Holders(), 1u);
    EXPECT_EQ(composer->selectedBodyID, bodies::kTurnedBody);
    EXPECT_EQ(composer->GetAvatarState(), State::avatarComplited);
    EXPECT_FALSE(composer->CanHavaHead());
    EXPECT_TRUE(composer->avatarsCamera->activeSelf());
    ASSERT_TRUE(composer->avatarController->faceAnimationLoader);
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
    ASSERT_TRUE(engine::files::WriteFileAtomic(folder / "BodyData.json", std::string_view("{}"), &error));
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
    ComplexRecordingController::PlaceAvatar.Create();
    GameObject* placed = nullptr;
    const auto listener = ComplexRecordingController::PlaceAvatar->Add([&](GameObject* stage) { placed = stage; });
    composer->LoadBody(bodies::kStraightBody);
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return Playing(); }));
    GameObject* stage = composer->avatarCanvas.get();

    composer->PlaceAvatarToScene();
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
    struct Case {
        float startAt;  // of the screen height
        float inches;
        float yaw;
    } cases[] = {{0.5f, 1, 50}, {0.5f, 3, 90}, {0.5f, -5, -90}, {0.8f, 1, 0}, {0.25f, 1, 0}, {0.1f, -1, 0}};
    for (const Case& c : cases) {
        pivot.ResetCamera();
        pivot.FingerMoveStarted({10, c.startAt * height});
        pivot.MoveFinger({c.inches, 0});
        pivot.FingerMoveEnded();
        pivot.MoveFinger({1, 0});  // after the move: no turn
        EXPECT_FLOAT_EQ(pivot.yRotation, c.yaw) << c.startAt << " " << c.inches;
        EXPECT_NEAR(pivot.transform().eulerAngles().y, c.yaw < 0 ? c.yaw + 360 : c.yaw, 1e-3f);
    }
}

}  // namespace
