#pragma once
// What the upload routines share: optional callbacks, and a request sent with its upload fraction
// reported every frame until it is done.

#include <functional>
#include <string>
#include <utility>

#include "backend/uploads/upload_links.h"
#include "engine/core/routine.h"
#include "engine/net/web_request.h"

namespace Backend::Uploads {

template <class F, class... Args>
void Call(const F& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}

using ProgressCallback = std::function<void(const Object3d::Uploads::UploadingProgress&)>;

// `log` names a line written with each fraction ("post progress - "), or nothing.
engine::Routine Exchange(engine::WebRequest::Ptr request, ProgressCallback onProgress,
                         Object3d::Uploads::UploadingProgress::State state, const char* log = nullptr);

// Sends a record request and reads its answer by the strict test: the platform's error text after
// a connection or HTTP error, the body for another failure; `read` gets the body of a passing
// answer and returns what is wrong with it (empty when it holds the record the next step uses),
// which is then the error.
engine::Routine SendStrict(engine::WebRequest::Ptr request, ProgressCallback onProgress,
                           Object3d::Uploads::UploadingProgress::State state,
                           std::function<std::string(const std::string&)> read,
                           std::function<void(const std::string&)> onError);

}  // namespace Backend::Uploads
