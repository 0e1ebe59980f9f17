/*
 * Sends a preview file, and separately a media object, to storage by way of links the service
 * hands out. For a preview, UploadAttachment starts a routine that measures the file, asks the
 * service for a signed form and posts the file with it. Each step ends in either its success or
 * its error callback, and the chain goes on only after a success. The steps keep no state in the
 * class: everything travels in parameters and routine locals. Progress is reported per step and
 * can be folded into one overall fraction.
 */
#include "backend/uploads/attachment_upload.h"

#include <filesystem>
#include <stdexcept>

#include "backend/endpoint/service_request.h"
#include "backend/uploads/upload_answers.h"
#include "backend/uploads/upload_exchange.h"
#include "backend/records/processed_content_type_tool.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/json_named.h"
#include "engine/gfx/image_codec.h"
#include "engine/media/gif_decoder.h"
#include "engine/net/web_form.h"
#include "platform/gallery/gallery.h"

namespace Backend {
namespace fs = std::filesystem;
using Uploads::Call;
using Uploads::Exchange;
using Step = Object3d::Uploads::UploadingProgress::State;

namespace Object3d::Uploads {
// Each of the four states covers a quarter of the whole, so state 2 at progress 0.5 gives 0.5 +
// 0.125 = 0.625, and state 3 reaches 1 when its own progress does. A value outside 0 to 3 throws,
// as it would give a fraction beyond the range.
float UploadingProgress::GeneralProgress() const {
    const int step = static_cast<int>(state);
    if (step < 0 || step > 3) throw std::out_of_range("not an upload state: " + std::to_string(step));
    return 0.25f * static_cast<float>(step) + 0.25f * progress;
}
}  // namespace Object3d::Uploads

namespace {

std::string Extension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    // The extension comes with its dot, so "photo.png" gives "png". The empty case is returned
    // first because substr(1) on an empty string throws.
    return ext.empty() ? ext : ext.substr(1);
}

}  // namespace

void AttachmentUpload::Awake() {
    Singleton::Awake();
    gameObject().DontDestroyOnLoad();
}

// Finds the content type and pixel size the service wants to know before it gives a link. It runs
// to the end without suspending, and every path calls exactly one of the two callbacks before it
// returns. UploadAttachmentProcess depends on both.
void AttachmentUpload::LoadDataFromFile(const std::string& pathToFile,
                                        std::function<void(const AttachmentData&)> onLoaded, ErrorCallback onError) {
    engine::Log::Info("path to attach - " + pathToFile);
    using Kind = ProcessedContentTypeTool::ContentType;
    std::string error;
    switch (ProcessedContentTypeTool::GetContentTypeByPath(pathToFile)) {
        case Kind::Image: {
            auto bytes = engine::files::ReadFile(pathToFile, &error);
            if (!bytes) return Call(onError, error);
            // The image is decoded in full just for its size, which also turns away a damaged file
            // before anything is sent.
            auto image = engine::DecodeImage(*bytes);
            if (!image.ok) return Call(onError, "The preview cannot be read: " + image.error);
            return Call(onLoaded, AttachmentData("image/" + Extension(pathToFile), image.width, image.height, pathToFile));
        }
        case Kind::GIF: {
            auto info = engine::ReadGifInfo(pathToFile);
            if (!info.ok) return Call(onError, "The preview cannot be read: " + info.error);
            return Call(onLoaded, AttachmentData("image/" + Extension(pathToFile), info.width, info.height, pathToFile));
        }
        case Kind::Video: {
            auto properties = platform::Gallery::GetVideoProperties(pathToFile, &error);
            if (!properties) return Call(onError, "The preview cannot be read: " + error);
            return Call(onLoaded,
                        AttachmentData("video/" + Extension(pathToFile), properties->width, properties->height, pathToFile));
        }
        case Kind::Unknown:
            break;
    }
    Call(onError, std::string(kUnsupportedPreview));
}

