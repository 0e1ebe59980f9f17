/*
 * Converts a recently-used list to and from its JSON text. Both directions skip an unusable
 * element with a warning and go on, so one bad record does not cost the rest of the list. Records
 * hold ids as text while the JSON holds them as numbers, so writing parses each id first.
 */
#include "library/stored_content_list.h"

#include <limits>

#include "engine/core/log.h"
#include "engine/data/json_parse.h"
#include "engine/data/json_value.h"
#include "backend/records/content_id.h"
#include "backend/store/last_use.h"

namespace json = engine::json;

std::string WriteStoredContentList(const RecordingContentList& list, size_t* written) {
    json::Json items = json::Json::array();
    for (const auto& record : list) {
        // The limit counts items written, not records visited: with 3 unusable records among the
        // first 103, the remaining 100 are still stored. Null records are passed over without a
        // warning.
        if (items.size() == kStoredListLimit) break;
        if (!record) continue;
        const auto id = ParseContentId(record->id);
        if (!id) {
            engine::Log::Warning("Recently used: '" + record->id + "' is not a storable id; not stored");
            continue;
        }
        json::Json item = json::Json::object();
        item["id"] = *id;
        item["lastUseTime"] = LastUseText(record->lastUseTimestamp);
        items.push_back(std::move(item));
    }
    if (written) *written = items.size();
    json::Json root = json::Json::object();
    root["items"] = std::move(items);
    return root.dump();
}

std::optional<std::vector<StoredContentItem>> ReadStoredContentList(std::string_view text, std::string* error) {
    json::Json root;
    if (!json::ParseChecked(text, root, error)) return std::nullopt;
    if (!root.is_object() || !root.contains("items") || !root["items"].is_array()) {
        if (error) *error = "no \"items\" list";
        return std::nullopt;
    }
    std::vector<StoredContentItem> items;
    const auto& array = root["items"];
    // Here the limit counts entries looked at, so skipped ones use it up: 120 entries with 5
    // unusable among the first 100 give 95 items.
    for (size_t i = 0; i < array.size() && i < kStoredListLimit; ++i) {
        const auto& entry = array[i];
        // An unsigned value is compared with the int64_t maximum before it is read as int64_t;
        // 9223372036854775808 is refused instead of turning negative. Fractions and numbers in
        // quotes fail both branches.
        const bool idOk = entry.is_object() && entry.contains("id") &&
                          ((entry["id"].is_number_unsigned() &&
                            entry["id"].get<uint64_t>() <= uint64_t(std::numeric_limits<int64_t>::max())) ||
                           (entry["id"].is_number_integer() && !entry["id"].is_number_unsigned() &&
                            entry["id"].get<int64_t>() >= 0));
        if (!idOk || !entry.contains("lastUseTime") || !entry["lastUseTime"].is_string()) {
            engine::Log::Warning("Recently used: stored item " + std::to_string(i) + " is not usable; skipped");
            continue;
        }
        items.push_back({entry["id"].get<int64_t>(), LastUseFromText(entry["lastUseTime"].get<std::string>())});
    }
    return items;
}
