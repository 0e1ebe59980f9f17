#pragma once
// Media kinds by a path's extension, lower-cased.

#include <string_view>

namespace UniUtils {

class PathUtils {
public:
    // ".png" or ".jpg" ("png", "jpg" too); ".jpeg" is not an image here.
    static bool PathIsImage(std::string_view path);
    static bool PathIsGif(std::string_view path);
    static bool PathIsVideo(std::string_view path);
};

}  // namespace UniUtils
