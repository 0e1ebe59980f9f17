#pragma once
// What a passing answer of the upload chains must hold for the step that uses it, and what a
// passing answer that does not hold it reports: the service's error titles when it carries them,
// else the caller's text.

#include <optional>
#include <string>

#include "backend/uploads/upload_links.h"
#include "backend/uploads/upload_records.h"
#include "engine/data/json_named.h"

namespace Backend::Uploads {

// The attachment id, the form's URL and the signed values (the ACL and content type may be empty).
bool Usable(const Object3d::Uploads::UploadAttachmentLink& link);
// The upload id and the signed URL.
bool Usable(const Object3d::Uploads::UploadMediaLink& link);
// The new item's id: a positive decimal number.
bool Usable(const Object3d::UploadObjectSuccessResponse& record);

// The titles of the service's errors an answer carries (an "errors" list, or one error record with
// its attribute and title), joined with "\r\n"; empty when it carries none.
std::string ErrorTitles(const std::string& body);

// Reads a passing answer into `out` when it holds a usable record and returns empty; otherwise
// returns the failure: the answer's error titles, else `otherwise`.
template <class T>
std::string ReadUsable(const std::string& body, std::optional<T>& out, const std::string& otherwise) {
    auto read = engine::json::named::FromJson<T>(body);
    if (read && Usable(*read)) {
        out = std::move(read);
        return {};
    }
    std::string titles = ErrorTitles(body);
    return titles.empty() ? otherwise : titles;
}

}  // namespace Backend::Uploads
