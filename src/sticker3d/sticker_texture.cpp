/*
 * Keeps a picture in two forms, base64 text and an engine texture, and makes one from the other.
 * Texture decodes the text on the first read, while SetTexture encodes the texture it is given,
 * and owned_ decides whether Release destroys the texture or just lets go of it. Picked files take
 * a longer way: their size is read from the header and checked before the pixels are decoded.
 */
#include "sticker3d/sticker_texture.h"

#include <cstring>

#include "engine/core/asset.h"
#include "engine/core/guid.h"
#include "engine/data/base64.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"

namespace Sticker3D {
namespace {

// PNG and JPEG store numbers high byte first: the bytes 04 38 give 4 * 256 + 56 = 1080. The result
// holds at most four bytes.
uint32_t BigEndian(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// Width and height from a PNG's IHDR or a JPEG's first frame header; false when not found.
bool HeaderSize(const std::vector<uint8_t>& b, uint32_t& w, uint32_t& h) {
    if (engine::DetectImageType(b) == engine::ImageFileType::Png) {
        // The 8-byte signature and the 4-byte chunk length put "IHDR" at 12, the width at 16 and
        // the height at 20, so 24 bytes are needed.
        if (b.size() < 24 || std::memcmp(&b[12], "IHDR", 4) != 0) return false;
        w = BigEndian(&b[16], 4);
        h = BigEndian(&b[20], 4);
        return true;
    }
    if (engine::DetectImageType(b) != engine::ImageFileType::Jpeg) return false;
    // Skips the two-byte start marker; from here on i stands at the start of a segment.
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF) return false;
        const uint8_t marker = b[i + 1];
        // Extra FF bytes may pad a marker, so step forward by one until the real code follows.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        const uint32_t length = BigEndian(&b[i + 2], 2);
        // C4, C8 and CC lie within the range of the frame markers but do not start a frame, so
        // they are skipped like other segments.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 9 > b.size()) return false;
            // After the marker and length comes one byte of precision, then the height and then
            // the width, the reverse of PNG's order.
            h = BigEndian(&b[i + 5], 2);
            w = BigEndian(&b[i + 7], 2);
            return true;
        }
        // The length counts its own two bytes but not the marker: a length of 16 moves i on by 18.
        if (length < 2) return false;
        i += 2 + length;
    }
    return false;
}

}  // namespace

StickerTexture::StickerTexture(engine::Texture2D& texture, Ownership ownership) : id(engine::NewGuid()) {
    SetTexture(&texture, ownership);
}

StickerTexture::~StickerTexture() { Release(); }

void StickerTexture::Release() {
    if (owned_ && texture_) engine::Object::DestroyImmediate(texture_.get());
    texture_ = nullptr;
    owned_ = false;
}

engine::Texture2D* StickerTexture::Texture() {
    if (!texture_ && !decodeTried_) {
        // Set before decoding, so a bad text costs one attempt. Text assigned to textureBase64
        // after the first read is therefore not decoded.
        decodeTried_ = true;
        if (auto* decoded = Base64ToTexture(textureBase64)) {
            texture_ = decoded;
            owned_ = true;
        }
    }
    return texture_.get();
}

void StickerTexture::SetTexture(engine::Texture2D* texture, Ownership ownership) {
    // Passing the texture already held must not destroy it; only its ownership and text are then
    // refreshed.
    if (texture != texture_.get()) Release();
    texture_ = texture;
    owned_ = texture && ownership == Ownership::Owned;
    // The text is made from the texture here, so there is nothing left to decode, even when the
    // texture is null.
    decodeTried_ = true;
    textureBase64 = texture ? TextureToBase64(*texture) : std::string();
}

std::string StickerTexture::TextureToBase64(const engine::Texture2D& texture) {
    return engine::Base64Encode(engine::EncodeToPNG(texture));
}

// The texture is created only after both decoding steps succeed, so a failed text leaves nothing
// behind in the asset store.
engine::Texture2D* StickerTexture::Base64ToTexture(const std::string& text) {
    const auto bytes = engine::Base64Decode(text);
    if (!bytes || bytes->empty()) return nullptr;
    const engine::DecodedImage image = engine::DecodeImage(*bytes);
    if (!image) return nullptr;
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(image.width, image.height, image.format);
    texture.LoadRawTextureData(image.pixels);
    texture.Apply();
    return &texture;
}

std::unique_ptr<StickerTexture> StickerTexture::FromImageFile(const std::filesystem::path& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<StickerTexture> {
        if (error) *error = why;
        return nullptr;
    };
    std::error_code ec;
    // With the error code the check does not throw; a directory or an unreadable path counts as
    // missing.
    if (!std::filesystem::is_regular_file(path, ec)) return fail("the file does not exist");
    const auto bytes = engine::files::ReadFile(path);
    if (!bytes) return fail("the file cannot be read");
    uint32_t w = 0, h = 0;
    // Decoding comes after the size check because a small file can unpack to a huge picture: 8192
    // x 8192 at four bytes a pixel is 256 MiB.
    if (!HeaderSize(*bytes, w, h)) return fail("the file is not a PNG or JPEG image");
    if (w == 0 || h == 0 || w > kMaxPickedSide || h > kMaxPickedSide)
        return fail("the image is " + std::to_string(w) + " x " + std::to_string(h) + ", larger than " +
                    std::to_string(kMaxPickedSide) + " on a side");
    const engine::DecodedImage image = engine::DecodeImage(*bytes);
    if (!image) return fail(image.error);
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(image.width, image.height, image.format);
    texture.LoadRawTextureData(image.pixels);
    texture.SetName(path.stem().string());
    texture.Apply();
    // The constructor encodes the pixels again, so the text is PNG even when a JPEG was picked.
    return std::make_unique<StickerTexture>(texture, Ownership::Owned);
}

}  // namespace Sticker3D
