#pragma once
// Writes the mask builder's stamp list, "Resources/Masks/Stamps/stamps.json" under the data
// folder, from the stamp pictures in "Resources/Masks/Stamps/Stamps" and their previews in
// "Resources/Masks/Stamps/Previews" (".png" files only, not in subfolders, in name order).

#include <filesystem>
#include <vector>

#include "maskbuilder/stamps/stamps_data.h"
#include "tools/authoring/authoring_tool.h"

class TOOL_StampListGenerator : public tools::AuthoringTool {
public:
    // Empty: the application's data folder.
    std::filesystem::path dataFolder;
    MasksBuilder::StampsData sd;

    void Start() override { Generate(); }
    void Generate();

    // The preview of stamp `name`: the last of `previews` whose file name contains it; empty when none.
    static std::string PreviewFor(const std::string& name, const std::vector<std::filesystem::path>& previews);

    std::string typeName() const override { return "TOOL_StampListGenerator"; }
};
