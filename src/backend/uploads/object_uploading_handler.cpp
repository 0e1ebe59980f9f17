/*
 * Gives each upload a game object of its own that turns the uploader's callbacks into events and
 * kept state. CreateInstance makes the object and calls the matching Initialize, which passes
 * three listeners to ObjectUploader or AvatarUpload. The listeners lead back to the On...Handler
 * methods, which ignore reports once the handler is no longer running, store the outcome and then
 * raise the event. A caller subscribes to the events on the pointer it gets back.
 */
#include "backend/uploads/object_uploading_handler.h"

#include "backend/endpoint/sticker_loading_data.h"
#include "backend/uploads/avatar_upload.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"

namespace Backend {

ObjectUploadingHandler& ObjectUploadingHandler::MakeObject() {
    auto& go = engine::GameObject::Create("ObjectUploadingHandler");
    go.DontDestroyOnLoad();
    return go.AddComponent<ObjectUploadingHandler>();
}

ObjectUploadingHandler* ObjectUploadingHandler::CreateInstance(const Media3dUploadData& data) {
    // Public wins over for sale: isPublic with forSale gives Free, forSale alone gives ForSale,
    // and neither gives Private.
    lastUploadAccessType.get() = data.isPublic ? AccessType::Free : data.forSale ? AccessType::ForSale : AccessType::Private;
    auto& handler = MakeObject();
    handler.Initialize(Media3dUploadData(data));
    return &handler;
}

void ObjectUploadingHandler::Initialize(const Media3dUploadData& data) {
    // A missing file is reported by the chain when it gets there.
    if (auto size = engine::files::FileSize(data.pathToFile)) engine::Log::Info("Zip Size - " + std::to_string(*size));
    if (auto size = engine::files::FileSize(data.pathToAttachment))
        engine::Log::Info("Preview Size - " + std::to_string(*size));
    auto* uploader = Object3d::ObjectUploader::Instance();
    if (!uploader) return OnErrorHandler("The uploader is not available");
    uploader->UploadModel(data, SuccessListener(), ProgressListener(), ErrorListener(), data.isPublic);
}

ObjectUploadingHandler* ObjectUploadingHandler::CreateInstance(const ImageUpload& data) {
    lastUploadAccessType.get() = data.allowPublish ? AccessType::Free : AccessType::Private;
    auto& handler = MakeObject();
    handler.Initialize(data);
    return &handler;
}

void ObjectUploadingHandler::Initialize(const ImageUpload& data) {
    // The file is taken now, so the caller may let it go once the upload has begun; reports come
    // from the next frame on, when the caller's listeners are in place.
    if (auto* uploader = Object3d::ObjectUploader::Instance()) {
        // UploadImage takes the error callback before the progress callback, the reverse of
        // UploadModel and UploadAvatar.
        uploader->UploadImage(data.path, data.width, data.height, data.tags, data.title, data.price,
                              data.allowPublish, data.albumId, SuccessListener(), ErrorListener(), ProgressListener());
        return;
    }
    // The handler is passed as a parameter and not captured: parameters are copied into the
    // coroutine frame, while captures would live in the temporary lambda, which is gone before the
    // routine resumes after NextFrame.
    StartRoutine([](ObjectUploadingHandler* self) -> engine::Routine {
        co_await engine::NextFrame{};
        self->OnErrorHandler("The uploader is not available");
    }(this));
}

ObjectUploadingHandler* ObjectUploadingHandler::CreateInstance(const Avatars::AvatarUploadData& data) {
    auto& handler = MakeObject();
    handler.Initialize(data);
    return &handler;
}

void ObjectUploadingHandler::Initialize(const Avatars::AvatarUploadData& data) {
    auto* uploader = Avatars::AvatarUpload::Instance();
    if (!uploader) return OnErrorHandler("The uploader is not available");
    uploader->UploadAvatar(data, Sticker3D::StickerLoadingData::AuthToken(), SuccessListener(), ProgressListener(),
                           ErrorListener());
}

// Holds a Ref and tests it on each call instead of using a bare this, because the chain runs on
// the uploader's object and may report after this handler has been destroyed. The other two
// listeners follow the same rule.
Object3d::ObjectUploader::SuccessCallback ObjectUploadingHandler::SuccessListener() {
    engine::Ref<ObjectUploadingHandler> self = this;
    return [self](const Response& response) {
        if (self) self->OnUploadedHandler(response);
    };
}

Object3d::ObjectUploader::ProgressCallback ObjectUploadingHandler::ProgressListener() {
    engine::Ref<ObjectUploadingHandler> self = this;
    return [self](const UploadingProgress& progress) {
        if (self) self->OnProgressHandler(progress);
    };
}

Object3d::ObjectUploader::ErrorCallback ObjectUploadingHandler::ErrorListener() {
    engine::Ref<ObjectUploadingHandler> self = this;
    return [self](const std::string& message) {
        if (self) self->OnErrorHandler(message);
    };
}

void ObjectUploadingHandler::OnUploadedHandler(const Response& response) {
    if (!IsRunning()) return;
    engine::Log::Info("On Uploaded Handler!!! - " + response.Id);
    // Set before the event is raised, so a listener that looks at the handler's state already sees
    // the upload as finished.
    isFinished_ = true;
    OnUploaded.Raise(response, lastUploadAccessType.get());
}

void ObjectUploadingHandler::OnProgressHandler(const UploadingProgress& progress) {
    if (!IsRunning()) return;
    engine::Log::Info("On Progress Handler!!! - " + std::to_string(static_cast<int>(progress.state)) + " - " +
                      std::to_string(progress.progress) + " - " + std::to_string(progress.GeneralProgress()));
    // Stored before the event, so a listener reading the handler gets the same progress as its
    // argument.
    progress_ = progress;
    OnProgress.Raise(progress);
}

void ObjectUploadingHandler::OnErrorHandler(const std::string& message) {
    if (!IsRunning()) return;
    engine::Log::Info("On Error Handler!!! - " + message);
    // The message and the flag are both in place before OnError is raised, so a listener can read
    // either from the handler.
    errorMessage_ = message;
    isError_ = true;
    OnError.Raise(message);
}

}  // namespace Backend
