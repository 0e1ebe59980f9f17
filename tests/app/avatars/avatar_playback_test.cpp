// Playing recorded pairs on a composed avatar: one player on the body holder with the newest
// clips, the face on a player of its own, the idle pair copied from the package (and repaired).

#include <gtest/gtest.h>

#include "avatars/body/avatar_body.h"
#include "avatars/formats/animation_streams.h"
#include "avatars/formats/avatar_streams.h"
#include "avatars/playback/animator_overrider.h"
#include "avatars/playback/avatar_controller.h"
#include "avatars/playback/face_animation_loader.h"
#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/data/files.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "support/engine_fixture.h"

namespace {

using namespace Velmorant::Avatars;
using namespace VLAnimations;
using engine::GameObject;
namespace fs = std::filesystem;

// Builds the avatar by hand for each test, so a test can take one piece away or move it (the hips,
// the face loader) and see what playback does then. The pointers only refer to objects made
// through GameObject::Create; the fixture deletes none of them.
class AvatarPlaybackTest : public testing_support::EngineTest {
protected:
    // stage (controller) > holder (AvatarBody) > body > Root > Hips, and body > face > HeadMesh.
    void SetUp() override {
        stage = &GameObject::Create("stage");
        holder = &GameObject::Create("holder", &stage->transform());
        GameObject& model = GameObject::Create("body", &holder->transform());
        GameObject& root = GameObject::Create("Root", &model.transform());
        GameObject::Create("Hips", &root.transform()).transform().SetLocalPosition({0, 0.9f, 0});
        face = &GameObject::Create("face", &model.transform());
        auto& head = GameObject::Create("HeadMesh", &face->transform());
        auto& mesh = engine::AssetStore::Create<engine::Mesh>("HeadMesh");
        mesh.SetVertices({{0, 0, 0}});
        // The mesh spells the shape jawOpen while the recordings say jawopen, so a weight that
        // arrives here shows that names are matched without regard to case.
        mesh.AddBlendShapeFrame("jawOpen", 100, {{0, 1, 0}});
        head.AddComponent<engine::SkinnedMeshRenderer>().sharedMesh = &mesh;

        auto& body = holder->AddComponent<AvatarBody>();
        controller = &stage->AddComponent<AvatarController>();
        controller->avatarBody = &body;
        // The tree stands complete before AvatarBody is added and asked for its root and hips, so
        // both are there to be found.
        controller->root = body.GetRoot();
        controller->hips = body.GetHips();
        controller->faceAnimationLoader = &face->AddComponent<FaceAnimationLoader>();
    }

    // Writes one recording as a body file and a face file. Only the body's folder is created, so
    // the face path must share it or point to a folder that exists. A failed ASSERT leaves just
    // this helper; the calling test runs on without the file.
    static void WritePair(const fs::path& body, const fs::path& face, float jaw) {
        VLAnimation animation;
        VLAnimationBone hips{"body/Root/Hips", {}, {}, {}};
        hips.tranlations.emplace_back(0, 0.9f, 0, true, 0);
        hips.rotations.emplace_back(0, 0, 0, 1, true, 0);
        hips.rotations.emplace_back(0, 0, 0, 1, true, 1);
        animation.bones->push_back(hips);
        VLFaceAnimation recording;
        // Both keys hold the same value, so the weight does not depend on where between 0 and 1
        // second the player samples, and tests need not know the frame length.
        recording.mBlendshapes.push_back({"jawopen", {{jaw, 0}, {jaw, 1}}});
        fs::create_directories(body.parent_path());
        ASSERT_TRUE(WriteAvatarStream(body, *ToStream(animation), nullptr));
        ASSERT_TRUE(WriteAvatarStream(face, *ToStream(recording), nullptr));
    }

    fs::path Package() const { return root() / "streaming" / "Avatars" / "Animation"; }
    fs::path Store() const { return persistent() / "Avatars" / "Animations"; }

