/*
 * Loads a picture file whole and takes two things from the same bytes: the pixel size, by walking
 * the PNG or JPEG header by hand, and the orientation, through libexif. The two are independent,
 * so a JPEG without EXIF still gets its size. Whatever is not found keeps its default, and no
 * error is reported.
 */
#include "platform/gallery/image_properties.h"

#include <libexif/exif-data.h>

#include <system_error>

#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"

namespace platform {
namespace {

// Big-endian, as PNG and JPEG store numbers: 0x02 0x80 gives 640. Nothing is bounds-checked here,
// so callers test the length first.
uint32_t Big16(std::span<const uint8_t> b, size_t at) { return (uint32_t(b[at]) << 8) | b[at + 1]; }
uint32_t Big32(std::span<const uint8_t> b, size_t at) { return (Big16(b, at) << 16) | Big16(b, at + 2); }

// Width and height from the header, 0 x 0 when not found.
void ReadSize(std::span<const uint8_t> bytes, ImageProperties& out) {
    switch (engine::DetectImageType(bytes)) {
        case engine::ImageFileType::Png:
            // The 8-byte signature and the first chunk's length and type come before the width at
            // 16; the height ends at byte 24.
            if (bytes.size() >= 24) {
                out.width = static_cast<int>(Big32(bytes, 16));
                out.height = static_cast<int>(Big32(bytes, 20));
            }
            return;
        case engine::ImageFileType::Jpeg: {
            size_t at = 2;
            // Nine bytes from the marker reach the end of a frame header's width, the furthest
            // read below.
            while (at + 9 <= bytes.size()) {
                if (bytes[at] != 0xFF) return;
                const uint8_t marker = bytes[at + 1];
                // Extra 0xFF fill bytes may stand before a marker.
                if (marker == 0xFF) {
                    ++at;
                    continue;
                }
                // C4, C8 and CC lie in the start-of-frame range but do not start a frame.
                const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
                if (frame) {
                    out.height = static_cast<int>(Big16(bytes, at + 5));
                    out.width = static_cast<int>(Big16(bytes, at + 7));
                    return;
                }
                // End of image or start of scan: no frame header is looked for beyond it.
                if (marker == 0xD9 || marker == 0xDA) return;
                // These markers stand alone, with no length field to step over.
                if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
                    at += 2;
                    continue;
                }
                // The length counts its own two bytes but not the marker: a length of 16 moves on
                // by 18.
                at += 2 + Big16(bytes, at + 2);
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace

int ReadExifOrientation(std::span<const uint8_t> bytes) {
    if (engine::DetectImageType(bytes) != engine::ImageFileType::Jpeg) return 0;
    ExifData* data = exif_data_new_from_data(bytes.data(), static_cast<unsigned int>(bytes.size()));
    if (!data) return 0;
    int orientation = 0;
    // The type and size are checked because exif_get_short reads two bytes, in the byte order of
    // this EXIF block.
    if (ExifEntry* entry = exif_data_get_entry(data, EXIF_TAG_ORIENTATION);
        entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->size >= 2)
        orientation = exif_get_short(entry->data, exif_data_get_byte_order(data));
    exif_data_unref(data);
    return orientation;
}

// The two numberings differ: EXIF 6 becomes code 1, EXIF 8 becomes code 3.
GalleryOrientation GalleryOrientationFromExif(int exif) {
    switch (exif) {
        case 1: return GalleryOrientation::Normal;
        case 2: return GalleryOrientation::FlipHorizontal;
        case 3: return GalleryOrientation::Rotate180;
        case 4: return GalleryOrientation::FlipVertical;
        case 5: return GalleryOrientation::Transpose;
        case 6: return GalleryOrientation::Rotate90;
        case 7: return GalleryOrientation::Transverse;
        case 8: return GalleryOrientation::Rotate270;
        default: return GalleryOrientation::Unknown;
    }
}

ImageProperties GalleryImages::GetImageProperties(const std::filesystem::path& path) {
    ImageProperties properties;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // Tested before reading, so an oversized file is never loaded.
    if (ec || size > static_cast<uintmax_t>(kMostFileBytes)) return properties;
    auto bytes = engine::files::ReadFile(path);
    if (!bytes) return properties;
    ReadSize(*bytes, properties);
    properties.orientation = static_cast<int>(GalleryOrientationFromExif(ReadExifOrientation(*bytes)));
    return properties;
}

}  // namespace platform
