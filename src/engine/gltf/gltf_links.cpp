/*
 * Sorts the uris of a document's buffers and images into files found, files missing and a refusal.
 * CheckLinkedFiles prepares the folder in two forms, then one Checker walks both arrays and
 * gathers everything in a single LinkCheck. Each uri passes tests on its text first and touches
 * the disk last. A refusal does not stop the walk, so `files` may be filled even when `refusal` is
 * set, and callers must look at `refusal` first.
 */
#include "engine/gltf/gltf_links.h"

#include <algorithm>
#include <system_error>

#include "engine/data/files.h"
#include "engine/net/web_form.h"

namespace engine::gltf {
namespace fs = std::filesystem;
namespace {

// The scheme of an absolute uri ("http" of "http://x"), or empty for a relative reference.
std::string SchemeOf(const std::string& uri) {
    auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (uri.empty() || !isAlpha(uri[0])) return {};
    for (size_t i = 1; i < uri.size(); ++i) {
        char c = uri[i];
        if (c == ':') return uri.substr(0, i);
        // A character no scheme may hold ends the search before a colon is reached: "tex/a:b.png"
        // stops at '/' and counts as relative.
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
    }
    return {};
}

bool HasParentStep(const fs::path& path) {
    // Compares whole path components, so "a..b" passes while "a/../b" does not, even though it
    // would stay in the folder.
    return std::any_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

struct Checker {
    fs::path folder;      // absolute, lexically normal
    fs::path realFolder;  // with symbolic links resolved
    LinkCheck result;

    void Refuse(const std::string& uri, const std::string& why) {
        if (result.refusal.empty()) result.refusal = "linked file '" + uri + "' " + why;
    }

    void Check(const std::string& uri, bool isBuffer) {
        if (uri.rfind("data:", 0) == 0) return;  // embedded
        std::string scheme = SchemeOf(uri);
        if (!scheme.empty()) {
            Refuse(uri, "uses the scheme '" + scheme +
                            ":'; only data: uris and files in the model's folder are allowed");
            return;
        }
        // Decoding comes before the path tests, so "%2e%2e/x" is judged as "../x".
        std::string decoded = PercentDecode(uri);
        if (decoded.empty()) {
            Refuse(uri, "is an empty path");
            return;
        }
        // C file functions end a path at a NUL, so the name opened would differ from the name
        // checked.
        if (decoded.find('\0') != std::string::npos) {
            Refuse(uri, "contains a NUL character");
            return;
        }
        // Windows treats a backslash as a separator, other platforms as part of a name.
        if (decoded.find('\\') != std::string::npos) {
            Refuse(uri, "contains a backslash; linked paths use '/'");
            return;
        }
        fs::path relative(decoded);
        if (relative.is_absolute() || relative.has_root_directory() || relative.has_root_name()) {
            Refuse(uri, "is an absolute path; linked files must lie in the model's folder");
            return;
        }
        if (HasParentStep(relative)) {
            Refuse(uri, "steps up with '..'; linked files must lie in the model's folder");
            return;
        }
        auto joined = files::JoinUnder(folder, relative);
        if (!joined) {
            Refuse(uri, "lies outside the model's folder");
            return;
        }
        std::error_code ec;
        // With an error code the call returns false instead of throwing, so a directory or a
        // failed lookup counts as missing.
        bool present = fs::is_regular_file(*joined, ec);
        if (present) {
            // Both sides are compared with links resolved; otherwise a model folder that is itself
            // reached through a link would have all its files refused.
            fs::path real = fs::weakly_canonical(*joined, ec);
            if (ec || !files::IsUnder(realFolder, real)) {
                Refuse(uri, "leads out of the model's folder through a symbolic link");
                return;
            }
            result.files.push_back({uri, *joined});
            return;
        }
        if (std::find(result.missing.begin(), result.missing.end(), uri) == result.missing.end())
            result.missing.push_back(uri);
        if (isBuffer) result.missingBuffer = true;
    }

    void CheckArray(const nlohmann::json& document, const char* key, bool isBuffer) {
        auto it = document.find(key);
        if (it == document.end() || !it->is_array()) return;
        for (const auto& entry : *it) {
            if (!entry.is_object()) continue;
            auto uri = entry.find("uri");
            if (uri != entry.end() && uri->is_string()) Check(uri->get<std::string>(), isBuffer);
        }
    }
};

}  // namespace

std::string PercentDecode(const std::string& text) { return UnEscapeURL(text); }

LinkCheck CheckLinkedFiles(const nlohmann::json& document, const fs::path& folder) {
    Checker checker;
    checker.folder = fs::absolute(folder).lexically_normal();
    std::error_code ec;
    checker.realFolder = fs::weakly_canonical(checker.folder, ec);
    if (ec) checker.realFolder = checker.folder;
    if (!document.is_object()) return checker.result;
    // Buffers go first, which gives `missing` its order.
    checker.CheckArray(document, "buffers", true);
    checker.CheckArray(document, "images", false);
    return checker.result;
}

}  // namespace engine::gltf
