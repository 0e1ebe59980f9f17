/*
 * Parses the stamp list and loads each stamp's pictures by name when they are first asked for.
 * File names pass through StampResourceName before a request is made, and a refused name leaves
 * the picture null.
 */
#include "maskbuilder/stamps/stamps_data.h"

#include "backend/maskbuilder/mask_builder_requests.h"
#include "engine/core/log.h"
#include "engine/data/json_named.h"

namespace MasksBuilder {
namespace {
void DestroyLoaded(engine::Ref<engine::Texture2D>& texture) {
    if (auto* loaded = texture.get()) engine::Object::DestroyImmediate(loaded);
    texture = {};
}
}  // namespace

std::optional<std::string> StampResourceName(std::string_view fileName) {
    std::string name(fileName);
    // Removes each ".png" found, not just one at the end: "lips/a.png.png" becomes "lips/a".
    for (size_t at = name.find(".png"); at != std::string::npos; at = name.find(".png", at)) name.erase(at, 4);
    // Checked after the removal, which can itself form a parent step: "..png." turns into "..".
    // Only whole path parts count, so "a..b" passes.
    const bool climbs = name == ".." || name.starts_with("../") || name.ends_with("/..") ||
                        name.find("/../") != std::string::npos;
    if (name.empty() || name.front() == '/' || climbs || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        engine::Log::Warning("Stamps: no picture for the file name \"" + std::string(fileName) + "\"");
        return std::nullopt;
    }
    return name;
}

engine::Texture2D* stampObject::preview() {
    // A failed load leaves this null, so the next call tries again.
    if (!Preview) LoadPreview();
    return Preview.get();
}

engine::Texture2D* stampObject::texture() {
    if (!Texture) LoadTexture();
    return Texture.get();
}

void stampObject::LoadPreview() {
    DestroyLoaded(Preview);
    // A stamp may have no preview, so an empty path is skipped quietly; an empty texture path goes
    // on and logs a warning.
    if (previewPath.empty()) return;
    if (auto name = StampResourceName(previewPath)) Preview = Backend::MaskBuilderRequests::GetStampPreview(*name);
}

void stampObject::LoadTexture() {
    DestroyLoaded(Texture);
    if (auto name = StampResourceName(texturePath)) Texture = Backend::MaskBuilderRequests::GetStampTexture(*name);
}

void stampObject::DeletePreview() { DestroyLoaded(Preview); }
void stampObject::DeleteTexture() { DestroyLoaded(Texture); }

void StampsData::Clear() {
    // Frees the full pictures but keeps the entries and previews, so pointers to the entries stay
    // valid and texture() can load again.
    for (auto& stamp : stamps) stamp.DeleteTexture();
}

// An unreadable or malformed list gives an empty one, so the panel shows no tiles.
StampsData ParseStampsData(const std::optional<std::string>& text) {
    if (!text) {
        engine::Log::Warning("Stamps: the stamp list cannot be read");
        return {};
    }
    std::string error;
    auto data = engine::json::named::FromJson<StampsData>(*text, &error);
    if (!data) {
        engine::Log::Warning("Stamps: the stamp list is not a stamp list: " + error);
        return {};
    }
    return std::move(*data);
}

}  // namespace MasksBuilder
