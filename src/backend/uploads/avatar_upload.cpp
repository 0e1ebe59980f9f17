/*
 * Uploads an avatar with its preview and archive, then registers it with the service. UploadAvatar
 * first copies the files into a snapshot and starts UploadAvatarProcess, which works on those
 * copies alone. The steps run strictly in turn: preview, archive link, archive, album, record.
 * Each leaves its id or link in the shared AvatarUploadParams, and PostAvatar comes last because
 * the record refers to the other pieces by those ids. A failure in any of these steps reports once
 * and ends the chain, while publishing the album and copying the head afterwards cannot fail the
 * upload.
 */
#include "backend/uploads/avatar_upload.h"

#include <filesystem>
#include <optional>

#include "backend/endpoint/service_request.h"
#include "backend/store/object3d_loading_tool.h"
#include "backend/uploads/album_steps.h"
#include "backend/uploads/attachment_upload.h"
#include "backend/uploads/upload_answers.h"
#include "backend/uploads/upload_exchange.h"
#include "backend/uploads/upload_snapshot.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/json_named.h"
#include "engine/data/paths.h"
#include "engine/net/web_form.h"

namespace Backend::Avatars {
namespace {
using Backend::Uploads::Call;
using Kind = AvatarData::AvatarComponent;
namespace fs = std::filesystem;

// Where `file` lies in `copy` when it lies inside `folder`, of which `copy` is a copy.
std::optional<fs::path> PlaceInCopy(const std::string& file, const fs::path& folder, const fs::path& copy) {
    if (file.empty()) return std::nullopt;
    // Compares the paths as text, without touching the disk or resolving links. With folder
    // /a/face and copy /t/c, the file /a/face/x/p.png becomes x/p.png and then /t/c/x/p.png.
    const fs::path inside = fs::path(file).lexically_normal().lexically_relative(folder.lexically_normal());
    // A file outside the folder begins with "..", the folder itself gives ".", and paths with no
    // common base, such as one absolute and one relative, give an empty result.
    if (inside.empty() || *inside.begin() == ".." || *inside.begin() == ".") return std::nullopt;
    return copy / inside;
}
}  // namespace

void AvatarUpload::Awake() {
    Singleton::Awake();
    gameObject().DontDestroyOnLoad();
}

// These words are sent to the service as avatar[component_type], so they are part of the request
// format and not mere labels. A value outside the enum also ends as "none".
std::string AvatarUpload::ComponentName(Kind component) {
    switch (component) {
        case Kind::head: return "head";
        case Kind::body: return "body";
        case Kind::morph: return "morph";
        case Kind::hair: return "hair";
        case Kind::makeup: return "makeup";
        case Kind::full_avatar: return "full_avatar";
        case Kind::avatar_animation: return "avatar_animation";
        case Kind::none: break;
    }
    return "none";
}

// Success has no callback: the link is left in params, where the archive transfer picks it up. The
// caller learns of a failure only through onError.
engine::Routine AvatarUpload::GetAvatarAttachmentURL(std::string token, std::shared_ptr<AvatarUploadParams> params,
                                                     ErrorCallback onError) {
    std::string error;
    auto url = ServiceRequest::Url("api/avatar_attachments", &error);
    if (!url) co_return Call(onError, error);
    // The request carries no fields; the bearer token set next is all that tells the service who
    // asks.
    auto request = engine::WebRequest::Post(*url, engine::UrlEncodedForm{});
    ServiceRequest::SetBearer(*request, token);
    co_await request->SendAndWait();
    // The status is not examined; the answer (a signed URL) is not logged.
    if (request->result() == engine::WebResult::ConnectionError) co_return Call(onError, request->error());
    if (request->result() != engine::WebResult::Success)
        co_return Call(onError, ServiceRequest::FailureText(*request));
    std::optional<Object3d::Uploads::UploadMediaLink> link;
    // An empty text means link was filled, which the dereference below needs.
    if (std::string wrong = Backend::Uploads::ReadUsable(request->downloadHandler().text(), link, kUndeserializable);
        !wrong.empty())
        co_return Call(onError, wrong);
    params->avatarAttachmentUploadUrl = *link;
}

engine::Routine AvatarUpload::PostAvatar(std::string token, std::shared_ptr<AvatarUploadParams> params,
                                         AvatarUploadData data, std::function<void(const AvatarData&)> onPosted,
                                         ErrorCallback onError) {
    engine::WebForm form;
    form.AddField("avatar[title]", data.title);
    // Derived from the price and not set separately: price 0 sends "false" and "0", price 5 sends
    // "true" and "5".
    form.AddField("avatar[for_sale]", data.price > 0 ? "true" : "false");
    form.AddField("avatar[price]", std::to_string(data.price));
    form.AddField("avatar[allow_publish]", data.allow_publish ? "true" : "false");
    form.AddField("avatar[component_type]", ComponentName(data.cType));
    form.AddField("avatar[attachment_id]", params->attachmentID);
    form.AddField("avatar[avatar_attachment_id]", params->avatarAttachmentID);
    form.AddField("avatar[album_id]", std::to_string(params->album.id));
    // The field is repeated once for each tag, the usual form notation for a list; without tags it
    // is not sent at all.
    for (const auto& tag : data.tags) form.AddField("avatar[tags][]", tag);
    std::string error;
    auto url = ServiceRequest::Url("api/avatar", &error);
    if (!url) co_return Call(onError, error);
    auto request = engine::WebRequest::Post(*url, form);
    ServiceRequest::SetBearer(*request, token);
    co_await request->SendAndWait();
    if (!ServiceRequest::Passes(*request, SuccessTest::Record))
        co_return Call(onError, ServiceRequest::FailureText(*request));
    const std::string body = request->downloadHandler().text();
    engine::Log::Info("avatar record answered: " + ServiceRequest::AnswerLogLine(*request));
    // A body that is not a usable avatar may still hold the service's own error titles. Those are
    // preferred, and the general message is used only when there are none.
    auto avatar = engine::json::FromJson<AvatarData>(body, &error);
    // The new avatar's id names its store folder and the reported item.
    if (!avatar || avatar->id <= 0) {
        const std::string titles = Backend::Uploads::ErrorTitles(body);
        co_return Call(onError, titles.empty() ? std::string(kUnreadableAnswerMessage) : titles);
    }
    Call(onPosted, *avatar);
}

bool AvatarUpload::CopyHead(const std::string& head, const AvatarData& avatar) {
    const fs::path source = head;
    // Having no head folder to copy is not a failure, so it returns true. An empty text means
    // UploadAvatar took no copy of a face folder.
    if (head.empty() || !engine::files::IsFolder(source)) return true;
    const auto target = Object3DLoadingTool::GetAvatarHeadDirectoryById(avatar.id);
    std::string error;
    // A failed copy is only logged: the avatar already exists on the service by now, and reporting
    // an error would make a finished upload look failed.
    if (target.empty() || !engine::files::CopyFolder(source, target, &error)) {
        engine::Log::Warning("The uploaded head was not copied into the store: " + error);
        return false;
    }
    return true;
}

engine::Routine AvatarUpload::UploadAvatarProcess(AvatarUploadData data, std::string token, SuccessCallback onSuccess,
                                                  ProgressCallback onProgress, ErrorCallback onError,
                                                  std::shared_ptr<Backend::Uploads::UploadSnapshot> snapshot,
                                                  std::string head, std::string startError) {
    (void)snapshot;  // its copies live as long as the chain
    // Lets a frame pass first, so that even an error found while taking the snapshot reaches
    // onError after UploadAvatar has returned.
    co_await engine::NextFrame{};
    auto params = std::make_shared<AvatarUploadParams>();
    bool failed = false;
    // Besides informing the caller it notes the error in params and sets the flag tested after
    // each step, since a step that failed simply returns.
    auto fail = [&](const std::string& message) {
        failed = true;
        params->Error(message, {});
        Call(onError, message);
    };
    // Taking the snapshot failed, so the paths in data may still name the original files; the
    // chain stops before using them.
    if (!startError.empty()) co_return fail(startError);
    co_await AttachmentUpload::UploadAttachmentProcess(
        data.previewPath, token, [&](const std::string& id) { params->attachmentID = id; }, onProgress, fail);
    if (failed) co_return;
    co_await GetAvatarAttachmentURL(token, params, fail);
    if (failed) co_return;
    // Uses the link GetAvatarAttachmentURL has just stored; the flag test in between ensures that
    // it was filled.
    co_await AttachmentUpload::ObjectPutToS3(
        params->avatarAttachmentUploadUrl, data.avatarZipPath,
        [&](const std::string& id) { params->avatarAttachmentID = id; }, onProgress, fail);
    if (failed) co_return;
    auto album = std::make_shared<Backend::Uploads::AlbumOutcome>();
    co_await Backend::Uploads::FindUploadAlbum(data.isPublic, AlbumsConroller::contentType::avatar, album);
    // Judged by the missing album and not by the error text, so a failure with an empty message
    // stops the chain as well.
    if (!album->album) co_return fail(album->error);
    params->album = *album->album;
    std::optional<AvatarData> avatar;
    co_await PostAvatar(token, params, data, [&](const AvatarData& a) { avatar = a; }, fail);
    if (failed) co_return;

    // Sent without callbacks and not awaited: the upload reports success whether or not the album
    // gets published. An album already published needs no request.
    if (data.isPublic && !params->album.published) {
        if (auto* albums = AlbumsConroller::Instance()) albums->SetAlbumPublic(params->album.id, nullptr, nullptr, nullptr);
    }
    // Only a head belongs in the head store.
    if (data.cType == Kind::head) CopyHead(head, *avatar);
    Object3d::UploadObjectSuccessResponse response;
    response.Id = std::to_string(avatar->id);
    response.Title = avatar->title;
    response.Type = avatar->type;
    // Only the title is filled in; the other album fields keep their defaults.
    response.Album = Object3d::Album{};
    response.Album->Title = params->album.title;
    Call(onSuccess, response);
}

void AvatarUpload::UploadAvatar(const AvatarUploadData& data, const std::string& token, SuccessCallback onSuccess,
                                ProgressCallback onProgress, ErrorCallback onError) {
    // Sent as the files are now: a head's working folder too, its preview taken from that copy.
    auto snapshot = std::make_shared<Backend::Uploads::UploadSnapshot>();
    AvatarUploadData sent = data;
    std::string error, head;
    // Runs at once; the lambda only serves to leave the copying early. The routine is started in
    // either case, with error carrying the reason, so failures reach the caller along one path.
    [&] {
        const auto face = engine::Paths::persistentDataPath() / kCurrentFaceFolder;
        // Only a head with an existing working folder sets head; otherwise it stays empty and
        // CopyHead later has nothing to do.
        if (data.cType == Kind::head && engine::files::IsFolder(face)) {
            auto copy = snapshot->TakeFolder(face.string(), &error);
            if (!copy) return;
            head = *copy;
        }
        // A preview inside the face folder was already copied with it, so its path is moved over
        // to that copy: face/p.png becomes head/p.png. This keeps the preview and the head from
        // the same moment. A preview lying elsewhere gets a copy of its own.
        if (auto inCopy = head.empty() ? std::nullopt : PlaceInCopy(data.previewPath, face, head)) {
            sent.previewPath = inCopy->string();
        } else if (auto preview = snapshot->Take(data.previewPath, &error)) {
            sent.previewPath = *preview;
        } else {
            return;
        }
        if (auto archive = snapshot->Take(data.avatarZipPath, &error)) sent.avatarZipPath = *archive;
    }();
    // The snapshot moves into the routine and is held there until the chain ends, because the
    // paths in sent and head point at its copies.
    StartRoutine(UploadAvatarProcess(std::move(sent), token, std::move(onSuccess), std::move(onProgress),
                                     std::move(onError), std::move(snapshot), std::move(head), std::move(error)));
}

}  // namespace Backend::Avatars
