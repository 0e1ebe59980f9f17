/*
 * Encodes the picture as a plain JPEG, then splices an APP1 segment with a one-tag EXIF block in
 * right after the start marker.
 */
#pragma once
// JPEG bytes of a texture carrying an EXIF orientation tag (0: no EXIF at all), built with libexif.

#include <libexif/exif-data.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"

namespace testing_support {

inline std::vector<uint8_t> ExifJpeg(const engine::Texture2D& picture, int orientation, int quality = 95) {
    std::vector<uint8_t> jpeg = engine::EncodeToJPG(picture, quality);
    if (orientation == 0 || jpeg.size() < 2) return jpeg;
    ExifData* data = exif_data_new();
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_MOTOROLA);
    ExifEntry* entry = exif_entry_new();
    // Must come before the initialize call, which does nothing for an entry without a parent and
    // allocates the data written below.
    exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
    exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
    exif_set_short(entry->data, EXIF_BYTE_ORDER_MOTOROLA, static_cast<ExifShort>(orientation));
    // The IFD keeps its own reference.
    exif_entry_unref(entry);
    unsigned char* bytes = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data, &bytes, &size);
    exif_data_unref(data);
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);  // SOI
    // The length counts its own two bytes but not the marker: 100 EXIF bytes give 102, stored high
    // byte first as 0x00 0x66.
    const unsigned length = size + 2;
    out.insert(out.end(), {0xFF, 0xE1, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length & 0xFF)});
    out.insert(out.end(), bytes, bytes + size);
    std::free(bytes);
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

}  // namespace testing_support
