#pragma once
// On the object that carries the face meshes: the mapping of recorded face tracks to its
// blendshapes (made once, when the component is added) and the face clips built on it.

#include <filesystem>
#include <string>
#include <vector>

#include "avatars/animation/face_mapping.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class AnimationClip;
}

namespace Velmorant::Avatars {

class FaceAnimationLoader : public engine::Component {
public:
    FaceMapping map;
    bool hasSeparateHead = true;  // the face is played by a player of its own

    void Awake() override;

    // The face recording at `path` as curves on `map` (into `appendTo` when given, which is then
    // returned, looping); none, logged, when the file does not read.
    engine::Ref<engine::AnimationClip> LoadAnimation(const std::filesystem::path& path, engine::AnimationClip* appendTo,
                                                     const std::vector<std::string>* correctiveBases,
                                                     const std::vector<float>* correctiveWeights, float blendshapeScale);

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<FaceAnimationLoader>(); }
    std::string typeName() const override { return "FaceAnimationLoader"; }
};

}  // namespace Velmorant::Avatars
