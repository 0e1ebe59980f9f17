/*
 * Copies an export's input into the cache and later clears away what the capture and export steps
 * wrote. CopyInputToCache and RemoveCacheCopy are a pair: the first may put a copy into a
 * GUID-named folder, and the second recognises that layout and removes the folder with it.
 * RemoveResult and RemoveLeftoversOfEarlierRuns choose by location and file name, since no list of
 * written files is kept. LimitSize stands apart and does arithmetic on a size.
 */
#include "capture/export/export_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>

#include "backend/records/processed_content_type_tool.h"
#include "engine/core/guid.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"

namespace fs = std::filesystem;

namespace ExportFiles {

namespace {
// Compares exactly, so ext must be in lower case with its leading dot, as LowerExtension returns
// it.
bool AllowedExtension(const std::string& ext) {
    auto in = [&](const auto& list) {
        return std::any_of(std::begin(list), std::end(list), [&](const auto& e) { return ext == e; });
    };
    return in(ProcessedContentTypeTool::imageFormats) || in(ProcessedContentTypeTool::videoFormats) ||
           ext == ".gif";
}

std::string LowerExtension(const fs::path& path) {
    std::string ext = path.extension().string();
    // Taking each byte as unsigned char matters: std::tolower is undefined for negative values
    // other than EOF, and bytes of non-ASCII names can be negative.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

bool IsGuid(const std::string& text) {
    static const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    return std::regex_match(text, guid);
}

// The encoder's result names: "VelmorantOstrel_yyyy_MM_dd_HH_mm_ss" with its extension.
bool IsEncodedResultName(const std::string& name) {
    static const std::regex result(R"(VelmorantOstrel_\d{4}(_\d{2}){5}\.(png|gif|mp4))");
    return std::regex_match(name, result);
}

// Every file directly inside `folder` that `pick` chooses, and every leftover temporary; files this
// process is still writing are kept.
template <class Pick>
void RemoveFilesIn(const fs::path& folder, Pick pick, const fs::path& keep) {
    for (const auto& file : engine::files::ListFiles(folder)) {
        if (!keep.empty() && file.lexically_normal() == keep.lexically_normal()) continue;
        // The temporary name is looked at first: pick is not asked about such files, so a caller
        // that takes everything still spares a temporary in use.
        bool remove = engine::files::IsTemporaryName(file) ? engine::files::IsLeftoverTemporary(file) : pick(file);
        if (remove) RemoveIfPresent(file);
    }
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
    const fs::path name = fs::path(local).filename();
    if (!AllowedExtension(LowerExtension(name)))
        return fail("The file " + name.string() + " is not a supported media file");
    std::string readError;
    auto bytes = engine::files::ReadFile(local, &readError);
    if (!bytes) return fail("The file to export could not be read: " + readError);
    fs::path folder = engine::Paths::temporaryCachePath();
    if (engine::files::Exists(folder / name)) folder /= engine::NewGuid();
    std::string writeError;
    if (!engine::files::CreateFolders(folder, &writeError) ||
        !engine::files::WriteFileAtomic(folder / name, *bytes, &writeError)) {
        // Just the folder made for this copy may go; the cache folder itself holds other files.
        if (folder != engine::Paths::temporaryCachePath()) engine::files::RemoveFolder(folder);
        return fail("The file to export could not be copied: " + writeError);
    }
    return (folder / name).string();
}

void RemoveCacheCopy(const std::string& copy) {
    if (copy.empty()) return;
    const fs::path path = copy;
    const fs::path cache = engine::Paths::temporaryCachePath();
    // A copy has its own folder when it sits two levels below the cache and the middle name is a
    // GUID. For a copy at the top of the cache the grandparent is the cache's parent, so the test
    // fails and the single file is removed.
    if (path.parent_path().parent_path() == cache && IsGuid(path.parent_path().filename().string())) {
        std::string error;
        if (!engine::files::RemoveFolder(path.parent_path(), &error))
            engine::Log::Warning("The export's copy could not be removed: " + error);
        return;
    }
    RemoveIfPresent(path);
}

fs::path WorkFolder() { return engine::Paths::persistentDataPath() / "Recording"; }

fs::path RecordingsFolder() { return engine::Paths::temporaryCachePath() / "Recordings"; }

bool IsOwnRecording(const std::string& path) {
    // Normalising first makes "Recordings/../a.mp4" count as a.mp4 beside the folder, and the
    // second test excludes the folder itself.
    return !path.empty() && engine::files::IsUnder(RecordingsFolder(), fs::path(path).lexically_normal()) &&
           fs::path(path).lexically_normal() != RecordingsFolder().lexically_normal();
}

void RemoveResult(const std::string& result) {
    std::string local = result;
    constexpr std::string_view kScheme = "file://";
    if (local.starts_with(kScheme)) local.erase(0, kScheme.size());
    if (local.empty()) return;
    const fs::path path = fs::path(local).lexically_normal();
    if (!engine::files::IsFile(path)) return;
    // Results in the cache go through RemoveCacheCopy, so that a GUID folder goes along with its
    // file; results in the data folder are removed as single files.
    if (engine::files::IsUnder(engine::Paths::temporaryCachePath().lexically_normal(), path))
        RemoveCacheCopy(path.string());
    else if (engine::files::IsUnder(engine::Paths::persistentDataPath().lexically_normal(), path))
        RemoveIfPresent(path);
}

void RemoveIfPresent(const fs::path& path) {
    std::string error;
    if (!engine::files::RemoveFile(path, &error)) engine::Log::Warning("Could not remove a file: " + error);
}

void RemoveLeftoversOfEarlierRuns(const fs::path& keep) {
    const fs::path cache = engine::Paths::temporaryCachePath();
    const fs::path data = engine::Paths::persistentDataPath();
    RemoveFilesIn(RecordingsFolder(), [](const fs::path&) { return true; }, keep);
    RemoveFilesIn(cache / "tempdata", [](const fs::path&) { return true; }, keep);
    RemoveFilesIn(cache, [](const fs::path& f) { return AllowedExtension(LowerExtension(f)); }, keep);
    for (const auto& folder : engine::files::ListFolders(cache))
        if (IsGuid(folder.filename().string())) engine::files::RemoveFolder(folder);
    // Here a file goes by the encoder's full name pattern, not by its extension, so other media in
    // the data folder stays.
    RemoveFilesIn(data, [](const fs::path& f) { return IsEncodedResultName(f.filename().string()); }, keep);
    engine::files::RemoveFolder(WorkFolder());
}

// For 3000 by 4000 and a limit of 2048 the first step gives 2048 by 2730 and the second 1536 by
// 2048. The second step works from the already reduced width, and a size within the limit is
// unchanged. The products are taken as long long since a side times the limit can exceed an int.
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