// Asks the service for the signed form. The arguments are taken by value because the routine is
// suspended during the exchange, when references to a caller's variables could be dead.
engine::Routine AttachmentUpload::GetAttachmentUploadLink(std::string accessToken, AttachmentData attachmentData,
                                                          std::function<void(const UploadAttachmentLink&)> onLoaded,
                                                          ProgressCallback onProgress, ErrorCallback onError) {
    engine::Log::Info("attachmentData.type - " + attachmentData.type);
    engine::Log::Info("width - " + std::to_string(attachmentData.width));
    engine::Log::Info("height - " + std::to_string(attachmentData.height));
    std::string error;
    auto url = ServiceRequest::Url("api/attachments", &error);
    if (!url) {
        Call(onError, error);
        co_return;
    }
    engine::WebForm form;
    form.AddField("attachment[content_type]", attachmentData.type);
    form.AddField("attachment[width]", std::to_string(attachmentData.width));
    form.AddField("attachment[height]", std::to_string(attachmentData.height));
    auto request = engine::WebRequest::Post(*url, form);
    ServiceRequest::SetBearer(*request, accessToken);
    engine::Log::Info("Upload attachment request sent");
    co_await Exchange(request, onProgress, Step::GettingAttachmentLink);
    // A transport failure is handled first, since the status and the body mean something only once
    // an answer has arrived.
    if (ServiceRequest::TransportFailed(*request)) {
        Call(onError, ServiceRequest::FailureText(*request));
        co_return;
    }
    // The answer holds the signed form: only its status is logged.
    engine::Log::Info("www.responseCode - " + std::to_string(request->responseCode()));
    if (!ServiceRequest::Passes(*request, SuccessTest::Record)) {
        Call(onError, ServiceRequest::FailureText(*request));
        co_return;
    }
    // An empty text from the reader means the link was filled in, so it may be dereferenced below.
    // Any other text is the error to report.
    std::optional<UploadAttachmentLink> link;
    if (std::string wrong =
            Uploads::ReadUsable(request->downloadHandler().text(), link, kUnreadableAnswerMessage);
        !wrong.empty()) {
        Call(onError, wrong);
        co_return;
    }
    Call(onLoaded, *link);
}

// Posts the file as a multipart form built from the signed fields. The id handed to the success
// callback comes from the link, not from the storage's answer.
engine::Routine AttachmentUpload::AttachmentPostToS3(UploadAttachmentLink attachmentLink, std::string pathToFile,
                                                     IdCallback onPosted, ProgressCallback onProgress,
                                                     ErrorCallback onError) {
    engine::Log::Info("AttachmentPostToS3");
    // Tested again although the chain has already checked it: the link request ran in between and
    // the file may have been removed meanwhile.
    if (!engine::files::IsFile(pathToFile)) {
        Call(onError, std::string(kAttachmentMissing));
        co_return;
    }
    std::string error;
    // The address comes out of an answer, so it is checked before the form and the file are sent
    // to it.
    if (!ServiceRequest::CheckAnswerUrl(attachmentLink.url, &error)) {
        Call(onError, error);
        co_return;
    }
    const auto& f = attachmentLink.fields;
    engine::Log::Info("attachmentLink.fields.contenttype - " + f.contentType);
    engine::WebForm form;
    // The policy and its signature were made for these values, so they are passed on exactly as
    // received. A changed field would make the storage refuse the form.
    form.AddField("key", f.key);
    form.AddField("acl", f.acl);
    form.AddField("Content-Type", f.contentType);
    form.AddField("policy", f.policy);
    form.AddField("x-amz-credential", f.xAmzCredentials);
    form.AddField("x-amz-algorithm", f.xAmzAlgorith);
    form.AddField("x-amz-date", f.xAmzDate);
    form.AddField("x-amz-signature", f.xAmzSignature);
    // The file has to be the last field, because S3 ignores form fields that come after it.
    form.AddFile("file", pathToFile, fs::path(pathToFile).filename().string());
    // The storage is another host: no bearer token goes there.
    auto request = engine::WebRequest::Post(attachmentLink.url, form);
    request->SetUrlSecret();
    co_await Exchange(request, onProgress, Step::UploadingAttachment, "post progress - ");
    engine::Log::Info("storage form answered " + std::to_string(request->responseCode()) + " for attachment " +
                      attachmentLink.id);
    if (request->result() != engine::WebResult::Success) {
        Call(onError, ServiceRequest::FailureText(*request));
    } else if (request->responseCode() == 204) {
        Call(onPosted, attachmentLink.id);
    } else {
        Call(onError, ServiceRequest::FailureText(*request));
    }
}

