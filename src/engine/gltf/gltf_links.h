#pragma once
// The files a glTF document links to (buffers and images named by "uri"), resolved only inside
// the model's folder.
//
// A uri is either a data: uri (embedded, left to the parser) or a relative reference to a file in
// the model's folder or below it. Refused: another scheme ("http:", "file:", ...), an absolute or
// network path, any ".." step, a NUL, a backslash, and a path that leaves the folder through a symbolic link.
// Relative references are percent-decoded first.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine::gltf {

struct LinkedFile {
    std::string uri;             // as written in the document
    std::filesystem::path path;  // absolute, inside the folder, exists
};

struct LinkCheck {
    // Why a uri was refused (the first one); empty when none was.
    std::string refusal;
    // Linked files that are not there, as written, each once, buffers first.
    std::vector<std::string> missing;
    bool missingBuffer = false;
    std::vector<LinkedFile> files;
};

// Checks "buffers[].uri" and "images[].uri" of a parsed document against `folder`.
LinkCheck CheckLinkedFiles(const nlohmann::json& document, const std::filesystem::path& folder);

// RFC 3986 percent-decoding ("%41" -> "A"); malformed escapes stay as written.
std::string PercentDecode(const std::string& text);

}  // namespace engine::gltf
