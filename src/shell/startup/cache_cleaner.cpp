#include "shell/startup/cache_cleaner.h"

#include "capture/export/export_files.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/paths.h"

void CacheCleaner::Start() {
    // The extension test is exact: "clip.MP4" stays, and subfolders are not visited.
    for (const auto& file : engine::files::ListFiles(engine::Paths::persistentDataPath())) {
        if (file.extension() != ".mp4") continue;
        std::string error;
        if (!engine::files::RemoveFile(file, &error)) engine::Log::Warning("CacheCleaner: " + error);
    }
    if (cleanedThisRun.get()) return;
    cleanedThisRun.get() = true;
    ExportFiles::RemoveLeftoversOfEarlierRuns();
}
