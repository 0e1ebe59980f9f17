#pragma once
// What the account calls read: sign-in answers, error lists and the user's profile. All are read
// with the by-name binder.

#include <cstdint>
#include <string>
#include <vector>

#include "backend/records/content_records.h"
#include "engine/data/json_fields.h"

namespace Backend {

struct User {
    int32_t id = 0;
    std::string email;
    std::string full_name;
    std::string username;
    std::string status;
    ENGINE_FIELDS_NAMED(User, (id, "id"), (email, "email"), (full_name, "full_name"), (username, "username"),
                        (status, "status"))
};

// The answer of e-mail sign-in, sign-up and the Google and Apple token exchange.
struct UserAuthData {
    std::string token;
    User user;
    ENGINE_FIELDS_NAMED(UserAuthData, (token, "token"), (user, "user"))
};

struct UserError {
    std::string attribute;  // the field the error is about
    std::string title;      // the message shown
    std::string type;
    std::string icon;
    ENGINE_FIELDS_NAMED(UserError, (attribute, "attribute"), (title, "title"), (type, "type"), (icon, "icon"))
};

// The error answer of the account calls, in the service's order.
struct UserErrors {
    std::vector<UserError> errors;
    ENGINE_FIELDS_NAMED(UserErrors, (errors, "errors"))

    // The titles joined with "\r\n"; empty without errors.
    std::string JoinedTitles() const;
};

struct FilledSmall {
    std::string url;
    int32_t width = 0;
    int32_t height = 0;
    ENGINE_FIELDS_NAMED(FilledSmall, (url, "url"), (width, "width"), (height, "height"))
};

struct Versions2 {
    FilledSmall filled_small;
    ENGINE_FIELDS_NAMED(Versions2, (filled_small, "filled_small"))
};

struct ProfileImage {
    std::string url;  // downloaded as the user's picture when not empty
    int32_t width = 0;
    int32_t height = 0;
    Versions versions;
    ENGINE_FIELDS_NAMED(ProfileImage, (url, "url"), (width, "width"), (height, "height"),
                        (versions, "versions"))
};

struct CoverImage {
    std::string url;
    int32_t width = 0;
    int32_t height = 0;
    Versions2 versions;
    ENGINE_FIELDS_NAMED(CoverImage, (url, "url"), (width, "width"), (height, "height"),
                        (versions, "versions"))
};

// The signed-in user's profile (GET api/profile).
struct UserProfile {
    int32_t id = 0;
    std::string email;
    std::string full_name;
    std::string username;
    std::string status;  // "active" once the account is confirmed
    std::string description;
    bool partner = false;
    bool is_charity_organization = false;
    int32_t followers_count = 0;
    int32_t followings_count = 0;
    bool show_follow_info = false;
    ProfileImage profile_image;
    CoverImage cover_image;
    bool notifications_enabled = false;
    bool velmorant_notification = false;
    std::string role;
    ENGINE_FIELDS_NAMED(UserProfile, (id, "id"), (email, "email"), (full_name, "full_name"),
                        (username, "username"), (status, "status"), (description, "description"),
                        (partner, "partner"), (is_charity_organization, "is_charity_organization"),
                        (followers_count, "followers_count"), (followings_count, "followings_count"),
                        (show_follow_info, "show_follow_info"), (profile_image, "profile_image"),
                        (cover_image, "cover_image"), (notifications_enabled, "notifications_enabled"),
                        (velmorant_notification, "velmorant_notification"), (role, "role"))

    // The status in lower case is "active"; a missing status is not.
    bool IsActivated() const;
};

}  // namespace Backend
