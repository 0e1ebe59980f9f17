#pragma once
// The stored head's configuration ("head.vlhcfg", root AvatarHeadConfig) and the accessory bone
// map (".abmap", root AccBoneMapping), as records and to and from stream value trees.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/nrbf/nrbf_schema.h"

namespace Velmorant::Avatars {

struct AvatarHeadConfig {
    int32_t version = 1;
    int32_t meshVersion = 54;
    std::optional<std::vector<float>> faceBlendshapeValues;  // 0..100, by blendshape index
    std::optional<std::vector<float>> mouthBlendshapeValues;
    std::optional<std::vector<float>> lEyeBlendshapeValues;
    std::optional<std::vector<float>> rEyeBlendshapeValues;
    std::optional<std::vector<float>> eyelashesBlendshapeValues;
    std::optional<std::vector<int64_t>> morphUsed;
    std::optional<std::vector<float>> morphValues;
    int64_t hairID = -1;
    int64_t accesoriesID = -1;
    std::string skinColor = "#0000ff";
    std::string hairColor = "#000000";
    std::string eyesColor = "#000000";
    std::optional<std::vector<std::optional<std::string>>> morphBases;

    // At most this many face weights are applied; the rest are ignored.
    static constexpr size_t kMaxFaceValues = 4096;

    // The configuration of the file; none with `error` empty when the stream's root is another
    // known class, with `error` set when the file is missing or not a valid stream.
    static std::optional<AvatarHeadConfig> LoadConfig(const std::filesystem::path& path, std::string* error = nullptr);
    // Writes atomically, replacing a file there.
    bool SaveConfig(const std::filesystem::path& path, std::string* error = nullptr) const;
    // `morphBases` when set; else, with `morphUsed`, each morph's base name (none where its folder
    // has none), kept in `morphBases`; else none.
    const std::optional<std::vector<std::optional<std::string>>>& GetMorphBases();
    const std::optional<std::vector<float>>& GetMorphValues() const { return morphValues; }
};

struct MapEntity {
    int32_t vertex = 0;  // face mesh vertex
    std::string bone;    // exact accessory bone name
};

struct AccBoneMapping {
    std::vector<MapEntity> mapping;  // null entries of the stream are left out
};

std::shared_ptr<const engine::nrbf::Object> ToStream(const AvatarHeadConfig& config);
std::shared_ptr<const engine::nrbf::Object> ToStream(const AccBoneMapping& map);
AvatarHeadConfig HeadConfigFromStream(const engine::nrbf::Object& root);
AccBoneMapping BoneMappingFromStream(const engine::nrbf::Object& root);

}  // namespace Velmorant::Avatars
