/*
 * Turns the URL of a GIF or MP4 into a local file path, from the cache when the file is there and
 * through the sticker loader otherwise. Each early failure goes to onError before anything is
 * downloaded.
 */
#include "library/remote_media.h"

#include "backend/sticker_loading_tool.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"

namespace Library {

void FetchRemoteMedia(const std::string& url, const std::string& ext, PathCallback onPath, FailureCallback onError) {
    auto fail = [&](const std::string& why) {
        if (onError) onError(why);
    };
    if (ext != ".gif" && ext != ".mp4") return fail("Only GIF and MP4 files are played");
    auto* tool = StickerLoadingTool::Instance();
    if (!tool) return fail("The sticker loader is not available");
    const auto root = tool->StickersPath();
    if (root.empty()) return fail("The data folders are not configured");
    const auto folder = root / "Remote";
    std::string error;
    if (!engine::files::CreateFolders(folder, &error)) return fail(error);
    // The same URL and extension always give the same name, which is how the check below finds an
    // earlier download.
    const auto file = folder / (Backend::Object3DLoadingTool::CoverFileStem(url) + ext);
    if (engine::files::Exists(file)) {
        if (onPath) onPath(file.string());
        return;
    }
    tool->LoadFromUrlIntoFile(url, file, std::move(onPath), nullptr, std::move(onError));
}

}  // namespace Library
