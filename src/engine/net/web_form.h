#pragma once
// Request bodies built from fields, and percent-encoding for URLs.
//
//   engine::WebForm form;                 // multipart/form-data
//   form.AddField("title", "My mask");
//   form.AddBinaryData("file", bytes, "mask.zip", "application/zip");
//   form.AddFile("file", "/data/clip.mp4", "clip.mp4", "video/mp4");   // read while sending
//
//   engine::UrlEncodedForm login;         // application/x-www-form-urlencoded
//   login.AddField("user", name);
//
// Both keep their sections in the order added; a name may repeat.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Percent-encodes every byte except the unreserved ones (A-Z a-z 0-9 - . _ ~), for a query value
// or a path segment. A space becomes %20.
std::string EscapeURL(std::string_view text);
// Percent-decoding ("%41" -> "A"), once; a malformed escape stays as written and '+' stays '+'.
std::string UnEscapeURL(std::string_view text);

class WebForm {
public:
    struct Section {
        std::string name;
        std::vector<uint8_t> data;
        std::string fileName;  // set for file sections only
        std::string mimeType;  // set for file sections only
        bool isFile = false;
        std::filesystem::path path;  // a section streamed from this file instead of `data`
    };

    void AddField(std::string name, std::string_view value);
    // A file section; an empty file name or MIME type gets "file.dat" / "application/octet-stream".
    void AddBinaryData(std::string name, std::span<const uint8_t> data, std::string fileName = "file.dat",
                       std::string mimeType = "application/octet-stream");
    // A file section whose bytes are read from `path` while the request is sent, so large files are
    // never held in memory; the file must be readable when the request is sent. Defaults as above.
    void AddFile(std::string name, std::filesystem::path path, std::string fileName = "file.dat",
                 std::string mimeType = "application/octet-stream");

    const std::vector<Section>& sections() const { return sections_; }

private:
    std::vector<Section> sections_;
};

class UrlEncodedForm {
public:
    void AddField(std::string name, std::string value);

    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
    // "name=value&name=value", each side escaped with EscapeURL.
    std::string Encode() const;

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace engine
