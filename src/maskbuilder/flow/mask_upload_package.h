#pragma once
// The files a mask upload hands over: the working folder packed into "<GUID>.zip" in the temporary
// cache folder, and a copy of its "preview.png" as "<same GUID>.png" beside it, so a later save
// that replaces the working folder cannot change what the upload reads. On failure neither file
// is left behind.

#include <filesystem>
#include <optional>
#include <string>

namespace MaskBuilder {

struct MaskUploadFiles {
    std::filesystem::path archive;
    std::filesystem::path preview;
};

std::optional<MaskUploadFiles> PackMaskForUpload(const std::filesystem::path& folder, std::string* error);

}  // namespace MaskBuilder
