#pragma once
// Files of an export: the cache copy of the input, the size limits of results, and
// the removal of what the capture road writes on its way to a result.

#include <filesystem>
#include <optional>
#include <string>

namespace ExportFiles {

// Copies a local file (a plain path or a "file://" one), whose extension must be one of the media
// extensions the editor takes, into the temporary cache folder under the input's own file name; when
// that name is taken there (an earlier copy, or the input itself), into a new GUID-named folder of its
// own. The copy's path, or none with `error` set; nothing is left behind on failure.
std::optional<std::string> CopyInputToCache(const std::string& input, std::string* error = nullptr);
// Removes a copy made by CopyInputToCache, with its own folder when it has one.
void RemoveCacheCopy(const std::string& copy);

// Brings the larger side down to `limit` as the export does: width first, then height, the other
// side scaled and cut to an integer.
void LimitSize(int& width, int& height, int limit);

// The export's work folder (overlays, the still picture), emptied at the start of every save.
std::filesystem::path WorkFolder();
// The folder the video recorder writes the application's own recordings to.
std::filesystem::path RecordingsFolder();
// A recording the application made (under RecordingsFolder()), as opposed to media handed in.
bool IsOwnRecording(const std::string& path);
// Removes a result the sharing page held when it is the application's own: a file in the data or
// the cache folder (an encoded result, a direct photo, the cache copy that is a direct video, with
// its own folder when it has one). A file elsewhere is left alone.
void RemoveResult(const std::string& result);
// Removes a file when it is there; a failure is logged.
void RemoveIfPresent(const std::filesystem::path& path);

// Removes what earlier runs of the capture road left: recordings and their unfinished parts, the
// export's work folder, cache copies of inputs, direct photo results, encoded results (already in
// the album), and unfinished temporaries at the top of the data and cache folders. Files that are
// still being written by this process are kept, and so is `keep` (a result a resumed sharing page holds).
void RemoveLeftoversOfEarlierRuns(const std::filesystem::path& keep = {});

}  // namespace ExportFiles
