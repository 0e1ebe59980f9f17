/*
 * Matches track names against the blendshape names of all skinned meshes below one object, then
 * looks up the eyes. The work happens once, in the constructor, and the paths it stores are
 * relative to that object, so later renaming or moving of its children is not noticed.
 */
#include "avatars/animation/face_mapping.h"

#include "avatars/body/bone_tools.h"
#include "engine/core/game_object.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/skinned_mesh_renderer.h"

namespace Velmorant::Avatars {

// The track names must stay lower case: they are searched for in lowered shape names, and a
// capital letter would never match.
const std::vector<std::string> FaceMapping::bsRecordedMouthTypes = {
    "jawopen", "mouthsmileright", "mouthsmileleft", "mouthfunnel", "mouthpucker", "cheeksquintleft", "cheeksquintright"};
const std::vector<std::string> FaceMapping::bsRecordedEyesTypes = {
    "eyeblinkleft", "eyeblinkright", "lookdownleft", "lookdownright", "lookinleft",    "lookinright",    "lookoutleft",
    "lookoutright", "lookupleft",    "lookupright",  "eyesquintleft", "eyesquintright", "eyewideleft", "eyewideright"};
const std::vector<std::string> FaceMapping::bsRecordedBrowTypes = {"browouterupleft", "browouterupright", "browinnerup",
                                                                   "browdownleft", "browdownright"};
const std::vector<std::string> FaceMapping::bsCalculatedMouthTypes = {"mouthlowerdownright", "mouthlowerdownleft",
                                                                      "mouthupperupright", "mouthupperupleft"};

FaceMapping::FaceMapping(engine::GameObject& mapped) {
    engine::Transform& top = mapped.transform();
    const std::vector<engine::SkinnedMeshRenderer*> meshes = BoneTools::SkinnedMeshes(top);

    // Gathers the matches of one track over all meshes. pathes and propertyNames grow together, so
    // the same index in both means one shape on one mesh.
    const auto add = [&](const std::string& name, bool calculated) {
        FaceBlendshapeType entry{name, {}, {}, calculated};
        for (engine::SkinnedMeshRenderer* mesh : meshes) {
            if (!mesh->sharedMesh) continue;
            for (int i = 0; i < mesh->sharedMesh->blendShapeCount(); ++i) {
                const std::string shape = mesh->sharedMesh->GetBlendShapeName(i);
                const std::string lower = BoneTools::Lower(shape);
                // A substring test: "Face.eyeBlinkLeft" matches "eyeblinkleft" whatever its
                // prefix. The stored property name keeps its original case.
                if (lower.find(name) == std::string::npos || lower.find("partial") != std::string::npos) continue;
                entry.pathes.push_back(BoneTools::PathBelow(top, mesh->transform()));
                entry.propertyNames.push_back(shape);
            }
        }
        // A track without a matching shape gets no entry, so positions in map need not line up
        // with the name lists; look entries up by bsType.
        if (!entry.pathes.empty()) map.push_back(std::move(entry));
    };
    for (const auto* names : {&bsRecordedMouthTypes, &bsRecordedEyesTypes, &bsRecordedBrowTypes})
        for (const std::string& name : *names) add(name, false);
    for (const std::string& name : bsCalculatedMouthTypes) add(name, true);

    // Eyes are searched only below the head, so an object of the same name elsewhere is not taken.
    // Without a head both eye paths stay empty.
    engine::Transform* head = BoneTools::FindNamed(top, "Head");
    if (!head) return;
    const char* const eyes[2] = {"LeftEye", "RightEye"};
    for (int i = 0; i < 2; ++i) {
        if (engine::Transform* eye = BoneTools::FindNamed(*head, eyes[i])) {
            eyePathes[i] = BoneTools::PathBelow(top, *eye);
            // This is the rotation at the moment of construction, so the pose the head has then
            // becomes the eyes' initial one.
            eyesInitialRot[i] = eye->localRotation();
        }
    }
}

}  // namespace Velmorant::Avatars
