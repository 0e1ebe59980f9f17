#include "library/item_kinds.h"

#include <algorithm>
#include <cctype>

namespace Library {

std::string LowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool IsStillProcessing(const Backend::Image& image) {
    const std::string status = LowerCase(image.status);
    return image.animated && status != "active" && status != "thumbnails_ready";
}

}  // namespace Library
