#include "backend/account/sign_in_messages.h"

#include <optional>
#include <vector>

#include "backend/records/account_records.h"
#include "engine/data/json_named.h"

namespace Backend {
namespace {
// An answer that is an error list: the list must be there.
struct ErrorListAnswer {
    std::optional<std::vector<UserError>> errors;
    ENGINE_FIELDS_NAMED(ErrorListAnswer, (errors, "errors"))
};
}  // namespace

std::string SignInErrorMessage(const std::string& error, const std::string& body) {
    if (body.empty()) return error;
    std::vector<std::string> warnings;
    auto answer = engine::json::named::FromJson<ErrorListAnswer>(body, nullptr, &warnings);
    if (!answer || !answer->errors || !warnings.empty()) return error;
    UserErrors list{*answer->errors};
    return list.JoinedTitles();
}

}  // namespace Backend
