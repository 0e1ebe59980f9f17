#pragma once
// Item links: "<page address>?image_id=<decimal id>".

#include <cstdint>
#include <string>
#include <string_view>

namespace Links {

inline constexpr const char* kIdKey = "?image_id=";

// An "http://" or "https://" address with a host, and no spaces or control characters.
bool IsWebPageUrl(std::string_view url);
// pageUrl when it is a web page address, else fallbackPage; then the id key and the id.
std::string LongLink(std::string_view pageUrl, std::string_view fallbackPage, int64_t id);

}  // namespace Links
