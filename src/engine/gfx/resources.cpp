/*
 * Turns a resource name into a file under the data folder and reads it as text or as a texture.
 * Both loaders go through Find, which tries the given extensions in order, and both answer a miss
 * with a warning and an empty result that the caller has to check for. Nothing is kept here
 * between calls, so loading one picture twice makes two assets.
 */
#include "engine/gfx/resources.h"

#include <system_error>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/texture2d.h"

namespace engine {
namespace fs = std::filesystem;

fs::path Resources::folder() {
    const fs::path data = Paths::dataPath();
    return data.empty() ? fs::path() : data / "Resources";
}

std::optional<fs::path> Resources::Find(std::string_view name, std::initializer_list<std::string_view> extensions) {
    const fs::path root = folder();
    if (root.empty() || name.empty()) return std::nullopt;
    for (std::string_view extension : extensions) {
        auto path = files::JoinUnder(root, std::string(name) + std::string(extension));
        std::error_code ec;
        // symlink_status does not follow links, so a symbolic link is passed over even when it
        // points at a regular file, and the next extension is tried.
        if (path && fs::symlink_status(*path, ec).type() == fs::file_type::regular) return path;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    auto path = Find(name, {".json", ".txt"});
    if (!path) {
        Log::Warning("Resources: no text \"" + std::string(name) + "\"");
        return std::nullopt;
    }
    std::error_code ec;
    const auto size = fs::file_size(*path, ec);
    if (ec || size > kMostTextBytes) {
        Log::Warning("Resources: text \"" + std::string(name) + "\" " + (ec ? "unreadable" : "larger than 1 MiB"));
        return std::nullopt;
    }
    auto bytes = files::ReadFile(*path);
    // Tested again on the bytes themselves, as the file can grow after file_size.
    if (!bytes || bytes->size() > kMostTextBytes) {
        Log::Warning("Resources: text \"" + std::string(name) + "\" unreadable");
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

template <>
Texture2D* Resources::Load<Texture2D>(std::string_view name) {
    auto path = Find(name, {".png", ".jpg", ".jpeg"});
    auto bytes = path ? files::ReadFile(*path) : std::nullopt;
    if (!bytes) {
        Log::Warning("Resources: no picture \"" + std::string(name) + "\"");
        return nullptr;
    }
    auto& texture = AssetStore::Create<Texture2D>(2, 2);
    if (!texture.LoadImage(*bytes)) {
        // The asset was created before decoding, so a failed decode has to destroy it or a blank
        // texture would stay behind.
        Object::DestroyImmediate(&texture);
        Log::Warning("Resources: \"" + std::string(name) + "\" does not decode");
        return nullptr;
    }
    texture.SetName(std::string(name));
    return &texture;
}

}  // namespace engine
