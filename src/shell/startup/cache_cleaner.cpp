#include "shell/startup/cache_cleaner.h"

#include "capture/export/export_files.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/paths.h"
#include "engine/data/prefs.h"
#include "shell/sharing/sharing_page_controller.h"
#include "shell/state/state_loader.h"

namespace {
// The result a saved "SaveToGallery" state names, still stored or already shown again on the page.
std::filesystem::path ResumedResult() {
    if (engine::Prefs::GetString(StateLoader::PPSavedStateKey) == "SaveToGallery")
        return engine::Prefs::GetString(StateLoader::PPSavedStateParamKey);
    auto* page = engine::GameObject::FindObjectOfType<SharingPageController>(true);
    return page ? std::filesystem::path(page->pathToResult) : std::filesystem::path();
}
}  // namespace

void CacheCleaner::Start() {
    // The extension test is exact: "clip.MP4" stays, and subfolders are not visited.
    const std::filesystem::path resumed = ResumedResult();
    for (const auto& file : engine::files::ListFiles(engine::Paths::persistentDataPath())) {
        if (file.extension() != ".mp4" || file.lexically_normal() == resumed.lexically_normal()) continue;
        std::string error;
        if (!engine::files::RemoveFile(file, &error)) engine::Log::Warning("CacheCleaner: " + error);
    }
    if (cleanedThisRun.get()) return;
    cleanedThisRun.get() = true;
    ExportFiles::RemoveLeftoversOfEarlierRuns(resumed);
}
