#pragma once
// The transfers to the signed storage: a preview is described, a storage form is asked for
// ("api/attachments") and the preview posted to it; an archive is PUT to its signed URL. Neither
// storage request carries the bearer token, and neither the signed targets nor the storage's
// answers are written to the log. File bodies are streamed from disk while they are sent.
//
// Every callback may be empty; each transfer calls exactly one of its success or error callbacks.

#include <functional>
#include <string>

#include "backend/uploads/upload_links.h"
#include "engine/core/routine.h"
#include "ui/core/singleton.h"

namespace Backend {

class AttachmentUpload : public UniUtils::Singleton<AttachmentUpload> {
public:
    using UploadingProgress = Object3d::Uploads::UploadingProgress;
    using AttachmentData = Object3d::Uploads::AttachmentData;
    using UploadAttachmentLink = Object3d::Uploads::UploadAttachmentLink;
    using UploadMediaLink = Object3d::Uploads::UploadMediaLink;
    using IdCallback = std::function<void(const std::string&)>;
    using ProgressCallback = std::function<void(const UploadingProgress&)>;
    using ErrorCallback = std::function<void(const std::string&)>;

    static constexpr const char* kAttachmentMissing = "Attachment file doesn`t exist";
    static constexpr const char* kObjectMissing = "Object file doesn`t exist";
    static constexpr const char* kUnsupportedPreview = "Unsupported preview file";

    // Marks its object to survive scene loads.
    void Awake() override;

    // Describes the preview, asks for its form, posts it; success gets the form's attachment id.
    void UploadAttachment(const std::string& pathToPreview, const std::string& token, IdCallback onSuccess,
                          ProgressCallback onProgress, ErrorCallback onError);
    // The same as a routine, for a caller that runs it on its own object.
    static engine::Routine UploadAttachmentProcess(std::string pathToPreview, std::string token,
                                                   IdCallback onSuccess, ProgressCallback onProgress,
                                                   ErrorCallback onError);

    // The kind's content type and the pixel size: an image decoded, a GIF's header, a video's
    // gallery properties. A file of another kind, or one that cannot be read, is an error.
    static void LoadDataFromFile(const std::string& pathToFile, std::function<void(const AttachmentData&)> onLoaded,
                                 ErrorCallback onError);

    static engine::Routine GetAttachmentUploadLink(std::string accessToken, AttachmentData attachmentData,
                                                   std::function<void(const UploadAttachmentLink&)> onLoaded,
                                                   ProgressCallback onProgress, ErrorCallback onError);
    // Only 204 counts as success.
    static engine::Routine AttachmentPostToS3(UploadAttachmentLink attachmentLink, std::string pathToFile,
                                              IdCallback onPosted, ProgressCallback onProgress, ErrorCallback onError);
    // Always a PUT, whatever the link's method says; only 200 counts as success.
    static engine::Routine ObjectPutToS3(UploadMediaLink uploadMediaLink, std::string pathToFile, IdCallback onPutted,
                                         ProgressCallback onProgress, ErrorCallback onError);
};

}  // namespace Backend
