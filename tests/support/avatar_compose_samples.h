#pragma once
// Content for composing an avatar, as the service and an earlier download leave it: body 9101
// (headless, a "neck_plug", its hands recoloured with the head's skin), head 7001 (six face
// textures, "head.vlhcfg" with skin "E0B49A", eyes "3366FF" and hair 7101, the hair under
// Hair/object), and archives of the body, of animation 8001 and of a head archive without its
// configuration (7002).

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "avatars/formats/head_streams.h"
#include "avatars/head/avatar_head.h"
#include "engine/core/asset.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "support/avatar_body_samples.h"

namespace testing_support::avatar_compose {

inline constexpr int64_t kHeadlessBody = 9101, kHead = 7001, kHeadWithoutConfig = 7002, kHair = 7101;
// The colours are kept without a leading "#", as the configuration stores them; StoreHead adds the
// sign where it parses one.
inline constexpr const char* kSkin = "E0B49A";
inline constexpr const char* kEyes = "3366FF";

inline std::string HeadlessBodyData() {
    // Must agree with the mesh StoreHeadlessBody writes: no head mesh to name, and "Hands" as the
    // material to recolour.
    return R"({"hasHead": false, "headMeshName": "", "recolorBodyParts": ["Hands"], "defaultHeadID": -1})";
}

// The reference hair skeleton (HairRoot, six chains "Bone.C.K") with a dark box on every bone.
// `length` links per side and back strand (the front ones keep 3, clear of the face).
inline std::vector<uint8_t> HairGlb(int length = 3) {
    using avatar_bodies::Box;
    using avatar_bodies::Primitive;
    using gltf_samples::Json;
    gltf_samples::GltfWriter w;
    const engine::Vector3 root{0, 1.69f, 0.01f};
    std::vector<engine::Vector3> at = {root};
    std::vector<std::string> names = {"HairRoot"};
    std::vector<int> parents = {-1};
    constexpr float kPi = 3.14159265f;
    const float azimuths[6] = {-150, -90, -35, 35, 90, 150};
    Primitive hair;
    for (int c = 0; c < 6; ++c) {
        int parent = 0;
        for (int k = 0; k < (std::abs(azimuths[c]) < 90 ? 3 : length); ++k) {
            const float elevation = (70 - 30 * k) * kPi / 180, azimuth = azimuths[c] * kPi / 180;
            const engine::Vector3 p{0.086f * std::cos(elevation) * std::sin(azimuth), 1.69f + 0.113f * std::sin(elevation),
                                    0.01f + 0.103f * std::cos(elevation) * std::cos(azimuth)};
            names.push_back("Bone." + std::to_string(c) + "." + std::to_string(k));
            at.push_back(p);
            parents.push_back(parent);
            parent = static_cast<int>(at.size()) - 1;
            hair.Add({names.back(), p - engine::Vector3{0.032f, 0.02f, 0.032f}, p + engine::Vector3{0.032f, 0.02f, 0.032f}}, parent);
        }
    }
    w.Push("materials", {{"name", "Hair"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1.0, 1.0, 1.0, 1.0}}, {"metallicFactor", 0.0}}}});
    Json primitive = {{"attributes",
                       {{"POSITION", w.AddFloats(hair.positions, "VEC3", 3, true)},
                        {"NORMAL", w.AddFloats(hair.normals, "VEC3", 3)},
                        {"JOINTS_0", w.AddUnsignedBytes(hair.joints, "VEC4", 4)},
                        {"WEIGHTS_0", w.AddFloats(hair.weights, "VEC4", 4)}}},
                      {"indices", w.AddIndices(hair.indices)},
                      {"material", 0}};
    w.Push("meshes", {{"name", "HairMesh"}, {"primitives", Json::array({primitive})}});
    std::vector<float> ibms;
    std::vector<int> joints;
    for (size_t i = 0; i < at.size(); ++i) {
        const engine::Matrix4x4 m = engine::Matrix4x4::TRS(at[i], engine::Quaternion::identity, {1, 1, 1}).inverse();
        ibms.insert(ibms.end(), m.m, m.m + 16);
        joints.push_back(static_cast<int>(i));
    }
    const int inverseBind = w.AddFloats(ibms, "MAT4", 16, false, 0);
    for (size_t i = 0; i < at.size(); ++i) {
        const engine::Vector3 t = parents[i] < 0 ? at[i] : at[i] - at[static_cast<size_t>(parents[i])];
        Json node = {{"name", names[i]}, {"translation", {t.x, t.y, t.z}}};
        std::vector<int> children;
        for (size_t c = 0; c < at.size(); ++c)
            if (parents[c] == static_cast<int>(i)) children.push_back(static_cast<int>(c));
        if (!children.empty()) node["children"] = children;
        w.Push("nodes", std::move(node));
    }
    const int meshNode = w.Push("nodes", {{"name", "HairMesh"}, {"mesh", 0}, {"skin", 0}});
    w.Push("skins", {{"joints", joints}, {"inverseBindMatrices", inverseBind}, {"skeleton", 0}});
    w.doc["scene"] = 0;
    w.Push("scenes", {{"nodes", {0, meshNode}}});
    return w.Glb();
}

