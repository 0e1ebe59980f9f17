#pragma once
// The stored form of a recently-used list: {"items":[{"id":5001,"lastUseTime":"190123456789.123"}]},
// compact, at most 100 items in list order, ids decimal integers, times as last-use texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/records/recording_content.h"

struct StoredContentItem {
    int64_t id = 0;
    double lastUseTime = 0;
};

inline constexpr size_t kStoredListLimit = 100;

// The first 100 records whose ids are content ids; each other record is skipped with a warning.
// `written` gets the number of items written.
std::string WriteStoredContentList(const RecordingContentList& list, size_t* written = nullptr);
// The first 100 entries; an entry without an integer id that is a content id, or without a text time,
// is skipped with a warning. None with `error` when the text is not JSON of this form.
std::optional<std::vector<StoredContentItem>> ReadStoredContentList(std::string_view text, std::string* error);
