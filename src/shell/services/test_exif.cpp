/*
 * Reads an image file, decodes it, corrects its orientation if it is a JPEG and uploads the pixels
 * into a new texture. Read and decode failures are logged and return null before a texture is
 * created.
 */
#include "shell/services/test_exif.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/gfx/exif_orientation.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "platform/gallery/image_properties.h"

namespace {

std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // Taking unsigned char matters: std::tolower is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace

engine::Texture2D* TestExif::GetImage(const std::string& path) {
    std::string error;
    auto bytes = engine::files::ReadFile(path, &error);
    if (!bytes) {
        engine::Log::Error("TestExif: cannot read " + path + ": " + error);
        return nullptr;
    }
    engine::DecodedImage image = engine::DecodeImage(*bytes);
    if (!image) {
        engine::Log::Error("TestExif: " + path + " does not decode: " + image.error);
        return nullptr;
    }
    const std::string ext = LowerExtension(path);
    // The orientation comes from the undecoded file bytes. The turn must precede the texture's
    // creation, because a quarter turn swaps width and height: 4000x3000 becomes 3000x4000.
    if (ext == ".jpg" || ext == ".jpeg") engine::TurnUprightByExif(image, platform::ReadExifOrientation(*bytes));
    auto* texture = &engine::AssetStore::Create<engine::Texture2D>(image.width, image.height, image.format);
    texture->LoadRawTextureData(image.pixels);
    texture->Apply();
    return texture;
}
