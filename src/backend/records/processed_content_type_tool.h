#pragma once
// The kind of media a file path names, by its extension.

#include <string>
#include <string_view>
#include <vector>

class ProcessedContentTypeTool {
public:
    enum class ContentType { Video = 0, Image = 1, GIF = 2, Unknown = 3 };

    static inline const std::vector<std::string> imageFormats{".jpg", ".png", ".jpeg", ".heic"};
    static inline const std::vector<std::string> videoFormats{".mp4", ".webm", ".webp", ".mov"};

    static ContentType GetContentTypeByPath(std::string_view path);
};
