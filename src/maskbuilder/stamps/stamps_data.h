#pragma once
// The built-in stamp list ("Masks/Stamps/stamps.json": {"stamps": [{"name", "previewPath",
// "texturePath"}]}, read by name) and each stamp's preview and full texture, loaded on first use.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/data/json_fields.h"
#include "engine/gfx/texture2d.h"

namespace MasksBuilder {

enum class StampType { Lip = 0, Eyelid = 1, Eyelash = 2, Tatoo = 3, None = 4 };

struct stampObject {
    std::string name;
    std::string previewPath;  // file name in "Masks/Stamps/Previews"; empty: no preview
    std::string texturePath;  // file name in "Masks/Stamps/Stamps"
    ENGINE_FIELDS(stampObject, name, previewPath, texturePath)

    engine::Texture2D* preview();
    engine::Texture2D* texture();
    void LoadPreview();
    void LoadTexture();
    void DeletePreview();
    void DeleteTexture();

private:
    engine::Ref<engine::Texture2D> Preview, Texture;
};

struct StampsData {
    std::vector<stampObject> stamps;
    ENGINE_FIELDS(StampsData, stamps)

    // Drops every loaded full texture; the previews stay.
    void Clear();
};

// The resource name of a stamp picture's file name: every ".png" removed. None (with a warning)
// for a name that is empty, absolute, climbs with "..", or holds a backslash.
std::optional<std::string> StampResourceName(std::string_view fileName);

// The list in a stamp file's text; empty, with a warning, when the text is none or not a list.
StampsData ParseStampsData(const std::optional<std::string>& text);

}  // namespace MasksBuilder
