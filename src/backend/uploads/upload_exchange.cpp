/*
 * Sends a request and polls it once a frame until it is done, reporting the sent fraction under
 * the caller's state. Exchange stops there and judges nothing, so its caller must inspect the
 * request; SendStrict adds that judgement and reports at most one error.
 */
#include "backend/uploads/upload_exchange.h"

#include "backend/endpoint/service_request.h"
#include "engine/core/log.h"

namespace Backend::Uploads {

engine::Routine Exchange(engine::WebRequest::Ptr request, ProgressCallback onProgress,
                         Object3d::Uploads::UploadingProgress::State state, const char* log) {
    request->Send();
    while (!request->isDone()) {
        if (log) engine::Log::Info(log + std::to_string(request->uploadProgress()));
        // Nothing is reported once the request is done, so a listener may never see a fraction of
        // 1.
        Call(onProgress, Object3d::Uploads::UploadingProgress{state, request->uploadProgress()});
        co_await engine::NextFrame{};
    }
}

engine::Routine SendStrict(engine::WebRequest::Ptr request, ProgressCallback onProgress,
                           Object3d::Uploads::UploadingProgress::State state,
                           std::function<std::string(const std::string&)> read,
                           std::function<void(const std::string&)> onError) {
    co_await Exchange(request, onProgress, state);
    if (!ServiceRequest::Passes(*request, SuccessTest::Record)) {
        // `read` runs only on a passing answer, so it never has to cope with a failed request's
        // body.
        Call(onError, ServiceRequest::FailureText(*request));
    } else if (std::string wrong = read(request->downloadHandler().text()); !wrong.empty()) {
        Call(onError, wrong);
    }
}

}  // namespace Backend::Uploads
