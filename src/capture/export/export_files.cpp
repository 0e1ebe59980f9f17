#include "capture/export/export_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>

#include "capture/content/processed_content_type_tool.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"

namespace fs = std::filesystem;

namespace ExportFiles {

std::string NewGuid() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    std::uniform_int_distribution<int> digit(0, 15);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (int group : {8, 4, 4, 4, 12}) {
        if (!out.empty()) out += '-';
        for (int i = 0; i < group; ++i) out += kHex[digit(rng)];
    }
    return out;
}

namespace {
bool AllowedExtension(const std::string& ext) {
    auto in = [&](const auto& list) {
        return std::any_of(std::begin(list), std::end(list), [&](const auto& e) { return ext == e; });
    };
    return in(ProcessedContentTypeTool::imageFormats) || in(ProcessedContentTypeTool::videoFormats) ||
           ext == ".gif";
}
}  // namespace

std::optional<std::string> CopyInputToCache(const std::string& input, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::string local = input;
    constexpr std::string_view kScheme = "file://";
    if (local.starts_with(kScheme)) local.erase(0, kScheme.size());
    if (local.empty()) return fail("There is no file to export");
    std::string ext = fs::path(local).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!AllowedExtension(ext))
        return fail("The file " + fs::path(local).filename().string() + " is not a supported media file");
    std::string readError;
    auto bytes = engine::files::ReadFile(local, &readError);
    if (!bytes) return fail("The file to export could not be read: " + readError);
    fs::path folder = engine::Paths::temporaryCachePath();
    engine::files::CreateFolders(folder);
    fs::path out = folder / (NewGuid() + ext);
    std::string writeError;
    if (!engine::files::WriteFileAtomic(out, *bytes, &writeError))
        return fail("The file to export could not be copied: " + writeError);
    return out.string();
}

void LimitSize(int& width, int& height, int limit) {
    if (width > limit) {
        height = static_cast<int>(static_cast<long long>(height) * limit / width);
        width = limit;
    }
    if (height > limit) {
        width = static_cast<int>(static_cast<long long>(width) * limit / height);
        height = limit;
    }
}

}  // namespace ExportFiles