inline std::vector<uint8_t> PlainPng(engine::Color color) {
    // The texture exists just long enough to be encoded: the PNG bytes are taken first, then the
    // texture is destroyed, and `pixels` must not be used after that.
    engine::Texture2D& pixels = engine::AssetStore::Create<engine::Texture2D>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) pixels.SetPixel(x, y, color);
    pixels.Apply();
    auto png = engine::EncodeToPNG(pixels);
    engine::Object::DestroyImmediate(&pixels);
    return png;
}

// Avatars/Heads/7001 under `persistent`: the six textures (skin diffuse, flat normal, no metal,
// a little specular, no glow, no occlusion), the configuration and the hair.
inline bool StoreHead(const std::filesystem::path& persistent, std::string* error) {
    namespace fs = std::filesystem;
    const fs::path head = persistent / "Avatars" / "Heads" / std::to_string(kHead);
    const fs::path object = head / "object", hair = head / "Hair" / "object";
    if (!engine::files::CreateFolders(object, error) || !engine::files::CreateFolders(hair, error)) return false;
    // Entry i is the colour of kTextureFiles[i], so the two lists must keep the same order. The
    // second colour, (0.5, 0.5, 1), encodes a normal pointing straight out of the surface.
    const engine::Color colours[6] = {*engine::Color::FromHex(std::string("#") + kSkin), {0.5f, 0.5f, 1, 1}, {0, 0, 0, 1},
                                      {0.3f, 0.3f, 0.3f, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}};
    for (size_t i = 0; i < 6; ++i)
        if (!engine::files::WriteFileAtomic(object / Velmorant::Avatars::AvatarHead::kTextureFiles[i], PlainPng(colours[i]), error))
            return false;
    Velmorant::Avatars::AvatarHeadConfig config;
    config.skinColor = kSkin;
    config.eyesColor = kEyes;
    // The path of the hair file holds the head's ID and not the hair's, so on disk the hair's ID
    // is found in the configuration alone.
    config.hairID = kHair;
    config.hairColor = "4A2E1E";
    return config.SaveConfig(object / "head.vlhcfg", error) && engine::files::WriteFileAtomic(hair / "hair.glb", HairGlb(), error);
}

// Avatars/Bodies/9101 under `persistent` as its download leaves it.
inline bool StoreHeadlessBody(const std::filesystem::path& persistent, std::string* error) {
    const auto folder = persistent / "Avatars" / "Bodies" / std::to_string(kHeadlessBody) / "object";
    const std::string data = HeadlessBodyData();
    // The chain of && keeps the order: the folder must exist before the files go in, and a failed
    // step skips the rest. BodyGlb is asked for the straight skeleton without a head.
    return engine::files::CreateFolders(folder, error) &&
           engine::files::WriteFileAtomic(folder / "body.glb", avatar_bodies::BodyGlb(false, true), error) &&
           engine::files::WriteFileAtomic(folder / "BodyData.json", std::vector<uint8_t>(data.begin(), data.end()), error);
}

}  // namespace testing_support::avatar_compose
