/*
 * Reads a body's composition options from a JSON file, refusing one over 1 MiB before any of its
 * text is loaded.
 */
#include "avatars/playback/body_options.h"

#include "engine/data/files.h"
#include "engine/data/json.h"

namespace Velmorant::Avatars {

std::optional<BodyOptions> BodyOptions::Load(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    // On failure file_size returns the largest value, so !ec leaves a missing file to
    // ReadTextFile's own error.
    if (std::filesystem::file_size(path, ec) > (1u << 20) && !ec) {
        if (error) *error = "BodyData.json over 1 MiB";
        return std::nullopt;
    }
    const auto text = engine::files::ReadTextFile(path, error);
    if (!text) return std::nullopt;
    return engine::json::FromJson<BodyOptions>(*text, error);
}

}  // namespace Velmorant::Avatars
