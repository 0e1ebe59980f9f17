/*
 * Turns lists of fields into request bodies and converts text to and from percent-encoding. A
 * WebForm only collects sections, as bytes or as a path; web_request.cpp reads them through
 * sections() and makes curl MIME parts of them when the request is sent. An UrlEncodedForm is
 * flattened into one string by Encode, so fields added later are not in that string.
 */
#include "engine/net/web_form.h"

namespace engine {

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string UnEscapeURL(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: in "100%" the sign is at index 3 of 4, so it is
        // copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string EscapeURL(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The bytes must be unsigned: 0xC3 gives the indexes 12 and 3, hence "%C3", while a negative
    // char would index before kHex.
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

void WebForm::AddField(std::string name, std::string_view value) {
    Section s;
    s.name = std::move(name);
    s.data.assign(value.begin(), value.end());
    sections_.push_back(std::move(s));
}

void WebForm::AddBinaryData(std::string name, std::span<const uint8_t> data, std::string fileName,
                            std::string mimeType) {
    Section s;
    s.name = std::move(name);
    s.data.assign(data.begin(), data.end());
    s.fileName = fileName.empty() ? "file.dat" : std::move(fileName);
    s.mimeType = mimeType.empty() ? "application/octet-stream" : std::move(mimeType);
    s.isFile = true;
    sections_.push_back(std::move(s));
}

// Stores the path without opening it; an unreadable file first shows up when WebRequest::Send
// checks its uploads.
void WebForm::AddFile(std::string name, std::filesystem::path path, std::string fileName, std::string mimeType) {
    Section s;
    s.name = std::move(name);
    s.path = std::move(path);
    s.fileName = fileName.empty() ? "file.dat" : std::move(fileName);
    s.mimeType = mimeType.empty() ? "application/octet-stream" : std::move(mimeType);
    s.isFile = true;
    sections_.push_back(std::move(s));
}

void UrlEncodedForm::AddField(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
}

std::string UrlEncodedForm::Encode() const {
    std::string out;
    for (const auto& [name, value] : fields_) {
        // Every field writes at least its '=', so `out` is empty only before the first one.
        if (!out.empty()) out.push_back('&');
        out += EscapeURL(name);
        out.push_back('=');
        out += EscapeURL(value);
    }
    return out;
}

}  // namespace engine
