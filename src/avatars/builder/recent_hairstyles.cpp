/*
 * Keeps a list of recent hairstyle ids in memory and writes it whole to the preferences after each
 * accepted update, so the stored text and ids_ agree once UpdateRecent returns.
 */
#include "avatars/builder/recent_hairstyles.h"

#include <algorithm>
#include <string>

#include "engine/data/json.h"
#include "engine/data/prefs.h"

namespace Velmorant::Avatars {

namespace {
std::optional<std::vector<int64_t>> Stored() {
    if (!engine::Prefs::HasKey(RecentHairstyles::kKey)) return std::nullopt;
    std::string error;
    std::vector<std::string> warnings;
    auto read = engine::json::FromJson<RecentItems>(engine::Prefs::GetString(RecentHairstyles::kKey), &error, &warnings);
    // A single warning discards the whole text, so a partly readable list is not loaded in part.
    if (!read || !warnings.empty() || !read->ids) return std::nullopt;
    return read->ids;
}
}  // namespace

void RecentHairstyles::Load(const std::vector<int64_t>& defaults) {
    auto stored = Stored();
    ids_ = stored ? *stored : defaults;
    ids_.erase(std::remove_if(ids_.begin(), ids_.end(), [](int64_t id) { return id < 1; }), ids_.end());
    if (!stored) Store();
}

void RecentHairstyles::UpdateRecent(int64_t id) {
    if (id < 1) return;
    ids_.erase(std::remove(ids_.begin(), ids_.end(), id), ids_.end());
    ids_.insert(ids_.begin(), id);
    // With a limit of 10 and ten other ids, the insert makes eleven and the oldest drops off; a
    // limit of 0 or less still keeps one.
    if (static_cast<int>(ids_.size()) > std::max(maxRecentCount, 1)) ids_.resize(static_cast<size_t>(std::max(maxRecentCount, 1)));
    Store();
}

void RecentHairstyles::Store() const {
    RecentItems items;
    items.ids = ids_;
    engine::Prefs::SetString(kKey, engine::json::ToJson(items));
}

}  // namespace Velmorant::Avatars
