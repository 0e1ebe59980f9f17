#pragma once
// The avatar files shipped in the streaming assets, made here: the orientation table from the
// reference skeleton (every joint of the table, world rotations straight), and the idle pair (a
// slow breath of the hips and spine, one blink).

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "avatars/body/joint_table.h"
#include "avatars/body/orientation_map_generator.h"
#include "avatars/formats/animation_records.h"
#include "avatars/formats/animation_streams.h"
#include "avatars/formats/avatar_streams.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/data/nrbf/nrbf_writer.h"
#include "support/head_asset_samples.h"

namespace testing_support {

// Root > Hips > every other joint of the table, 1 cm apart, all unrotated. The
// caller destroys the returned root object.
inline engine::GameObject& ReferenceSkeleton() {
    engine::GameObject& root = engine::GameObject::Create(std::string(Velmorant::Avatars::JointIndices::NameOf(0)));
    engine::Transform* parent = &root.transform();
    for (int number = 1; number < Velmorant::Avatars::JointIndices::kCount; ++number) {
        const std::string_view name = Velmorant::Avatars::JointIndices::NameOf(number);
        if (name.empty()) continue;
        engine::GameObject& joint = engine::GameObject::Create(std::string(name), parent);
        joint.transform().SetLocalPosition({0, 0.01f, 0});
        if (number <= 1) parent = &joint.transform();
    }
    return root;
}

inline std::vector<uint8_t> StreamBytes(const engine::nrbf::Object& root) {
    return engine::nrbf::NrbfWriter(Velmorant::Avatars::AvatarStreamSchema(), Velmorant::Avatars::kStreamLibrary)
        .Write(root)
        .bytes;
}

inline std::vector<uint8_t> ReferenceTableBytes() {
    engine::GameObject& reference = ReferenceSkeleton();
    auto& tool = reference.AddComponent<Velmorant::Avatars::TOOL_GLTFOrientationMapGenerator>();
    tool.originalRoot = &reference.transform();
    const Velmorant::Avatars::BonesOrientation table = tool.GenerateOrientationData(reference.transform());
    engine::Object::DestroyImmediate(&reference);
    return StreamBytes(*table.ToStream());
}

// Two seconds at 30 samples a second.
inline VLAnimations::VLAnimation IdleBody() {
    VLAnimations::VLAnimation body;
    VLAnimations::VLAnimationBone hips{"body/Root/Hips", {}, {}, {}};
    VLAnimations::VLAnimationBone spine{"body/Root/Hips/Spine1", {}, {}, {}};
    VLAnimations::VLAnimationBone root{"", {}, {}, {}};
    for (int i = 0; i <= 60; ++i) {
        const float t = i / 30.0f;
        const float breath = std::sin(t * 3.1415927f);
        hips.tranlations.emplace_back(0, 0.009f + 0.0001f * breath, 0, true, t);
        hips.rotations.emplace_back(0, 0, 0, 1, true, t);
        const float half = 0.5f * 2 * 3.1415927f / 180 * breath;  // up to 2 degrees about x
        spine.rotations.emplace_back(std::sin(half), 0, 0, std::cos(half), true, t);
        root.tranlations.emplace_back(0, 0, 0, true, t);
    }
    body.bones->push_back(hips);
    body.bones->push_back(spine);
    body.root = root;
    return body;
}

inline VLAnimations::VLFaceAnimation IdleFace() {
    VLAnimations::VLFaceAnimation face;
    face.mBlendshapes.push_back({"jawopen", {{0, 0}, {0, 2}}});
    for (const char* eye : {"eyeblinkleft", "eyeblinkright"})
        face.eBlendshapes.push_back({eye, {{0, 0}, {0, 0.9f}, {100, 1}, {0, 1.1f}, {0, 2}}});
    for (int e = 0; e < 2; ++e)
        face.eyeBones.push_back({"", {}, {{0, 0, 0, 1, true, 0}, {0, 0, 0, 1, true, 2}}, {}});
    return face;
}

// File name under the streaming assets -> bytes.
inline std::map<std::string, std::vector<uint8_t>> AvatarStreamingAssets() {
    std::map<std::string, std::vector<uint8_t>> files = HeadStreamingAssets();
    files["gltfFix.vlbo"] = ReferenceTableBytes();
    files["Avatars/Animation/Idle.vlanim"] = StreamBytes(*Velmorant::Avatars::ToStream(IdleBody()));
    files["Avatars/Animation/Idle.vlfanim"] = StreamBytes(*Velmorant::Avatars::ToStream(IdleFace()));
    return files;
}

}  // namespace testing_support
