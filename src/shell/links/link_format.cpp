/*
 * Checks page addresses by their scheme and host, and builds item links on a valid page or the
 * fallback.
 */
#include "shell/links/link_format.h"

#include <cctype>

namespace Links {

bool IsWebPageUrl(std::string_view url) {
    // The unsigned cast keeps bytes above 0x7f from counting as negative, and so as control
    // characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    auto lower = [](std::string_view text) {
        std::string out(text);
        for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    size_t start = 0;
    const std::string head = lower(url.substr(0, 8));
    if (head.starts_with("https://"))
        start = 8;
    else if (head.starts_with("http://"))
        start = 7;
    else
        return false;
    const size_t end = url.find_first_of(":/?#", start);
    const std::string_view host = url.substr(start, end == std::string_view::npos ? url.npos : end - start);
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    return true;
}

std::string LongLink(std::string_view pageUrl, std::string_view fallbackPage, int64_t id) {
    std::string link(IsWebPageUrl(pageUrl) ? pageUrl : fallbackPage);
    return link + kIdKey + std::to_string(id);
}

}  // namespace Links
