#pragma once
// The records of the signed storage uploads: progress, the preview's description, the storage form
// the service hands out for a preview, and the signed PUT target of an archive.

#include <cstdint>
#include <string>

#include "engine/data/json_fields.h"

namespace Backend::Object3d::Uploads {

struct UploadingProgress {
    enum class State : int32_t {
        GettingAttachmentLink = 0,
        GettingObjectLink = 1,
        UploadingObject = 2,
        UploadingAttachment = 3
    };
    State state = State::GettingAttachmentLink;
    float progress = 0;  // of the current request's body sent

    // 0.25 per state plus a quarter of the fraction; a state outside the four throws out_of_range.
    float GeneralProgress() const;
};

struct AttachmentData {
    std::string type;  // the content type sent to the service
    int32_t width = 0;
    int32_t height = 0;
    std::string pathToFile;

    AttachmentData() = default;
    AttachmentData(std::string type, int32_t width, int32_t height, std::string pathToFile)
        : type(std::move(type)), width(width), height(height), pathToFile(std::move(pathToFile)) {}
};

// The signed form's values; the form's field names are the JSON keys.
struct Fields {
    std::string key;
    std::string acl;
    std::string contentType;
    std::string policy;
    std::string xAmzCredentials;
    std::string xAmzAlgorith;
    std::string xAmzDate;
    std::string xAmzSignature;
    ENGINE_FIELDS_NAMED(Fields, (key, "key"), (acl, "acl"), (contentType, "Content-Type"), (policy, "policy"),
                        (xAmzCredentials, "x-amz-credential"), (xAmzAlgorith, "x-amz-algorithm"),
                        (xAmzDate, "x-amz-date"), (xAmzSignature, "x-amz-signature"))
};

struct UploadAttachmentLink {
    std::string id;   // the attachment id the records refer to
    std::string url;  // the storage form's absolute URL
    Fields fields;
    ENGINE_FIELDS_NAMED(UploadAttachmentLink, (id, "id"), (url, "url"), (fields, "fields"))
};

struct UploadMediaLink {
    std::string id;
    std::string method;  // read, not used: the transfer is always a PUT
    std::string upload_url;
    ENGINE_FIELDS_NAMED(UploadMediaLink, (id, "id"), (method, "method"), (upload_url, "upload_url"))
};

}  // namespace Backend::Object3d::Uploads
