#pragma once
// "BodyData.json" beside a stored body model: how the body is composed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/json_fields.h"

namespace Velmorant::Avatars {

struct BodyOptions {
    bool hasHead = false;                 // the model carries its own head mesh
    float removeShoulderValue = 1;        // 0..1
    float smallNeckValue = 0;             // 0..1
    std::vector<std::string> recolorBodyParts = {"Hands"};
    std::optional<std::string> headMeshName;  // lower case, contained in the head mesh object's name
    int32_t defaultHeadID = -1;
    ENGINE_FIELDS(BodyOptions, hasHead, removeShoulderValue, smallNeckValue, recolorBodyParts, headMeshName,
                  defaultHeadID)

    // The file's options; none with `error` set when it is missing or unreadable.
    static std::optional<BodyOptions> Load(const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace Velmorant::Avatars
