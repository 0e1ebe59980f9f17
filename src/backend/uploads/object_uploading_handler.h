#pragma once
// One upload: a component on its own object "ObjectUploadingHandler", which survives scene loads.
// It runs the upload's chain and re-publishes its success, progress and error; the mode hub and the
// library's upload header find a running one (neither finished nor failed) and listen to it.
// Nothing destroys a handler; once finished or failed it raises nothing more.

#include <cstdint>
#include <string>
#include <vector>

#include "backend/uploads/object_uploader.h"
#include "backend/uploads/upload_records.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/per_run.h"
#include "backend/analytics/facebook_initializer.h"

namespace Backend::Avatars {
struct AvatarUploadData;
}

namespace Backend {

class ObjectUploadingHandler : public engine::Component {
public:
    using Response = Object3d::UploadObjectSuccessResponse;
    using UploadingProgress = Object3d::ObjectUploader::UploadingProgress;
    using AccessType = FacebookInitializer::UploadMediaAccessType;

    engine::Event<const Response&, AccessType> OnUploaded;
    engine::Event<const UploadingProgress&> OnProgress;
    engine::Event<const std::string&> OnError;

    bool IsFinished() const { return isFinished_; }
    const UploadingProgress& Progress() const { return progress_; }
    bool IsError() const { return isError_; }
    const std::string& ErrorMessage() const { return errorMessage_; }
    // Neither finished nor failed.
    bool IsRunning() const { return !isFinished_ && !isError_; }

    // One value for all handlers: set by each package upload before its handler is made (Free when
    // public, else ForSale when for sale, else Private) and passed with every success.
    static inline engine::PerRun<AccessType> lastUploadAccessType;

    // A photo, GIF or video into an album, through the image chain.
    struct ImageUpload {
        std::string path;
        int32_t width = 0;
        int32_t height = 0;
        std::vector<std::string> tags;
        std::string title;
        int32_t price = 0;
        bool allowPublish = false;
        int64_t albumId = -1;
    };

    static ObjectUploadingHandler* CreateInstance(const Media3dUploadData& data);
    static ObjectUploadingHandler* CreateInstance(const ImageUpload& data);
    static ObjectUploadingHandler* CreateInstance(const Avatars::AvatarUploadData& data);

    void Initialize(const Media3dUploadData& data);
    void Initialize(const ImageUpload& data);
    void Initialize(const Avatars::AvatarUploadData& data);

private:
    static ObjectUploadingHandler& MakeObject();
    Object3d::ObjectUploader::SuccessCallback SuccessListener();
    Object3d::ObjectUploader::ProgressCallback ProgressListener();
    Object3d::ObjectUploader::ErrorCallback ErrorListener();
    void OnUploadedHandler(const Response& response);
    void OnProgressHandler(const UploadingProgress& progress);
    void OnErrorHandler(const std::string& message);

    bool isFinished_ = false;
    bool isError_ = false;
    UploadingProgress progress_;
    std::string errorMessage_;
};

}  // namespace Backend
