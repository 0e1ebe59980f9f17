/*
 * Parses the text twice: first as plain JSON, to insist on a PreviewsVersion that fits an int32_t,
 * then into the struct, where problems with other fields go to a list that is dropped.
 */
#include "avatars/builder/pack_versions.h"

#include <limits>

#include "engine/data/json.h"

namespace Velmorant::Avatars {

std::optional<Versions> ParseVersions(std::string_view text, std::string* error) {
    engine::json::Json document;
    if (!engine::json::detail::Parse(text, document, false, error)) return std::nullopt;
    const auto* previews = document.is_object() && document.contains("PreviewsVersion")
                               ? &document["PreviewsVersion"]
                               : nullptr;
    // Compared as int64_t, so that 3000000000, say, is refused here and not narrowed into the
    // field.
    if (!previews || !previews->is_number_integer() ||
        previews->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
        previews->get<int64_t>() > std::numeric_limits<int32_t>::max()) {
        if (error) *error = "versions.json has no integer PreviewsVersion";
        return std::nullopt;
    }
    std::vector<std::string> warnings;  // the unused versions may be anything
    return engine::json::FromJson<Versions>(text, error, &warnings);
}

}  // namespace Velmorant::Avatars
