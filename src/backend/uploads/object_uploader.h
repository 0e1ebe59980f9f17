#pragma once
// The upload chains against the web service and the signed storage.
//
// Model chain (masks and 3D stickers): the preview through its storage form, the archive link
// ("api/media_3d_attachments") and the archive PUT, the upload album (found or created), the media
// record ("api/media"), the album published when a public upload needs it, and the archive unpacked
// into the local content store under the new id. Image chain (a photo, GIF or video into a chosen
// album): the storage form ("api/attachments", URL-encoded), the storage post and the image record
// ("api/images"). Each chain keeps its own state, reports one error at the first failure and starts
// nothing after it; nothing already created on the service is removed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/records/album_records.h"
#include "backend/uploads/upload_links.h"
#include "backend/uploads/upload_records.h"
#include "engine/core/routine.h"
#include "ui/core/singleton.h"

namespace Backend::Uploads {
class UploadSnapshot;
}

namespace Backend::Object3d {

class ObjectUploader : public UniUtils::Singleton<ObjectUploader> {
public:
    using UploadingProgress = Uploads::UploadingProgress;
    using AttachmentData = Uploads::AttachmentData;
    using UploadAttachmentLink = Uploads::UploadAttachmentLink;
    using UploadMediaLink = Uploads::UploadMediaLink;
    using Fields = Uploads::Fields;
    using SuccessCallback = std::function<void(const UploadObjectSuccessResponse&)>;
    using ProgressCallback = std::function<void(const UploadingProgress&)>;
    using ErrorCallback = std::function<void(const std::string&)>;
    using IdCallback = std::function<void(const std::string&)>;

    static constexpr const char* kUnusableId = "The service's answer holds no usable item id";

    // Marks its object to survive scene loads.
    void Awake() override;

    // The chains send the files as they are when they are called (see UploadSnapshot).
    // The model chain with the global token.
    void UploadModel(const Media3dUploadData& data, SuccessCallback onSuccess, ProgressCallback onProgress,
                     ErrorCallback onError, bool isPublic);
    void UploadWithToken(const std::string& token, const Media3dUploadData& data, SuccessCallback onSuccess,
                         ProgressCallback onProgress, ErrorCallback onError, bool isPublic);
    // The archive link and the PUT; success gets the archive's upload id.
    void UploadObject(const std::string& token, const std::string& pathToFile, IdCallback onSuccess,
                      ProgressCallback onProgress, ErrorCallback onError);
    // The image chain with the global token; progress only when asked for.
    void UploadImage(const std::string& path, int32_t width, int32_t height, std::vector<std::string> tags,
                     const std::string& title, int32_t price, bool allowPublish, int64_t albumid,
                     SuccessCallback onSucess, ErrorCallback onError, ProgressCallback onProgress = nullptr);

    // The request routines of the chains.
    static engine::Routine GetMediaUploadLink(std::string accessToken, std::function<void(const UploadMediaLink&)> onLoaded,
                                              ProgressCallback onProgress, ErrorCallback onError);
    static engine::Routine PostMedia(std::string accessToken, std::string attachmentId, std::string objectId,
                                     Media3dUploadData uploadData, Backend::Album album, SuccessCallback onUploaded,
                                     ProgressCallback onProgress, ErrorCallback onError);
    static engine::Routine GetMediaUploadLinkImage(std::string accessToken, std::string contentType, int32_t width,
                                                   int32_t height, std::function<void(const UploadAttachmentLink&)> onLoaded,
                                                   ProgressCallback onProgress, ErrorCallback onError);
    static engine::Routine PostImage(std::string accessToken, std::string attachmentId, std::string title, int32_t price,
                                     int64_t albumID, std::vector<std::string> tags, bool allowPublish,
                                     SuccessCallback onUploaded, ProgressCallback onProgress, ErrorCallback onError);

    // The image chain's content type by the lower-case extension: "image/gif", "video/mp4",
    // "image/png" for png, jpg and jpeg, else empty.
    static std::string ImageContentType(const std::string& path);
    // "media_3d", "mask" or "avatar".
    static std::string TypeName(AlbumsConroller::contentType type);

private:
    // `data` names the snapshot's copies; `startError` is a failure to make them.
    static engine::Routine ModelChain(std::string token, Media3dUploadData data, SuccessCallback onSuccess,
                                      ProgressCallback onProgress, ErrorCallback onError, bool isPublic,
                                      std::shared_ptr<::Backend::Uploads::UploadSnapshot> snapshot,
                                      std::string startError);
    static engine::Routine UploadObjectProcess(std::string token, std::string pathToFile, IdCallback onSuccess,
                                               ProgressCallback onProgress, ErrorCallback onError);
    static engine::Routine ImageChain(std::string path, int32_t width, int32_t height, std::vector<std::string> tags,
                                      std::string title, int32_t price, bool allowPublish, int64_t albumid,
                                      SuccessCallback onSucess, ErrorCallback onError,
                                      ProgressCallback onProgress,
                                      std::shared_ptr<::Backend::Uploads::UploadSnapshot> snapshot,
                                      std::string startError);
};

}  // namespace Backend::Object3d
