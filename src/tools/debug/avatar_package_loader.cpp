/*
 * Brings the avatars pack in with a coroutine that runs beside the scene's frames. Start decides
 * whether there is anything to do, Load polls the request and feeds the panel, and Unpack merges
 * the file and records the success. The key is stored before the scene is reloaded, and that order
 * is what ends the cycle: the loader of the reloaded scene finds the key and stops.
 */
#include "tools/debug/avatar_package_loader.h"

#include "backend/endpoint/backend_selector.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/paths.h"
#include "engine/data/prefs.h"
#include "engine/net/web_request.h"
#include "ui/popups/download_panel.h"

namespace fs = std::filesystem;

std::string DEBUG_AvatarPackageLoader::pLink(std::string* error) const {
    // The normalized base ends in a slash, so the pack name is appended without one.
    const auto base = Backend::BackendSelector::NormalizeBaseUrl(packBase, error);
    return base ? *base + kPackName : std::string();
}

fs::path DEBUG_AvatarPackageLoader::DownloadPath() { return engine::Paths::persistentDataPath() / kDownloadName; }

void DEBUG_AvatarPackageLoader::DownloadProgress(float fraction) {
    if (downloadPanel) downloadPanel->UpdateProgress(fraction);
}

void DEBUG_AvatarPackageLoader::Start() {
    // Only the presence of the key counts, not its value.
    if (engine::Prefs::HasKey(PPAvatarsLoaded)) return;
    std::string error;
    std::string link = pLink(&error);
    if (link.empty()) {
        engine::Log::Error("avatar package: the storage folder '" + packBase + "' is refused: " + error);
        return;
    }
    if (downloadPanel) downloadPanel->ShowPanel(true);
    loading_ = true;
    StartRoutine(Load(std::move(link)));
}

// The link is taken by value because the coroutine outlives the Start call that began it; a
// reference would dangle after the first co_await.
engine::Routine DEBUG_AvatarPackageLoader::Load(std::string link) {
    const fs::path file = DownloadPath();
    std::error_code ec;
    fs::remove(file, ec);  // a stale one from an earlier run
    auto request = engine::WebRequest::Get(link);
    request->SetBodyKind(engine::WebBodyKind::Archive);
    request->DownloadToFile(file);
    request->Send();
    while (!request->isDone()) {
        DownloadProgress(request->downloadProgress());
        co_await engine::NextFrame{};
    }
    loading_ = false;
    // Both tests are needed: a request can complete as a transfer and still bring a status other
    // than 200, whose body is not the pack.
    if (request->result() != engine::WebResult::Success || request->responseCode() != 200) {
        fs::remove(file, ec);
        engine::Log::Warning("avatar package: " + link + ": " +
                             (request->error().empty() ? "status " + std::to_string(request->responseCode())
                                                       : request->error()));
        co_return;
    }
    // The loop stops as soon as the request is done, so the last fraction it showed may lie below
    // 1.
    DownloadProgress(1);
    if (!Unpack(file)) co_return;
    engine::Log::Info("avatar package: merged into " + Backend::Object3DLoadingTool::GetAvatarsDirectory().string());
    engine::SceneManager::LoadScene(0);
}

bool DEBUG_AvatarPackageLoader::Unpack(const fs::path& pack) {
    const engine::ZipResult merged =
        engine::ZipArchive::ExtractMerge(pack, Backend::Object3DLoadingTool::GetAvatarsDirectory());
    if (merged) {
        // Written only after a complete merge, so a failed one is tried again at the next start.
        engine::Prefs::SetInt(PPAvatarsLoaded, 1);
        engine::Prefs::Save();
    }
    std::error_code ec;
    // Runs after success and failure alike. With the error_code overload a failed delete does not
    // throw, and its result is ignored.
    fs::remove(pack, ec);
    if (!merged) engine::Log::Error("avatar package: cannot unpack: " + merged.error);
    return merged.ok;
}
