#pragma once
// Where the mask builder's stamps live locally (P/MaskBuilder/Stamps/{Stamps,Previews}/<name>.png)
// and the download of the mask-maker content archive, which replaces P/MaskBuilder only once the
// whole archive is unpacked. The archive goes to the temporary cache under a fresh GUID and is
// removed whatever the outcome.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/routine.h"
#include "engine/gfx/texture2d.h"
#include "ui/core/singleton.h"

namespace Backend {

class MaskBuilderRequests : public UniUtils::Singleton<MaskBuilderRequests> {
public:
    using path = std::filesystem::path;

    // The absolute URL of the mask-maker content archive (a setting).
    std::string maskMakerContentUrl;

    // P/MaskBuilder, created when missing; empty when the data folders are not configured.
    static path GetMaskBuilderDirectory();
    // The lookups create nothing; nothing when the folder or file is missing.
    static std::optional<path> GetStampsDirectory();
    static std::optional<path> GetStampsPreviewsDirectory();
    static std::optional<path> GetStampsTexturesDirectory();
    static std::optional<path> GetStampTexturePath(const std::string& name);
    static std::optional<path> GetStampPreviewPath(const std::string& name);
    // The built-in stamp pictures "Masks/Stamps/Stamps/<name>" and "Masks/Stamps/Previews/<name>":
    // a new texture (the caller owns it), or none with a warning.
    static engine::Texture2D* GetStampTexture(const std::string& name);
    static engine::Texture2D* GetStampPreview(const std::string& name);

    // Set it to stop waiting; the request itself runs on.
    struct Cancellation {
        bool requested = false;
    };
    // onDone gets true when the content was downloaded and unpacked.
    void DownladMaskMakerContent(std::shared_ptr<Cancellation> cancellation, std::function<void(bool)> onDone);

private:
    static engine::Routine Download(std::string url, std::shared_ptr<Cancellation> cancellation,
                                    std::function<void(bool)> onDone);
};

}  // namespace Backend
