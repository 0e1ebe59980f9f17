#pragma once
// The hairstyles used lately, most recent first, kept in the preferences under
// "recentHairstylesPPKey" as {"ids":[…]}. Text that does not read as that (or ids below 1) is
// taken as absent: the defaults are stored again.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/data/json_fields.h"

namespace Velmorant::Avatars {

struct RecentItems {
    std::optional<std::vector<int64_t>> ids;
    ENGINE_FIELDS(RecentItems, ids)
};

class RecentHairstyles {
public:
    static constexpr const char* kKey = "recentHairstylesPPKey";

    int maxRecentCount = 10;

    // The stored list, or `defaults` (stored at once) when there is none.
    void Load(const std::vector<int64_t>& defaults);
    // Moves or puts the id in front, keeps the first maxRecentCount and stores the list.
    void UpdateRecent(int64_t id);
    const std::vector<int64_t>& ids() const { return ids_; }

private:
    void Store() const;

    std::vector<int64_t> ids_;
};

}  // namespace Velmorant::Avatars
