#pragma once
// A texture carried as an id (a new GUID) and its picture as base64 PNG text, decoded into an
// engine texture when first read. A record made from a texture the model already has borrows it;
// one decoded from its text or made from a picked image owns its texture and destroys it with the
// record.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/texture2d.h"

namespace Sticker3D {

class StickerTexture {
public:
    enum class Ownership { Borrowed, Owned };
    // Largest side of a picked image, read from its header before decoding.
    static constexpr int kMaxPickedSide = 8192;

    std::string id;
    std::string textureBase64;

    StickerTexture() = default;
    // A new id; the texture's PNG as the text.
    StickerTexture(engine::Texture2D& texture, Ownership ownership);
    ~StickerTexture();
    StickerTexture(const StickerTexture&) = delete;
    StickerTexture& operator=(const StickerTexture&) = delete;

    // The decoded picture; decodes the text on first read (an invalid text gives none, once).
    engine::Texture2D* Texture();
    // Keeps the texture (owned or borrowed) and sets the text to its PNG.
    void SetTexture(engine::Texture2D* texture, Ownership ownership);

    static std::string TextureToBase64(const engine::Texture2D& texture);
    // A new texture the caller owns, or none for text that is not strict base64 of a PNG or JPEG.
    static engine::Texture2D* Base64ToTexture(const std::string& text);
    // A picked image file decoded into a new owned record; none with `error` set when the file is
    // missing, larger than kMaxPickedSide on a side or not a PNG or JPEG.
    static std::unique_ptr<StickerTexture> FromImageFile(const std::filesystem::path& path, std::string* error);

private:
    void Release();
    engine::Ref<engine::Texture2D> texture_;
    bool owned_ = false;
    bool decodeTried_ = false;
};

using StickerTextureList = std::vector<std::shared_ptr<StickerTexture>>;

}  // namespace Sticker3D
