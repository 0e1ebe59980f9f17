#pragma once
// Packs each sub-folder of `avatarsFolder` into an archive beside it (a new GUID, no extension)
// and uploads it with its preview (`previewsFolder`/<folder name without extension>/preview.png)
// as a public avatar component of `uploadType`, one folder after the other. The first error ends
// the batch there; the archives stay in `avatarsFolder`.

#include <filesystem>
#include <string>
#include <vector>

#include "backend/records/content_records.h"
#include "tools/authoring/authoring_tool.h"

class AvatarBulkUpload : public tools::AuthoringTool {
public:
    std::filesystem::path avatarsFolder;
    std::filesystem::path previewsFolder;
    Backend::AvatarData::AvatarComponent uploadType = Backend::AvatarData::AvatarComponent::head;
    // The bearer token; empty: the signed-in user's (`StickerLoadingData::AuthToken`).
    std::string token;

    bool processing = false;
    // The titles uploaded so far, in order.
    const std::vector<std::string>& uploaded() const { return uploaded_; }

    void Start() override;
    std::string typeName() const override { return "AvatarBulkUpload"; }

private:
    engine::Routine UploadAll();

    std::vector<std::string> uploaded_;
};
