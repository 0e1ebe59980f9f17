/*
 * Uploads folders strictly one at a time from a coroutine. Each pass packs a folder, starts the
 * upload and then waits frame by frame until a callback either clears `processing` or fills in
 * `error`. The folder list and the bearer token are read once, before the first upload.
 */
#include "tools/avatars/avatar_bulk_upload.h"

#include <memory>

#include "backend/endpoint/sticker_loading_data.h"
#include "backend/uploads/avatar_upload.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/guid.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"

namespace fs = std::filesystem;

void AvatarBulkUpload::Start() { StartRoutine(UploadAll()); }

engine::Routine AvatarBulkUpload::UploadAll() {
    co_await engine::NextFrame{};
    const std::vector<fs::path> folders = engine::files::ListFolders(avatarsFolder);
    const std::string bearer = token.empty() ? Sticker3D::StickerLoadingData::AuthToken() : token;
    for (const fs::path& folder : folders) {
        // The stem drops an extension: folder "ork.v2" is titled "ork", and its preview is sought
        // in "ork" too.
        const std::string title = folder.stem().string();
        const fs::path archive = avatarsFolder / engine::NewGuid();
        if (const auto packed = engine::ZipArchive::PackFolder(folder, archive); !packed) {
            Fail("cannot pack " + folder.string() + ": " + packed.error);
            co_return;
        }
        Wrote(archive);
        Backend::Avatars::AvatarUploadData data;
        data.title = title;
        data.previewPath = (previewsFolder / title / "preview.png").string();
        data.avatarZipPath = archive.string();
        data.cType = uploadType;
        data.allow_publish = true;
        data.isPublic = true;
        // Raised before the call, so that an answer arriving during the call itself is not
        // overwritten.
        processing = true;
        // The upload may outlive this tool: its answers reach it through a reference.
        auto error = std::make_shared<std::string>();
        Backend::Avatars::AvatarUpload::Instance()->UploadAvatar(
            data, bearer,
            [self = engine::Ref<AvatarBulkUpload>(this), title](const auto&) {
                if (!self) return;
                engine::Log::Info("avatar '" + title + "' uploaded");
                self->uploaded_.push_back(title);
                self->processing = false;
            },
            nullptr, [error, title](const std::string& message) { *error = title + ": " + message; });
        while (processing && error->empty()) co_await engine::NextFrame{};
        // The title is put in front of each message, so even an empty message from the upload
        // makes this non-empty and ends the wait.
        if (!error->empty()) {
            Fail(*error);
            co_return;
        }
    }
    Finish();
}
