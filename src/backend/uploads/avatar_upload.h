#pragma once
// Uploads an avatar component: the preview through its storage form, the archive link
// ("api/avatar_attachments") and its PUT, the "Avatars" album, and the avatar record
// ("api/avatar"). A public upload publishes the album without waiting; a head upload copies the
// head builder's working folder "CurrentFace" at once, sends its preview from that copy and files
// the copy in the local store under the new id, so a save made meanwhile cannot reach this head.
//
// Each upload owns its parameters, so an earlier chain can never act on a later one's ids; a chain
// ends at its first error.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/records/album_records.h"
#include "backend/records/content_records.h"
#include "backend/uploads/object_uploader.h"
#include "engine/core/routine.h"
#include "ui/core/singleton.h"

namespace Backend::Avatars {

struct AvatarUploadData {
    std::string title;
    std::vector<std::string> tags;
    int32_t price = 0;
    bool forSale = false;  // not read: "avatar[for_sale]" follows the price
    bool allow_publish = false;
    std::string previewPath;
    std::string avatarZipPath;
    bool isPublic = false;
    AvatarData::AvatarComponent cType = AvatarData::AvatarComponent::head;
};

// The state of one avatar upload.
struct AvatarUploadParams {
    std::string attachmentUploadURL;
    std::string attachmentID;
    Object3d::Uploads::UploadMediaLink avatarAttachmentUploadUrl;
    std::string avatarAttachmentID;
    Backend::Album album;
    bool error = false;
    std::string errorMessage;
    std::string errorResponce;
    void Error(std::string m, std::string rm) {
        error = true;
        errorMessage = std::move(m);
        errorResponce = std::move(rm);
    }
};

class AvatarUpload : public UniUtils::Singleton<AvatarUpload> {
public:
    using SuccessCallback = Object3d::ObjectUploader::SuccessCallback;
    using ProgressCallback = Object3d::ObjectUploader::ProgressCallback;
    using ErrorCallback = Object3d::ObjectUploader::ErrorCallback;

    static constexpr const char* kUndeserializable = "Unable to deserialize answer";
    static constexpr const char* kCurrentFaceFolder = "CurrentFace";

    void Awake() override;

    void UploadAvatar(const AvatarUploadData& data, const std::string& token, SuccessCallback onSuccess,
                      ProgressCallback onProgress, ErrorCallback onError);

    // The component name sent as "avatar[component_type]".
    static std::string ComponentName(AvatarData::AvatarComponent component);

    static engine::Routine GetAvatarAttachmentURL(std::string token, std::shared_ptr<AvatarUploadParams> params,
                                                  ErrorCallback onError);
    static engine::Routine PostAvatar(std::string token, std::shared_ptr<AvatarUploadParams> params,
                                      AvatarUploadData data, std::function<void(const AvatarData&)> onPosted,
                                      ErrorCallback onError);
    // Copies the head folder taken at the upload's start into the store's head folder of the id;
    // false (logged) when it cannot. No folder (none was there to take) copies nothing.
    static bool CopyHead(const std::string& head, const AvatarData& avatar);

private:
    static engine::Routine UploadAvatarProcess(AvatarUploadData data, std::string token, SuccessCallback onSuccess,
                                               ProgressCallback onProgress, ErrorCallback onError,
                                               std::shared_ptr<::Backend::Uploads::UploadSnapshot> snapshot,
                                               std::string head, std::string startError);
};

}  // namespace Backend::Avatars
