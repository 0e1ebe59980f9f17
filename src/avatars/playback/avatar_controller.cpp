#include "avatars/playback/avatar_controller.h"

#include "avatars/animation/animation_loader.h"
#include "avatars/body/avatar_body.h"
#include "avatars/formats/working_copy.h"
#include "avatars/playback/animator_overrider.h"
#include "avatars/playback/face_animation_loader.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/paths.h"

namespace Velmorant::Avatars {
namespace fs = std::filesystem;

namespace {

void LogPlaying(const engine::AnimationClip& clip, const char* name) {
    engine::Log::Info(std::string(name) + ": " + std::to_string(clip.curveCount()) + " curves at " +
                      std::to_string(static_cast<int>(clip.frameRate)) + " fps");
}

}  // namespace

std::array<fs::path, 2> AvatarController::IdlePaths() {
    const fs::path store = Backend::Object3DLoadingTool::GetAvatarAnimationsDirectory();
    const fs::path package = engine::Paths::streamingAssetsPath() / "Avatars" / "Animation";
    std::array<fs::path, 2> paths{store / "Idle.vlanim", store / "Idle.vlfanim"};
    const auto bodyDecodes = [](const fs::path& p) { return VLAnimations::AnimationLoader::LoadAnimation(p).has_value(); };
    const auto faceDecodes = [](const fs::path& p) { return VLAnimations::AnimationLoader::LoadFaceAnimation(p).has_value(); };
    std::string error;
    // The two files are handled independently, each tested with its own decoder. One that cannot
    // be provided becomes an empty path, so a missing face recording does not take the body's path
    // with it.
    if (!EnsureWorkingCopy(paths[0], package / "Idle.vlanim", bodyDecodes, &error)) {
        engine::Log::Error("Idle animation: " + error);
        paths[0].clear();
    }
    if (!EnsureWorkingCopy(paths[1], package / "Idle.vlfanim", faceDecodes, &error)) {
        engine::Log::Error("Idle animation: " + error);
        paths[1].clear();
    }
    return paths;
}

bool AvatarController::SetAnimationByID(int64_t id, const std::vector<std::string>* bases,
                                        const std::vector<float>* weights, float scale) {
    engine::Log::Info("AvatarController: playing " + (id == kIdleAnimation ? std::string("idle") : "animation " + std::to_string(id)));
    std::array<fs::path, 2> paths;
    if (id == kIdleAnimation) {
        paths = IdlePaths();
    } else {
        const auto [body, face] = Backend::Object3DLoadingTool::GetAvatarAnimationPath(id);
        paths = {body, face};
    }
    return LoadAnimation(paths, bases, weights, scale);
}

engine::Animation& AvatarController::ReplacePlayer() {
    // Destroyed at once rather than at a later point, so the old player is gone before the new one
    // is added to the same object. avatarBody must be set, which both callers check.
    if (animation) engine::Object::DestroyImmediate(animation.get());
    engine::Animation& player = avatarBody->gameObject().AddComponent<engine::Animation>();
    animation = &player;
    return player;
}

void AvatarController::AddExtras(engine::Animation& player) {
    for (const auto& extra : extraAnims) {
        if (!extra) continue;
        extra->legacy = true;
        player.AddClip(extra.get(), extra->name());
        // Blended in at full weight beside the main clip, which is why both callers do this after
        // Play. The extras are not entered in clips, so DestroyAnimations leaves them alone.
        player.Blend(extra->name(), 1);
    }
}

bool AvatarController::LoadAnimation(const std::array<fs::path, 2>& paths, const std::vector<std::string>* bases,
                                     const std::vector<float>* weights, float scale) {
    // The player goes before the clips it refers to. This happens ahead of every check, so a load
    // that fails still ends the previous animation.
    if (animation) engine::Object::DestroyImmediate(animation.get());
    DestroyAnimations();
    if (!avatarBody || !root || !hips) {
        engine::Log::Error("Avatar animation: the body has no root or hips bone; nothing plays");
        return false;
    }
    engine::Animation& player = ReplacePlayer();

    std::string error;
    auto body = VLAnimations::AnimationLoader::LoadAnimation(paths[0], &error);
    if (!body) {
        engine::Log::Error(error.empty() ? "Avatar animation " + paths[0].filename().string() + " holds no body recording"
                                         : error);
        return false;
    }
    const float scaleX = transform().localScale().x;
    // Measured once and then kept, because a playing animation can move the hips. Dividing by the
    // scale gives an unscaled height: hips at 1.9, root at 0.1 and a scale of 2 give 0.9. A zero
    // scale is passed over to avoid the division.
    if (scaleX != 0 && hipsHeight == 0) hipsHeight = (hips->position().y - root->position().y) / scaleX;

    engine::Ref<engine::AnimationClip> bodyClip = body->GetClip(nullptr, false, false, hipsHeight);
    if (!bodyClip) {
        engine::Log::Error("Avatar animation " + paths[0].filename().string() + " has no bone tracks");
        return false;
    }
    // Listed as soon as it exists, so the next load or the component's end frees it.
    clips.push_back(bodyClip);

    if (faceAnimationLoader) {
        FaceAnimationLoader& face = *faceAnimationLoader;
        if (face.hasSeparateHead && &face.gameObject() != &gameObject()) {
            // Without a face clip this block is skipped and the body still plays; the result
            // reports on the body alone.
            if (auto faceClip = face.LoadAnimation(paths[1], nullptr, bases, weights, scale)) {
                clips.push_back(faceClip);
                if (auto* old = face.gameObject().GetComponent<engine::Animation>()) engine::Object::DestroyImmediate(old);
                auto& facePlayer = face.gameObject().AddComponent<engine::Animation>();
                facePlayer.AddClip(faceClip.get(), "LoadedFaceAnim");
                facePlayer.clip = faceClip;
                faceClip->frameRate = 60;
                facePlayer.Play("LoadedFaceAnim");
                LogPlaying(*faceClip, "LoadedFaceAnim");
            }
        } else {
            // The face loader gets the body clip before that clip is added to the player below.
            // Bases and weights are not forwarded on this branch.
            face.LoadAnimation(paths[1], bodyClip.get(), nullptr, nullptr, scale);
        }
    }

    player.AddClip(bodyClip.get(), "Loaded");
    for (const auto& state : player.states()) state->speed = 1;
    player.clip = bodyClip;
    bodyClip->frameRate = 60;
    player.Play("Loaded");
    LogPlaying(*bodyClip, "Loaded");
    AddExtras(player);
    return true;
}

// The clip stays the caller's: it is not entered in clips, so nothing here destroys it. It plays
// at double speed, so 4 seconds of clip time pass in 2.
void AvatarController::SetAnimation(engine::AnimationClip& clip) {
    if (!avatarBody) return;
    engine::Animation& player = ReplacePlayer();
    player.AddClip(&clip, "Loaded");
    if (auto* state = player.GetState("Loaded")) state->speed = 2;
    player.clip = &clip;
    clip.frameRate = 60;
    player.Play("Loaded");
    AddExtras(player);
}

bool AvatarController::SetAnimation(const fs::path& bodyRecording) {
    // Looked up on first use and remembered. This path leaves the player and the clip list
    // untouched.
    if (!overider) overider = gameObject().GetComponent<AnimarotOverider>();
    if (!overider) {
        engine::Log::Error("AvatarController: no AnimarotOverider on " + gameObject().name());
        return false;
    }
    return overider->OverrideAnimation(bodyRecording);
}

void AvatarController::DestroyAnimations() {
    for (const auto& clip : clips)
        if (clip) engine::Object::DestroyImmediate(clip.get());
    clips.clear();
}

void AvatarController::DestroyAvatar() {
    DestroyAnimations();
    // The avatar's top object is the parent, so destroying it takes this component along. Without
    // a parent only the clips go.
    if (engine::Transform* parent = transform().parent()) engine::Object::Destroy(&parent->gameObject());
}

void AvatarController::ShowAvatar(bool show) {
    if (engine::Transform* parent = transform().parent()) parent->gameObject().SetActive(show);
}

void AvatarController::PlaceAvatar(float x, float y, float z) {
    engine::Transform* parent = transform().parent();
    if (!parent) return;
    parent->SetPosition({x, y, z});
    if (engine::GameObject* camera = engine::GameObject::Find("ARCamera")) {
        engine::Vector3 euler = parent->eulerAngles();
        // Only the yaw follows the camera, so the avatar keeps its tilt: angles of (10, 0, 5) with
        // a camera yaw of 90 become (10, 90, 5). When no camera is found, just the position
        // changes.
        euler.y = camera->transform().eulerAngles().y;
        parent->SetEulerAngles(euler);
    }
}

void AvatarController::OnDestroy() { DestroyAnimations(); }

}  // namespace Velmorant::Avatars
