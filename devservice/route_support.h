/*
 * Small stateless helpers that turn values into answers and text into values. Json goes through
 * one dump function into a Response, and both error answers are built from the same record,
 * wrapped in an "errors" array or bare. None of them takes a lock, so handlers may call them while
 * holding theirs.
 */
#pragma once
// What the service's route handlers share: JSON answers, error records, numbers from text, and the
// JSON of a 3D item.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/data/json_value.h"

namespace devservice::support {

using engine::json::Json;

// Titles and names may come from a client. The replace handler swaps invalid UTF-8 for U+FFFD,
// where the library's default would throw.
inline std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

inline Response JsonAnswer(const Json& j, int status = 200) { return Response::Json(Dump(j), status); }

inline Json ErrorRecord(const std::string& attribute, const std::string& title) {
    return Json{{"attribute", attribute}, {"title", title}, {"type", "invalid"}, {"icon", ""}};
}

// The account calls' error answer.
inline Response UserErrors(int status, const std::string& attribute, const std::string& title) {
    return JsonAnswer(Json{{"errors", Json::array({ErrorRecord(attribute, title)})}}, status);
}

// The album calls' error answer: one top-level Error.
inline Response ServiceError(int status, const std::string& attribute, const std::string& title) {
    return JsonAnswer(ErrorRecord(attribute, title), status);
}

// The whole text must be a decimal number within int64: "7" and "-7" convert, while "7a", " 7" and
// "" give nullopt. Ranges are the caller's matter.
inline std::optional<int64_t> ToInt(std::string_view text) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// ASCII letters alone change, whatever the locale, so the bytes of multibyte UTF-8 characters stay
// intact.
inline std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Fixed members such as price and can_edit are defaults that a caller may overwrite or erase
// afterwards, as UpdateImage and StickerJson do.
inline Json ObjectJson(const MediaItem& item, const Json& image, const std::string& archiveUrl) {
    return Json{{"id", item.id},
                {"title", item.title},
                {"tags", item.tags},
                {"download_counter", 0},
                {"type", item.type},
                {"component_type", ""},
                {"image", image},
                {"web_page_url", "https://example.org/items/" + std::to_string(item.id)},
                {"dynamic_link", ""},
                {"can_edit", true},
                {"is_top", false},
                {"status", "published"},
                {"is_favorite", false},
                {"is_for_sale", false},
                {"image_bought", false},
                {"subcategory_id", nullptr},
                {"audio", nullptr},
                {"price", 0},
                {"provider", "velmorant"},
                {"media_3d_attachment_url", archiveUrl},
                {"authorName", item.authorName},
                {"rotation_fix",
                 {{"x", item.rotationFix[0]}, {"y", item.rotationFix[1]}, {"z", item.rotationFix[2]}}}};
}

}  // namespace devservice::support
