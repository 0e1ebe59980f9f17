/*
 * Decides whether a parsed answer holds what the next upload step needs, and finds the service's
 * error titles in one that does not. ReadUsable in the header joins the two: it parses, asks the
 * Usable overload for that record type, and turns to ErrorTitles only after a refusal. An empty
 * result from ErrorTitles makes it fall back to the caller's text.
 */
#include "backend/uploads/upload_answers.h"

#include <vector>

#include "backend/endpoint/service_request.h"
#include "backend/records/account_records.h"
#include "backend/records/content_id.h"

namespace Backend::Uploads {
namespace {

struct ErrorListAnswer {
    std::optional<std::vector<UserError>> errors;
    ENGINE_FIELDS_NAMED(ErrorListAnswer, (errors, "errors"))
};

struct ErrorRecordAnswer {
    std::optional<std::string> attribute;
    std::optional<std::string> title;
    ENGINE_FIELDS_NAMED(ErrorRecordAnswer, (attribute, "attribute"), (title, "title"))
};

}  // namespace

bool Usable(const Object3d::Uploads::UploadAttachmentLink& link) {
    const auto& f = link.fields;
    return !link.id.empty() && !link.url.empty() && !f.key.empty() && !f.policy.empty() &&
           !f.xAmzCredentials.empty() && !f.xAmzAlgorith.empty() && !f.xAmzDate.empty() && !f.xAmzSignature.empty();
}

bool Usable(const Object3d::Uploads::UploadMediaLink& link) { return !link.id.empty() && !link.upload_url.empty(); }

bool Usable(const Object3d::UploadObjectSuccessResponse& record) {
    // The id arrives as text: "42" passes, while "0" or text that yields no number is refused.
    auto id = ParseContentId(record.Id);
    return id && *id > 0;
}

std::string ErrorTitles(const std::string& body) {
    // Whatever else the answer holds is no concern here: mistyped fields are not logged.
    std::vector<std::string> ignored;
    if (auto list = engine::json::named::FromJson<ErrorListAnswer>(body, nullptr, &ignored); list && list->errors)
        return UserErrors{*list->errors}.JoinedTitles();
    // A stored item's record has a "title" key too, so the title counts as an error only when an
    // attribute comes with it.
    if (auto one = engine::json::named::FromJson<ErrorRecordAnswer>(body, nullptr, &ignored);
        one && one->attribute && one->title)
        return *one->title;
    return {};
}

}  // namespace Backend::Uploads
