/*
 * Classes a path as image, GIF or video by comparing its lower-cased extension with a short list;
 * the file is never opened, so its content plays no part.
 */
#include "ui/utils/path_utils.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace UniUtils {
namespace {
// The extension as the platform's path functions give it, lower-cased.
std::string LowerExtension(std::string_view path) {
    // The dot is kept, so "a/B.PNG" ends up as ".png"; a name without an extension gives an empty
    // string, which matches no list.
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

bool OneOf(std::string_view path, std::initializer_list<std::string_view> extensions) {
    std::string ext = LowerExtension(path);
    return std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
}
}  // namespace

bool PathUtils::PathIsImage(std::string_view path) { return OneOf(path, {".png", "png", ".jpg", "jpg"}); }
bool PathUtils::PathIsGif(std::string_view path) { return OneOf(path, {".gif", "gif"}); }
bool PathUtils::PathIsVideo(std::string_view path) { return OneOf(path, {".mp4", "mp4"}); }

}  // namespace UniUtils