    GameObject* stage = nullptr;
    GameObject* holder = nullptr;
    GameObject* face = nullptr;
    AvatarController* controller = nullptr;
};

TEST_F(AvatarPlaybackTest, TwoPlaysLeaveOnePlayerAndTheSecondsClips) {
    WritePair(Package() / "Idle.vlanim", Package() / "Idle.vlfanim", 0);
    // The files are called walk, not 8001: the id picks the folder, and the pair is found inside
    // it.
    WritePair(Store() / "8001" / "walk.vlanim", Store() / "8001" / "walk.vlfanim", 100);

    // Id -1 selects the idle pair, which lies at the top of the store and not in a numbered
    // folder.
    ASSERT_TRUE(controller->SetAnimationByID(-1, nullptr, nullptr, 1));
    // The idle pair was copied into the store.
    EXPECT_EQ(engine::files::ReadFile(Store() / "Idle.vlanim"), engine::files::ReadFile(Package() / "Idle.vlanim"));
    EXPECT_EQ(engine::files::ReadFile(Store() / "Idle.vlfanim"), engine::files::ReadFile(Package() / "Idle.vlfanim"));
    // This copies the handles, not the clips. They outlive the controller's list, so after the
    // second play they can show that the first clips are gone and not merely dropped from the
    // list.
    const auto firstClips = controller->clips;
    EXPECT_NEAR(controller->hipsHeight, 0.9f, 1e-5f);

    ASSERT_TRUE(controller->SetAnimationByID(8001, nullptr, nullptr, 0.5f));
    EXPECT_EQ(holder->GetComponents<engine::Animation>().size(), 1u);
    for (const auto& clip : firstClips) EXPECT_FALSE(clip);
    // One clip for the body and one for the face, because the face loader sits on another object
    // than the controller.
    ASSERT_EQ(controller->clips.size(), 2u);
    engine::Animation* body = holder->GetComponent<engine::Animation>();
    ASSERT_TRUE(body->IsPlaying("Loaded"));
    EXPECT_EQ(body->GetState("Loaded")->clip->frameRate, 60);
    engine::Animation* facePlayer = face->GetComponent<engine::Animation>();
    ASSERT_TRUE(facePlayer && facePlayer->IsPlaying("LoadedFaceAnim"));
    EXPECT_EQ(face->GetComponents<engine::Animation>().size(), 1u);
    Frames(3);
    auto* head = face->transform().Find("HeadMesh")->gameObject().GetComponent<engine::SkinnedMeshRenderer>();
    // The recorded 100 times the 0.5 passed as last argument gives 50.
    EXPECT_NEAR(head->GetBlendShapeWeight(0), 50, 1e-3f);
}

TEST_F(AvatarPlaybackTest, FaceOnTheControllersObjectGoesIntoTheBodyClip) {
    WritePair(Store() / "7" / "a.vlanim", Store() / "7" / "a.vlfanim", 100);
    // The controller now uses a loader on its own object instead of the one on the face, which
    // makes the face curves join the body clip: one clip, not two.
    controller->faceAnimationLoader = &stage->AddComponent<FaceAnimationLoader>();
    ASSERT_TRUE(controller->SetAnimationByID(7, nullptr, nullptr, 1));
    EXPECT_EQ(controller->clips.size(), 1u);
    // The path runs from the stage, where the loader sits, so it starts with holder; the shape
    // name is the mesh's spelling, not the recording's.
    EXPECT_NE(controller->clips[0]->GetCurve("holder/body/face/HeadMesh", "blendShape.jawOpen"), nullptr);
}

TEST_F(AvatarPlaybackTest, ATruncatedIdleCopyIsRepairedAndAMissingPairPlaysNothing) {
    WritePair(Package() / "Idle.vlanim", Package() / "Idle.vlfanim", 0);
    std::vector<uint8_t> cut = *engine::files::ReadFile(Package() / "Idle.vlanim");
    // The copy still exists and is not empty, so a check for the file's presence alone would keep
    // it. It has to be found unreadable before it is copied again.
    cut.resize(cut.size() - 7);
    fs::create_directories(Store());
    ASSERT_TRUE(engine::files::WriteFileAtomic(Store() / "Idle.vlanim", cut));
    ASSERT_TRUE(controller->SetAnimationByID(-1, nullptr, nullptr, 1));
    EXPECT_EQ(engine::files::ReadFile(Store() / "Idle.vlanim"), engine::files::ReadFile(Package() / "Idle.vlanim"));

    // No folder 99 exists. The failed call also empties the list that the idle play had filled, so
    // no clip of the earlier pair is left behind.
    EXPECT_FALSE(controller->SetAnimationByID(99, nullptr, nullptr, 1));
    EXPECT_TRUE(controller->clips.empty());
}

TEST_F(AvatarPlaybackTest, ABodyWithoutRootOrHipsMakesNoPlayer) {
    WritePair(Store() / "7" / "a.vlanim", Store() / "7" / "a.vlfanim", 100);
    // The recording itself is good; only the hips are missing. The call must fail before a player
    // is added, or the holder would be left with an idle Animation component.
    controller->hips = nullptr;
    EXPECT_FALSE(controller->SetAnimationByID(7, nullptr, nullptr, 1));
    EXPECT_EQ(holder->GetComponent<engine::Animation>(), nullptr);
}

TEST_F(AvatarPlaybackTest, TheStateMachinePlayerPlaysTheRecordingInPlaceOfItsFirstClip) {
    WritePair(Store() / "7" / "a.vlanim", Store() / "7" / "a.vlfanim", 100);
    auto& base = engine::AssetStore::Create<engine::RuntimeAnimatorController>("base");
    auto& idle = engine::AssetStore::Create<engine::AnimationClip>("idle");
    // Holds the root at height 3 for one second. WritePair records only the hips, so a root found
    // at 3 later can only have come from this clip.
    idle.SetCurve("body/Root", "localPosition.y", engine::AnimationCurve::Constant(0, 1, 3));
    base.clips = {&idle};
    auto& animator = holder->AddComponent<engine::Animator>();
    animator.runtimeAnimatorController = &base;
    auto& overider = holder->AddComponent<AnimarotOverider>();
    overider.RootBone = holder->transform().Find("body/Root");
    overider.HipsBone = holder->transform().Find("body/Root/Hips");
    ASSERT_TRUE(overider.OverrideAnimation(Store() / "7" / "a.vlanim"));
    ASSERT_TRUE(overider.overrideClip);
    // This clip is played by an Animator, not by the Animation component the other tests use, so
    // it must not carry the legacy flag.
    EXPECT_FALSE(overider.overrideClip->legacy);
    EXPECT_EQ(animator.runtimeAnimatorController->animationClips().front().get(), overider.overrideClip.get());
    Frames(2);
    // Raw hips positions as recorded, over a copy of the first clip.
    EXPECT_NEAR(holder->transform().Find("body/Root/Hips")->localPosition().y, 0.9f, 1e-4f);
    EXPECT_NEAR(holder->transform().Find("body/Root")->localPosition().y, 3, 1e-4f);
    // A second recording replaces the first override, over the same base.
    ASSERT_TRUE(overider.OverrideAnimation(Store() / "7" / "a.vlanim"));
    // This local name hides the fixture's controller until the end of the test.
    auto* controller = dynamic_cast<engine::AnimatorOverrideController*>(animator.runtimeAnimatorController.get());
    ASSERT_TRUE(controller);
    // The new override wraps the base directly, not the first override, so repeated recordings do
    // not build a growing chain of controllers.
    EXPECT_EQ(controller->runtimeAnimatorController.get(), &base);
}

}  // namespace
