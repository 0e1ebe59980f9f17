/*
 * Builds a minimal head template in the scene and writes matching head files to disk.
 * MakeHeadTemplate lays out the bones, hangs three one-triangle skinned meshes on them through
 * HeadPart and adds the face builder that works on them. StoreHeadFolder and ShipAnimationOffsets
 * write to folders chosen by the caller and need no template. The offsets do depend on the
 * template's face having three vertices, so the two must change together.
 */
#pragma once
// A small stand-alone head template and stored heads as the head builder leaves them
// (Avatars/Heads/ID/object: six PNGs and "head.vlhcfg"), generated here.

#include <filesystem>
#include <string>
#include <vector>

#include "avatars/formats/blendshape_offsets.h"
#include "avatars/formats/head_streams.h"
#include "avatars/head/avatar_face_builder_controller.h"
#include "avatars/head/avatar_head.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gfx/texture2d.h"

namespace testing_support::avatar_heads {

using engine::Transform;
using engine::Vector3;

// Makes a child object with a one-triangle mesh bound wholly to `bone`. At least three vertices
// are needed, as the triangle uses 0, 1 and 2. The bone must already be in its final place,
// because the bind pose is computed here.
inline engine::SkinnedMeshRenderer& HeadPart(engine::GameObject& parent, const std::string& name,
                                             std::vector<Vector3> vertices, Transform& bone) {
    engine::GameObject& go = engine::GameObject::Create(name, &parent.transform());
    engine::Mesh& mesh = engine::AssetStore::Create<engine::Mesh>(name);
    // The count is read before the vertices are moved into the mesh, after which the vector can't
    // be relied on for its size.
    const size_t n = vertices.size();
    mesh.SetVertices(std::move(vertices));
    mesh.SetTriangles({0, 1, 2});
    engine::BoneWeight w;
    w.weight0 = 1;
    mesh.SetBoneWeights(std::vector<engine::BoneWeight>(n, w));
    // Takes a vertex from mesh space to world space and then into the bone's space. With the
    // object at the origin and the head bone at 1.6 m, a vertex at y = 1.6 lies at 0 in the bone's
    // space, so the mesh stays where it was modelled until the bone moves.
    mesh.SetBindposes({bone.worldToLocalMatrix() * go.transform().localToWorldMatrix()});
    auto& renderer = go.AddComponent<engine::SkinnedMeshRenderer>();
    renderer.sharedMesh = &mesh;
    renderer.bones = {&bone};
    renderer.SetSharedMaterial(&engine::AssetStore::Create<engine::Material>("Unlit/Color"));
    return renderer;
}

// Bones Root/Spine3/Neck/Head/{LeftEye,RightEye} (the head bone at 1.6 m); meshes "BaseFace"
// (shapes morph_alien, neck_small, shape_neck_no_neck), "L_low_eye" and "R_low_eye" on their eye
// bones; a face builder over it.
inline engine::GameObject& MakeHeadTemplate(const std::string& name = "HeadTemplate") {
    engine::GameObject& object = engine::GameObject::Create(name);
    Transform& root = engine::GameObject::Create("Root", &object.transform()).transform();
    Transform& spine = engine::GameObject::Create("Spine3", &root).transform();
    // Local heights add up along the chain, 1.4 + 0.1 + 0.1 = 1.6 m, and must be set before the
    // HeadPart calls below. The eye bones get no offset of their own.
    spine.SetLocalPosition({0, 1.4f, 0});
    Transform& neck = engine::GameObject::Create("Neck", &spine).transform();
    neck.SetLocalPosition({0, 0.1f, 0});
    Transform& head = engine::GameObject::Create("Head", &neck).transform();
    head.SetLocalPosition({0, 0.1f, 0});
    Transform& leftEye = engine::GameObject::Create("LeftEye", &head).transform();
    Transform& rightEye = engine::GameObject::Create("RightEye", &head).transform();
    engine::SkinnedMeshRenderer& face = HeadPart(object, "BaseFace", {{0, 1.6f, 0}, {0.1f, 1.6f, 0}, {0, 1.7f, 0}}, head);
    engine::Mesh& mesh = *face.sharedMesh;
    // One delta per vertex. Each shape moves a different vertex along a different axis by one
    // unit, so the resulting mesh shows which shapes were applied: morph_alien at full weight
    // takes vertex 1 from x = 0.1 to 1.1.
    mesh.AddBlendShapeFrame("morph_alien", 100, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}});
    mesh.AddBlendShapeFrame("neck_small", 100, {{0, 1, 0}, {0, 0, 0}, {0, 0, 0}});
    mesh.AddBlendShapeFrame("shape_neck_no_neck", 100, {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}});
    HeadPart(object, "L_low_eye", {{0.02f, 1.65f, 0.05f}, {0.04f, 1.65f, 0.05f}, {0.03f, 1.68f, 0.05f}}, leftEye);
    HeadPart(object, "R_low_eye", {{-0.02f, 1.65f, 0.05f}, {-0.04f, 1.65f, 0.05f}, {-0.03f, 1.68f, 0.05f}}, rightEye);
    auto& builder = object.AddComponent<Velmorant::Avatars::AvatarFaceBuilderController>();
    builder.face = &object.transform();
    builder.headBone = &head;
    builder.simplifiedFaceMaterial = &engine::AssetStore::Create<engine::Material>("Unlit/Texture");
    return object;
}

// Writes the six face textures (`side` x 2 pixels) and the configuration into `folder`.
inline bool StoreHeadFolder(const std::filesystem::path& folder, const Velmorant::Avatars::AvatarHeadConfig& config,
                            int side = 4, std::string* error = nullptr) {
    if (!engine::files::CreateFolders(folder, error)) return false;
    // Nothing is drawn into the texture, so just its size, `side` by 2, is chosen here. It is
    // encoded once and the same bytes go into all six files.
    engine::Texture2D& pixels = engine::AssetStore::Create<engine::Texture2D>(side, 2);
    const auto png = engine::EncodeToPNG(pixels);
    engine::Object::DestroyImmediate(&pixels);
    for (const char* file : Velmorant::Avatars::AvatarHead::kTextureFiles)
        if (!engine::files::WriteFileAtomic(folder / file, png, error)) return false;
    // The configuration is written after the textures, so if one of them fails no new
    // configuration is saved.
    return config.SaveConfig(folder / "head.vlhcfg", error);
}

// "animationBSv2.vlbs" in the streaming assets: a jawOpen for the three-vertex face.
inline bool ShipAnimationOffsets(const std::filesystem::path& streaming, std::string* error = nullptr) {
    Velmorant::Avatars::AnimationBlendshapes offsets;
    // One offset for each vertex of "BaseFace", moving it down by 1 cm; the count of 3 must match
    // that mesh.
    offsets.faceBS().push_back({"jawOpen", std::vector<Vector3>(3, {0, -0.01f, 0}), {}});
    const auto folder = streaming / "HeadModelOffsets";
    return engine::files::CreateFolders(folder, error) &&
           engine::files::WriteFileAtomic(folder / "animationBSv2.vlbs", offsets.Serialize(), error);
}

}  // namespace testing_support::avatar_heads
