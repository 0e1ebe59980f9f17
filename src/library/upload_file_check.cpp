/*
 * Tests a path step by step and returns the message of the first test that fails, or an empty
 * string when all pass. File errors are collected in error codes and end in a refusal.
 */
#include "library/upload_file_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

#include "engine/data/paths.h"

namespace fs = std::filesystem;

namespace Library {
namespace {

bool Inside(const fs::path& file, const fs::path& root) {
    if (root.empty()) return false;
    std::error_code ec;
    const fs::path base = fs::canonical(root, ec);
    if (ec) return false;
    auto f = file.begin();
    // Whole path parts are compared, not text: for the root /data/app, the file /data/app2/x.png
    // fails at "app2", though its text begins the same. The file must already be canonical, as the
    // root is made here.
    for (auto b = base.begin(); b != base.end(); ++b, ++f)
        if (f == file.end() || *f != *b) return false;
    return f != file.end();
}

}  // namespace

std::string CheckUploadPath(const fs::path& path) {
    if (path.empty()) return "No file to upload";
    std::string ext = path.extension().string();
    // The unsigned char matters, since tolower is undefined for negative values other than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    static const std::array<const char*, 5> allowed = {".png", ".jpg", ".jpeg", ".gif", ".mp4"};
    if (std::find(allowed.begin(), allowed.end(), ext) == allowed.end()) return "This kind of file cannot be uploaded";
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (ec || !fs::is_regular_file(real, ec)) return "The file to upload does not exist";
    if (!Inside(real, engine::Paths::persistentDataPath()) && !Inside(real, engine::Paths::temporaryCachePath()))
        return "The file to upload is outside the application's folders";
    return {};
}

}  // namespace Library
