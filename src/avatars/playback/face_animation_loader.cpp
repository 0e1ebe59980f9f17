/*
 * Turns a stored face recording into curves on the blendshape mapping that Awake builds from this
 * object, so Awake must have run before LoadAnimation reads map.
 */
#include "avatars/playback/face_animation_loader.h"

#include "avatars/animation/animation_loader.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/log.h"

namespace Velmorant::Avatars {

void FaceAnimationLoader::Awake() { map = FaceMapping(gameObject()); }

engine::Ref<engine::AnimationClip> FaceAnimationLoader::LoadAnimation(const std::filesystem::path& path,
                                                                      engine::AnimationClip* appendTo,
                                                                      const std::vector<std::string>* bases,
                                                                      const std::vector<float>* weights, float scale) {
    std::string error;
    auto face = VLAnimations::AnimationLoader::LoadFaceAnimation(path, &error);
    if (!face) {
        // The reader can fail without giving a text; the message then names the file, so the log
        // line is not blank.
        engine::Log::Error(error.empty() ? "Face animation " + path.filename().string() + " holds no face recording"
                                         : error);
        return {};
    }
    // An empty result above leaves appendTo untouched, since curves are added here and nowhere
    // earlier.
    return face->GetClip(map, appendTo, bases, weights, scale);
}

}  // namespace Velmorant::Avatars
