#pragma once
// What the gallery plug-in tells about a picture file: its size from the PNG or JPEG header and,
// for a JPEG, the orientation from its EXIF data (read through libexif), as the plug-in's code.

#include <cstdint>
#include <filesystem>
#include <span>

namespace platform {

// The plug-in's orientation codes.
enum class GalleryOrientation {
    Unknown = -1,
    Normal = 0,
    Rotate90 = 1,
    Rotate180 = 2,
    Rotate270 = 3,
    FlipHorizontal = 4,
    Transpose = 5,
    FlipVertical = 6,
    Transverse = 7,
};

struct ImageProperties {
    int width = 0;
    int height = 0;
    int orientation = -1;  // a GalleryOrientation code; -1 when unknown
};

// The EXIF orientation tag (1..8 as stored, any other stored value as it is) of JPEG bytes; 0 when
// there is none or the bytes are not a JPEG with EXIF.
int ReadExifOrientation(std::span<const uint8_t> bytes);
// The plug-in's code for an EXIF orientation: -1 for none or a value outside 1..8.
GalleryOrientation GalleryOrientationFromExif(int exif);

class GalleryImages {
public:
    static constexpr int64_t kMostFileBytes = 256ll << 20;
    // Size 0 x 0 and orientation -1 for a file that is missing, too large, or not a PNG or JPEG.
    static ImageProperties GetImageProperties(const std::filesystem::path& path);
};

}  // namespace platform
