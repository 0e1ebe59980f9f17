/*
 * Sorts a path into image, video, GIF or unknown by its last extension, ignoring case and never
 * opening the file.
 */
#include "backend/records/processed_content_type_tool.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/log.h"

namespace {
// Taking unsigned char matters: std::tolower is undefined for the negative values a plain char can
// hold.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
}  // namespace

ProcessedContentTypeTool::ContentType ProcessedContentTypeTool::GetContentTypeByPath(std::string_view path) {
    if (path.empty()) return ContentType::Unknown;
    // The dot stays, as in the format lists: "a.b/Clip.MP4" gives ".mp4", while "a.b/clip" matches
    // nothing and ends as Unknown.
    const std::string extension = Lower(std::filesystem::path(path).extension().string());
    engine::Log::Info("GetContentTypeByPath - " + extension);
    for (const auto& format : imageFormats) {
        const bool equals = Lower(format) == extension;
        engine::Log::Info("try format - " + format + "; actual format - " + extension +
                          "; equals - " + (equals ? "True" : "False"));
        if (equals) {
            engine::Log::Info("return image");
            return ContentType::Image;
        }
    }
    // ".webp" is in this list, so such a picture counts as Video.
    for (const auto& format : videoFormats)
        if (Lower(format) == extension) return ContentType::Video;
    if (extension == ".gif") return ContentType::GIF;
    return ContentType::Unknown;
}
