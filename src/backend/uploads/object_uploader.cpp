/*
 * Runs uploads as coroutines built from small request routines. A public entry point starts a
 * chain, which awaits its steps one after another; each step hands its result to a callback that
 * stores it in a local of the chain. The chain goes on only when that result is there or no step
 * has called its fail function. The request routines share one shape: fill a form, build the POST
 * with ServicePost, let SendStrict read the answer into an optional, and call the success callback
 * once that holds a value.
 */
#include "backend/uploads/object_uploader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "backend/endpoint/service_request.h"
#include "backend/endpoint/sticker_loading_data.h"
#include "backend/records/content_id.h"
#include "backend/sticker_loading_tool.h"
#include "backend/store/object3d_loading_tool.h"
#include "backend/uploads/album_steps.h"
#include "backend/uploads/attachment_upload.h"
#include "backend/uploads/upload_answers.h"
#include "backend/uploads/upload_exchange.h"
#include "backend/uploads/upload_snapshot.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/json_named.h"
#include "engine/net/web_form.h"

namespace Backend::Object3d {
namespace {

using Backend::Uploads::Call;
using Step = Uploads::UploadingProgress::State;

const char* Bool(bool value) { return value ? "true" : "false"; }

// Takes each byte as unsigned char because std::tolower is undefined for most negative values, and
// a byte of a UTF-8 path such as 0xC3 is negative where char is signed.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Reads the token at the moment of the call. UploadModel does so once for its whole chain;
// ImageChain calls this again for its second service request, so a token renewed during the
// storage post is picked up there.
std::string Token() { return Sticker3D::StickerLoadingData::AuthToken(); }

// A request to the selected server with the bearer token, or none with `onError` called.
template <class Form>
engine::WebRequest::Ptr ServicePost(const char* relative, const Form& form, const std::string& token,
                                    const ObjectUploader::ErrorCallback& onError) {
    std::string error;
    auto url = ServiceRequest::Url(relative, &error);
    // onError has already run when the null pointer comes back, so a caller only leaves its
    // routine; calling onError again would report the failure twice.
    if (!url) {
        Call(onError, error);
        return nullptr;
    }
    auto request = engine::WebRequest::Post(*url, form);
    ServiceRequest::SetBearer(*request, token);
    return request;
}

}  // namespace

void ObjectUploader::Awake() {
    Singleton::Awake();
    gameObject().DontDestroyOnLoad();
}

// A value outside the listed ones also leaves the switch and gives "media_3d". PostMedia writes
// this name into its response, and ModelChain picks the unpacking by it.
std::string ObjectUploader::TypeName(AlbumsConroller::contentType type) {
    switch (type) {
        case AlbumsConroller::contentType::mask:
            return "mask";
        case AlbumsConroller::contentType::avatar:
            return "avatar";
        case AlbumsConroller::contentType::media_3d:
            break;
    }
    return "media_3d";
}

// extension() keeps the dot and takes only the last part, so "Photo.old.GIF" is tested as ".gif".
std::string ObjectUploader::ImageContentType(const std::string& path) {
    const std::string ext = Lower(std::filesystem::path(path).extension().string());
    if (StickerLoadingTool::isGif(ext)) return "image/gif";
    if (StickerLoadingTool::isVideo(ext)) return "video/mp4";
    if (StickerLoadingTool::IsImage(ext)) return "image/png";
    return "";
}

// ---- request routines ----

engine::Routine ObjectUploader::GetMediaUploadLink(std::string accessToken,
                                                   std::function<void(const UploadMediaLink&)> onLoaded,
                                                   ProgressCallback onProgress, ErrorCallback onError) {
    auto request = ServicePost("api/media_3d_attachments", engine::UrlEncodedForm{}, accessToken, onError);
    if (!request) co_return;
    std::optional<UploadMediaLink> link;
    // The lambda writes to link by reference, which works because this coroutine's frame stays
    // alive while it waits for SendStrict.
    co_await Backend::Uploads::SendStrict(
        request, onProgress, Step::GettingObjectLink,
        [&](const std::string& body) { return Backend::Uploads::ReadUsable(body, link, kUnreadableAnswerMessage); },
        onError);
    if (link) Call(onLoaded, *link);
}

engine::Routine ObjectUploader::PostMedia(std::string accessToken, std::string attachmentId, std::string objectId,
                                          Media3dUploadData uploadData, Backend::Album album, SuccessCallback onUploaded,
                                          ProgressCallback onProgress, ErrorCallback onError) {
    engine::WebForm form;
    form.AddField("media_3d[title]", uploadData.title);
    form.AddField("media_3d[type]", uploadData.type == AlbumsConroller::contentType::mask ? "mask" : "media_3d");
    form.AddField("media_3d[attachment_id]", attachmentId);
    form.AddField("media_3d[media_3d_attachment_id]", objectId);
    form.AddField("media_3d[for_sale]", Bool(uploadData.forSale));
    form.AddField("media_3d[is_mask_element]", Bool(uploadData.maskPart));
    form.AddField("media_3d[is_standalone]", Bool(uploadData.standalone));
    form.AddField("media_3d[editable]", Bool(uploadData.editable));
    // A price goes out only when it is positive and the sale flag is set: price 50 with forSale
    // false sends "false" and no price, and price 0 with forSale true sends "true" and no price.
    if (uploadData.price > 0 && uploadData.forSale) form.AddField("media_3d[price]", std::to_string(uploadData.price));
    // A negative id means no album and leaves the field out; 0 counts as an album id and is sent.
    if (album.id >= 0) form.AddField("media_3d[album_id]", std::to_string(album.id));
    form.AddField("media_3d[allow_publish]", Bool(uploadData.allowPublish));
    for (const auto& tag : uploadData.tags) form.AddField("media_3d[tags][]", tag);
    auto request = ServicePost("api/media", form, accessToken, onError);
    if (!request) co_return;
    std::optional<UploadObjectSuccessResponse> response;
    co_await Backend::Uploads::SendStrict(
        request, onProgress, Step::GettingAttachmentLink,
        [&](const std::string& body) { return Backend::Uploads::ReadUsable(body, response, kUnusableId); },
        onError);
    if (!response) co_return;
    // Type and isMaskComponent are set from the request, over whatever the answer held. ModelChain
    // decides by them whether and how the archive is unpacked.
    response->Type = TypeName(uploadData.type);
    response->isMaskComponent = uploadData.maskPart;
    Call(onUploaded, *response);
}

engine::Routine ObjectUploader::GetMediaUploadLinkImage(std::string accessToken, std::string contentType,
                                                        int32_t width, int32_t height,
                                                        std::function<void(const UploadAttachmentLink&)> onLoaded,
                                                        ProgressCallback onProgress, ErrorCallback onError) {
    engine::UrlEncodedForm form;
    form.AddField("attachment[content_type]", contentType);
    form.AddField("attachment[width]", std::to_string(width));
    form.AddField("attachment[height]", std::to_string(height));
    form.AddField("attachment[reference]", "image");
    auto request = ServicePost("api/attachments", form, accessToken, onError);
    if (!request) co_return;
    engine::Log::Info("Upload attachment request sent");
    std::optional<UploadAttachmentLink> link;
    co_await Backend::Uploads::SendStrict(
        request, onProgress, Step::GettingAttachmentLink,
        [&](const std::string& body) { return Backend::Uploads::ReadUsable(body, link, kUnreadableAnswerMessage); },
        [&](const std::string& error) {
            // Only a transport failure is logged here; any other error is passed on without a log
            // line.
            if (ServiceRequest::TransportFailed(*request)) engine::Log::Warning("Upload attachment request: " + error);
            Call(onError, error);
        });
    if (link) Call(onLoaded, *link);
}

engine::Routine ObjectUploader::PostImage(std::string accessToken, std::string attachmentId, std::string title,
                                          int32_t price, int64_t albumID, std::vector<std::string> tags,
                                          bool allowPublish, SuccessCallback onUploaded, ProgressCallback onProgress,
                                          ErrorCallback onError) {
    engine::WebForm form;
    form.AddField("image[title]", title);
    form.AddField("image[attachment_id]", attachmentId);
    // The sale flag follows from the price alone: 0 sends "false" with price "0", 5 sends "true"
    // with price "5". Unlike in PostMedia, the price field goes out in both cases.
    form.AddField("image[for_sale]", Bool(price > 0));
    form.AddField("image[price]", std::to_string(price));
    if (albumID >= 0) form.AddField("image[album_id]", std::to_string(albumID));
    form.AddField("image[allow_publish]", Bool(allowPublish));
    for (const auto& tag : tags) form.AddField("image[tags][]", tag);
    auto request = ServicePost("api/images", form, accessToken, onError);
    if (!request) co_return;
    std::optional<UploadObjectSuccessResponse> response;
    co_await Backend::Uploads::SendStrict(
        request, onProgress, Step::GettingAttachmentLink,
        [&](const std::string& body) { return Backend::Uploads::ReadUsable(body, response, kUnusableId); },
        onError);
    if (response) Call(onUploaded, *response);
}

// ---- chains ----

engine::Routine ObjectUploader::UploadObjectProcess(std::string token, std::string pathToFile, IdCallback onSuccess,
                                                    ProgressCallback onProgress, ErrorCallback onError) {
    std::optional<UploadMediaLink> link;
    co_await GetMediaUploadLink(token, [&](const UploadMediaLink& l) { link = l; }, onProgress, onError);
    if (!link) co_return;
    co_await AttachmentUpload::ObjectPutToS3(
        *link, pathToFile,
        [&](const std::string& id) {
            engine::Log::Info("UploadObject success");
            Call(onSuccess, id);
        },
        onProgress, onError);
}

// Parameters are taken by value so that the coroutine frame owns them: UploadWithToken has
// returned before the chain ends, and references to its locals would dangle. Once PostMedia has
// succeeded, a later failure is still reported as an error although the media record exists.
engine::Routine ObjectUploader::ModelChain(std::string token, Media3dUploadData data, SuccessCallback onSuccess,
                                           ProgressCallback onProgress, ErrorCallback onError, bool isPublic,
                                           std::shared_ptr<Backend::Uploads::UploadSnapshot> snapshot,
                                           std::string startError) {
    (void)snapshot;  // its copies live as long as the chain
    // The handler's listeners subscribe after it is made: nothing is reported in the frame it starts.
    co_await engine::NextFrame{};
    // Every step reports its own failure once; the chain ends there.
    bool failed = false;
    // Captures failed and onError by reference, both in this coroutine's frame, so it may be
    // called only while the chain runs. It returns void, which lets co_return fail(...) report and
    // end the chain in one statement.
    auto fail = [&](const std::string& message) {
        failed = true;
        Call(onError, message);
    };
    // A snapshot failure is known before the chain starts, but it is reported here, after the
    // wait, so that listeners added meanwhile hear it.
    if (!startError.empty()) co_return fail(startError);
    std::string attachmentId;
    co_await AttachmentUpload::UploadAttachmentProcess(
        data.pathToAttachment, token, [&](const std::string& id) { attachmentId = id; }, onProgress, fail);
    if (failed) co_return;
    std::string objectId;
    co_await UploadObjectProcess(token, data.pathToFile, [&](const std::string& id) { objectId = id; }, onProgress,
                                 fail);
    if (failed) co_return;

    auto album = std::make_shared<Backend::Uploads::AlbumOutcome>();
    co_await Backend::Uploads::FindUploadAlbum(isPublic, data.type, album);
    // FindUploadAlbum takes no error callback: its outcome arrives in the shared AlbumOutcome, and
    // a missing album is reported with the error text held beside it.
    if (!album->album) co_return fail(album->error);

    std::optional<UploadObjectSuccessResponse> response;
    co_await PostMedia(token, attachmentId, objectId, data, *album->album,
                       [&](const UploadObjectSuccessResponse& r) { response = r; }, onProgress, fail);
    // The lines below dereference response without another test, so PostMedia must either call
    // fail or deliver a response.
    if (failed) co_return;
    // An answer without its album reports the one the chain used.
    if (!response->Album) {
        response->Album = Album{};
        response->Album->Id = album->album->id;
        response->Album->Title = album->album->title;
    }

    // Publishing waits until the media record is made, so an album is not made public for a record
    // that could not be created. A private upload, or an album already published, skips this step.
    if (isPublic && !album->album->published) {
        auto published = std::make_shared<Backend::Uploads::AlbumOutcome>();
        co_await Backend::Uploads::PublishAlbum(album->album->id, published);
        if (!published->error.empty()) co_return fail(published->error);
    }

    // The new id names local folders: only a decimal id is used.
    auto id = ParseContentId(response->Id);
    if (!id) co_return fail(kUnusableId);
    const std::string type = Lower(response->Type);
    // Starts as a success so that cases with nothing to unpack give no warning below: an avatar, a
    // mask part of type "media_3d", or no store instance.
    StoreResult unpacked{true, {}};
    if (auto* store = Object3DLoadingTool::Instance()) {
        if (type == "mask")
            unpacked = store->UnpackFaceMask(data.pathToFile, std::to_string(*id));
        else if (type == "media_3d" && !response->isMaskComponent)
            unpacked = store->UnpackModel(data.pathToFile, std::to_string(*id));
    }
    // The item is on the service either way; it is fetched again when first used.
    if (!unpacked) engine::Log::Warning("The uploaded package was not unpacked: " + unpacked.error);
    Call(onSuccess, *response);
}

// Works like ModelChain but without an album search, publishing or unpacking: the caller names the
// album, and a negative albumid means none.
engine::Routine ObjectUploader::ImageChain(std::string path, int32_t width, int32_t height,
                                           std::vector<std::string> tags, std::string title, int32_t price,
                                           bool allowPublish, int64_t albumid, SuccessCallback onSucess,
                                           ErrorCallback onError, ProgressCallback onProgress,
                                           std::shared_ptr<Backend::Uploads::UploadSnapshot> snapshot,
                                           std::string startError) {
    (void)snapshot;  // its copies live as long as the chain
    // As the model chain: the caller's listeners are in place before anything is reported.
    co_await engine::NextFrame{};
    // The type is judged by the path handed in, which is the snapshot's copy when one could be
    // made, so that copy has to keep the original's extension.
    const std::string contentType = ImageContentType(path);
    engine::Log::Info("Path :" + path);
    engine::Log::Info("Content type: " + contentType);
    bool failed = false;
    auto fail = [&](const std::string& message) {
        failed = true;
        Call(onError, message);
    };
    if (!startError.empty()) co_return fail(startError);
    std::optional<UploadAttachmentLink> link;
    co_await GetMediaUploadLinkImage(Token(), contentType, width, height,
                                     [&](const UploadAttachmentLink& l) { link = l; }, onProgress, fail);
    if (failed) co_return;
    std::string attachmentId;
    co_await AttachmentUpload::AttachmentPostToS3(*link, path, [&](const std::string& id) { attachmentId = id; },
                                                  onProgress, fail);
    if (failed) co_return;
    // The last step gets the caller's onError instead of fail: nothing follows it, so no flag has
    // to be set.
    co_await PostImage(Token(), attachmentId, title, price, albumid, tags, allowPublish, onSucess, onProgress, onError);
}

void ObjectUploader::UploadModel(const Media3dUploadData& data, SuccessCallback onSuccess, ProgressCallback onProgress,
                                 ErrorCallback onError, bool isPublic) {
    UploadWithToken(Token(), data, std::move(onSuccess), std::move(onProgress), std::move(onError), isPublic);
}

// Takes both files before returning, so the caller's originals are no longer needed once the call
// is over. A failed copy does not stop the start: the chain gets the text as startError and
// reports it.
void ObjectUploader::UploadWithToken(const std::string& token, const Media3dUploadData& data, SuccessCallback onSuccess,
                                     ProgressCallback onProgress, ErrorCallback onError, bool isPublic) {
    auto snapshot = std::make_shared<Backend::Uploads::UploadSnapshot>();
    Media3dUploadData sent = data;
    std::string error;
    // The archive is taken only if the preview was, so error keeps the first failure. A file that
    // was not copied leaves its original path in sent, but the chain ends on startError before
    // using it.
    if (auto preview = snapshot->Take(data.pathToAttachment, &error)) {
        sent.pathToAttachment = *preview;
        if (auto archive = snapshot->Take(data.pathToFile, &error)) sent.pathToFile = *archive;
    }
    StartRoutine(ModelChain(token, std::move(sent), std::move(onSuccess), std::move(onProgress), std::move(onError),
                            isPublic, std::move(snapshot), std::move(error)));
}

// Takes no snapshot: the PUT gets the caller's own path, so the file has to stay in place until a
// callback reports the end.
void ObjectUploader::UploadObject(const std::string& token, const std::string& pathToFile, IdCallback onSuccess,
                                  ProgressCallback onProgress, ErrorCallback onError) {
    StartRoutine(UploadObjectProcess(token, pathToFile, std::move(onSuccess), std::move(onProgress), std::move(onError)));
}

void ObjectUploader::UploadImage(const std::string& path, int32_t width, int32_t height, std::vector<std::string> tags,
                                 const std::string& title, int32_t price, bool allowPublish, int64_t albumid,
                                 SuccessCallback onSucess, ErrorCallback onError, ProgressCallback onProgress) {
    auto snapshot = std::make_shared<Backend::Uploads::UploadSnapshot>();
    std::string error;
    // The fallback to path matters only when the copy failed: ImageChain then uses it for the
    // content type and the log, and ends on startError.
    const std::string sent = snapshot->Take(path, &error).value_or(path);
    StartRoutine(ImageChain(sent, width, height, std::move(tags), title, price, allowPublish, albumid,
                            std::move(onSucess), std::move(onError), std::move(onProgress), std::move(snapshot),
                            std::move(error)));
}

}  // namespace Backend::Object3d