// Sends a media object as the plain body of a PUT, with no form fields around it. No bearer token
// is set here either: the URL from the service has to be enough.
engine::Routine AttachmentUpload::ObjectPutToS3(UploadMediaLink uploadMediaLink, std::string pathToFile,
                                                IdCallback onPutted, ProgressCallback onProgress,
                                                ErrorCallback onError) {
    if (!engine::files::IsFile(pathToFile)) {
        Call(onError, std::string(kObjectMissing));
        co_return;
    }
    std::string error;
    if (!ServiceRequest::CheckAnswerUrl(uploadMediaLink.upload_url, &error)) {
        Call(onError, error);
        co_return;
    }
    auto request = engine::WebRequest::PutFile(uploadMediaLink.upload_url, pathToFile);
    request->SetUrlSecret();
    co_await Exchange(request, onProgress, Step::UploadingObject);
    engine::Log::Info("storage PUT answered " + std::to_string(request->responseCode()) + " for object " +
                      uploadMediaLink.id);
    if (ServiceRequest::TransportFailed(*request) || request->result() != engine::WebResult::Success) {
        Call(onError, ServiceRequest::FailureText(*request));
    } else if (request->responseCode() == 200) {
        Call(onPutted, uploadMediaLink.id);
    } else {
        Call(onError, ServiceRequest::FailureText(*request));
    }
}

// Runs the three preview steps in order. The callbacks capture locals by reference, which works
// because those locals live in this routine's frame and each step is finished before the next line
// runs.
engine::Routine AttachmentUpload::UploadAttachmentProcess(std::string pathToPreview, std::string token,
                                                          IdCallback onSuccess, ProgressCallback onProgress,
                                                          ErrorCallback onError) {
    if (!engine::files::IsFile(pathToPreview)) {
        Call(onError, std::string(kAttachmentMissing));
        co_return;
    }
    bool failed = false;
    // Wraps the caller's error callback to leave a mark as well, since a step returns normally
    // after a failure and the chain could not tell otherwise.
    auto fail = [&](const std::string& message) {
        failed = true;
        Call(onError, message);
    };
    std::optional<AttachmentData> data;
    LoadDataFromFile(pathToPreview, [&](const AttachmentData& d) { data = d; }, fail);
    // Past this line the data is set, because the loader called the success callback if it did not
    // call this one. The same holds for the link after the next step.
    if (failed) co_return;
    std::optional<UploadAttachmentLink> link;
    co_await GetAttachmentUploadLink(token, *data, [&](const UploadAttachmentLink& l) { link = l; }, onProgress, fail);
    if (failed) co_return;
    engine::Log::Info("Attachment Upload Link - " + link->id);
    // The last step gets the caller's own callbacks: nothing follows it, so the failure mark is no
    // longer needed.
    co_await AttachmentPostToS3(*link, pathToPreview, onSuccess, onProgress, onError);
}

// Returns without waiting for the upload. The path and the token are copied into the routine, so
// the caller's strings may go away at once.
void AttachmentUpload::UploadAttachment(const std::string& pathToPreview, const std::string& token,
                                        IdCallback onSuccess, ProgressCallback onProgress, ErrorCallback onError) {
    StartRoutine(UploadAttachmentProcess(pathToPreview, token, std::move(onSuccess), std::move(onProgress),
                                         std::move(onError)));
}

}  // namespace Backend
