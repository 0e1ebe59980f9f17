/*
 * Joins account error titles into one text and tests a profile's status without regard to letter
 * case.
 */
#include "backend/records/account_records.h"

namespace Backend {

std::string UserErrors::JoinedTitles() const {
    std::string text;
    for (size_t i = 0; i < errors.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += errors[i].title;
    }
    return text;
}

bool UserProfile::IsActivated() const {
    std::string lower = status;
    // Converts ASCII letters only, independent of locale: "Active" passes.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower == "active";
}

}  // namespace Backend
