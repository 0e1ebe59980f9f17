/*
 * Finds stamp pictures under the local mask builder folder and fills that folder from a downloaded
 * archive. The lookups build on one another, from the root through the stamps folder to a single
 * file, and a missing parent makes the later ones return nothing. The download runs as a routine
 * that checks the URL, waits frame by frame, unpacks and then reports through onDone.
 * maskMakerContentUrl must be set before the download is started, since its value is copied at
 * that moment.
 */
#include "backend/maskbuilder/mask_builder_requests.h"

#include "backend/endpoint/service_request.h"
#include "backend/uploads/upload_exchange.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/guid.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/resources.h"
#include "engine/net/web_request.h"

namespace Backend {
namespace fs = std::filesystem;
using Uploads::Call;

namespace {
// The kind must match as well as the name: a folder called "star.png" is not returned as a file.
// The error_code overloads turn an unreadable path into nullopt instead of an exception.
std::optional<fs::path> Existing(const fs::path& p, bool folder) {
    std::error_code ec;
    if (p.empty()) return std::nullopt;
    if (folder ? fs::is_directory(p, ec) : fs::is_regular_file(p, ec)) return p;
    return std::nullopt;
}

// Only computes the path, so the lookups can use it without creating the folder as
// GetMaskBuilderDirectory does.
fs::path MaskBuilderPath() {
    const fs::path persistent = engine::Paths::persistentDataPath();
    return persistent.empty() ? fs::path() : persistent / "MaskBuilder";
}

// A stamp's file name: one plain path segment.
bool PlainName(const std::string& name) {
    // Both separators are refused on every platform, so a name such as "../x" cannot lead out of
    // the stamp folder.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}
}  // namespace

MaskBuilderRequests::path MaskBuilderRequests::GetMaskBuilderDirectory() {
    fs::path folder = MaskBuilderPath();
    std::string error;
    if (folder.empty() || !engine::files::CreateFolders(folder, &error)) return {};
    return folder;
}

std::optional<MaskBuilderRequests::path> MaskBuilderRequests::GetStampsDirectory() {
    const fs::path folder = MaskBuilderPath();
    return folder.empty() ? std::nullopt : Existing(folder / "Stamps", true);
}

std::optional<MaskBuilderRequests::path> MaskBuilderRequests::GetStampsPreviewsDirectory() {
    auto stamps = GetStampsDirectory();
    return stamps ? Existing(*stamps / "Previews", true) : std::nullopt;
}

std::optional<MaskBuilderRequests::path> MaskBuilderRequests::GetStampsTexturesDirectory() {
    auto stamps = GetStampsDirectory();
    // The inner folder repeats its parent's name, so the stamp "star" is at
    // P/MaskBuilder/Stamps/Stamps/star.png.
    return stamps ? Existing(*stamps / "Stamps", true) : std::nullopt;
}

std::optional<MaskBuilderRequests::path> MaskBuilderRequests::GetStampTexturePath(const std::string& name) {
    auto folder = GetStampsTexturesDirectory();
    if (!folder || !PlainName(name)) return std::nullopt;
    return Existing(*folder / (name + ".png"), false);
}

std::optional<MaskBuilderRequests::path> MaskBuilderRequests::GetStampPreviewPath(const std::string& name) {
    auto folder = GetStampsPreviewsDirectory();
    if (!folder || !PlainName(name)) return std::nullopt;
    return Existing(*folder / (name + ".png"), false);
}

engine::Texture2D* MaskBuilderRequests::GetStampTexture(const std::string& name) {
    // Looks in the built-in resources only; a stamp present just in the downloaded folder is
    // reached through GetStampTexturePath.
    return engine::Resources::Load<engine::Texture2D>("Masks/Stamps/Stamps/" + name);
}

engine::Texture2D* MaskBuilderRequests::GetStampPreview(const std::string& name) {
    return engine::Resources::Load<engine::Texture2D>("Masks/Stamps/Previews/" + name);
}

void MaskBuilderRequests::DownladMaskMakerContent(std::shared_ptr<Cancellation> cancellation,
                                                  std::function<void(bool)> onDone) {
    StartRoutine(Download(maskMakerContentUrl, std::move(cancellation), std::move(onDone)));
}

// The parameters are taken by value because the routine resumes in later frames, when references
// to the caller's variables could dangle.
engine::Routine MaskBuilderRequests::Download(std::string url, std::shared_ptr<Cancellation> cancellation,
                                              std::function<void(bool)> onDone) {
    std::string error;
    const fs::path cache = engine::Paths::temporaryCachePath();
    // The tests run in this order, so an empty cache path stops before CreateFolders and leaves
    // `error` empty; the log line below then supplies its own reason.
    if (!ServiceRequest::CheckAnswerUrl(url, &error) || cache.empty() || !engine::files::CreateFolders(cache, &error)) {
        engine::Log::Warning("Mask-maker content: " + (error.empty() ? std::string("no cache folder") : error));
        co_return Call(onDone, false);
    }
    // Named by a GUID, never by anything in the URL.
    const fs::path archive = cache / engine::NewGuid();
    auto request = engine::WebRequest::Get(url);
    request->SetBodyKind(engine::WebBodyKind::Archive);
    request->DownloadToFile(archive);
    request->Send();
    while (!request->isDone() && !(cancellation && cancellation->requested)) co_await engine::NextFrame{};
    // A cancelled wait ends with the request unfinished, which makes this false and reports
    // failure to onDone. A request that finished before the cancel was noticed is still unpacked.
    bool ok = request->isDone() && request->result() == engine::WebResult::Success && request->responseCode() == 200 &&
              fs::exists(archive);
    if (ok) {
        const fs::path target = GetMaskBuilderDirectory();
        // Unpacked beside the folder and moved into place only once complete.
        auto extracted = target.empty() ? engine::ZipResult{} : engine::ZipArchive::Extract(archive, target);
        ok = extracted.ok;
        if (!ok) engine::Log::Warning("Mask-maker content cannot be unpacked: " + extracted.error);
    } else {
        engine::Log::Info("Mask-maker content not downloaded, status " + std::to_string(request->responseCode()));
    }
    // After a cancel the request may still be writing the archive, so only a finished request's
    // file is deleted. The error_code keeps a failed delete from throwing before onDone is called.
    if (request->isDone()) {
        std::error_code ec;
        fs::remove(archive, ec);
    }
    Call(onDone, ok);
}

}  // namespace Backend
