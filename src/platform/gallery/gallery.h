#pragma once
// The device gallery stand-in: albums are folders under a gallery root, media are copied (or written)
// into <root>/<album>/<file name> under a temporary name and renamed into place.

#include <filesystem>
#include <optional>
#include <string>

namespace engine {
class Texture2D;
}

namespace platform {

struct GalleryResult {
    bool ok = false;
    std::filesystem::path path;  // where the file now is, when ok
    std::string error;           // why not, otherwise
};

struct VideoProperties {
    int width = 0;
    int height = 0;
    double duration = 0;  // seconds
    int rotation = 0;     // clockwise degrees that show the picture upright
};

class Gallery {
public:
    // The gallery root: a setting; unset (empty), it is the folder "gallery" beside the persistent
    // data folder.
    static void SetRoot(std::filesystem::path root);
    static std::filesystem::path root();

    // `album` must be a plain folder name and `fileName` a plain file name (no separators, not "."
    // or "..", not empty). A texture is written as JPEG for a ".jpg"/".jpeg" name, as PNG otherwise;
    // an image file is copied as it is. Without the gallery write permission nothing is saved.
    static GalleryResult SaveImageToGallery(const engine::Texture2D& texture, const std::string& album,
                                            const std::string& fileName);
    static GalleryResult SaveImageToGallery(const std::filesystem::path& imagePath, const std::string& album,
                                            const std::string& fileName);
    static GalleryResult SaveVideoToGallery(const std::filesystem::path& videoPath, const std::string& album,
                                            const std::string& fileName);

    // Size, duration and rotation of a local video file; nullopt with `error` when it cannot be read.
    static std::optional<VideoProperties> GetVideoProperties(const std::filesystem::path& path,
                                                             std::string* error = nullptr);
};

}  // namespace platform
