#pragma once
// The head files shipped in the streaming assets' HeadModelOffsets, made by the authoring steps on
// the reference head: the recorded face shapes ("animationBSv2.vlbs"), the alien morph's
// correctives ("morph_alien.vlbs") and the hair bone map of the reference hair skeleton
// ("AccBoneMappingv1.abmap").

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "avatars/head/blendshape_tools.h"
#include "avatars/head/head_model.h"
#include "avatars/head/tool_bone_map_generator.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "support/temp_folder.h"

namespace testing_support {

// Six chains of three bones ("Bone.C.K", C the chain, K from the crown down) over the reference
// skull's top, sides and back, under "HairRoot"; the caller destroys it.
inline engine::GameObject& ReferenceHairSkeleton() {
    engine::GameObject& hair = engine::GameObject::Create("Hair");
    engine::Transform& root = engine::GameObject::Create("HairRoot", &hair.transform()).transform();
    root.SetPosition({0, 1.69f, 0.01f});
    constexpr float kPi = 3.14159265f;
    const float azimuths[6] = {-150, -90, -35, 35, 90, 150};
    for (int c = 0; c < 6; ++c) {
        engine::Transform* parent = &root;
        for (int k = 0; k < 3; ++k) {
            const float elevation = (70 - 30 * k) * kPi / 180, azimuth = azimuths[c] * kPi / 180;
            const engine::Vector3 at{0.086f * std::cos(elevation) * std::sin(azimuth), 1.69f + 0.113f * std::sin(elevation),
                                     0.01f + 0.103f * std::cos(elevation) * std::cos(azimuth)};
            auto& bone = engine::GameObject::Create("Bone." + std::to_string(c) + "." + std::to_string(k), parent);
            bone.transform().SetPosition(at);
            parent = &bone.transform();
        }
    }
    return hair;
}

// File name under the streaming assets -> bytes.
inline std::map<std::string, std::vector<uint8_t>> HeadStreamingAssets() {
    using namespace Velmorant::Avatars;
    const std::filesystem::path out = MakeTempFolder("head-assets");
    std::map<std::string, std::vector<uint8_t>> files;
    engine::GameObject& recorded = BuildHeadModel("RecordedFace", HeadModelShapes::recorded);
    BlendshapeTools::ExportBSs(recorded.transform(), BlendshapeTools::BSType::animation, "animationBSv2", out);
    engine::GameObject& correctives = BuildHeadModel("CorrectiveFace", HeadModelShapes::correctives);
    BlendshapeTools::ExportBSs(correctives.transform(), BlendshapeTools::BSType::morph, "", out);
    engine::GameObject& hair = ReferenceHairSkeleton();
    auto& tool = recorded.AddComponent<TOOL_BoneMapGenerator>();
    tool.smr = recorded.transform().Find("BaseFace")->gameObject().GetComponent<engine::SkinnedMeshRenderer>();
    tool.rootBone = hair.transform().Find("HairRoot");
    tool.outputFolder = out;
    tool.WriteMap();
    for (const char* name : {"animationBSv2.vlbs", "morph_alien.vlbs", "AccBoneMappingv1.abmap"})
        if (auto bytes = engine::files::ReadFile(out / name)) files[std::string("HeadModelOffsets/") + name] = *bytes;
    for (engine::GameObject* object : {&recorded, &correctives, &hair}) engine::Object::DestroyImmediate(object);
    return files;
}

}  // namespace testing_support
