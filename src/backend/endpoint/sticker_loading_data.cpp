/*
 * Holds the session token and the model path in memory, backed by SecretStore for the token and
 * Prefs for the path. The getters fill the memory copy on demand and the setters update both
 * places. ReadStoredToken and WriteStoredToken work on the file alone and leave the memory copy as
 * it is.
 */
#include "backend/endpoint/sticker_loading_data.h"

#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/paths.h"
#include "engine/data/prefs.h"
#include "platform/services/secret_store.h"

namespace Sticker3D {
namespace {

// An empty member stands for "not loaded", which is what makes the getters go back to storage.
struct Held {
    std::string authToken;
    std::string modelPath;
};
engine::PerRun<Held> held;

// The token file: one member under the stored key's name.
struct StoredToken {
    std::string LastToken;
    ENGINE_FIELDS(StoredToken, LastToken)
};

}  // namespace

std::filesystem::path StickerLoadingData::TokenFilePath() {
    const auto root = engine::Paths::persistentDataPath();
    // Without this test an empty root would give a bare file name, resolved against the working
    // directory.
    return root.empty() ? std::filesystem::path() : root / kTokenFileName;
}

std::string StickerLoadingData::ReadStoredToken() {
    const auto path = TokenFilePath();
    // A missing file is the ordinary signed-out state, so it is not logged.
    if (path.empty() || !engine::files::Exists(path)) return {};
    std::string error;
    auto text = platform::services::SecretStore::Read(path, &error);
    if (!text) {
        engine::Log::Warning("token: " + error);
        return {};
    }
    std::vector<std::string> warnings;  // kept out of the log: they could quote the file
    auto stored = engine::json::FromJson<StoredToken>(*text, nullptr, &warnings);
    // A warning counts as failure too, so a token from a partly understood file is not used.
    if (!stored || !warnings.empty()) {
        engine::Log::Warning("token: the stored token file is not readable; signed out");
        return {};
    }
    return stored->LastToken;
}

bool StickerLoadingData::WriteStoredToken(std::string_view token) {
    const auto path = TokenFilePath();
    if (path.empty()) {
        engine::Log::Error("token: the data folders are not configured; the token is not stored");
        return false;
    }
    std::string error;
    if (!platform::services::SecretStore::Write(path, engine::json::ToJson(StoredToken{std::string(token)}),
                                                &error)) {
        engine::Log::Error("token: " + error);
        return false;
    }
    return true;
}

std::string StickerLoadingData::AuthToken() {
    Held& h = held.get();
    // A token already held is not compared with the file; replacing it takes SetAuthToken, not
    // WriteStoredToken alone.
    if (h.authToken.empty()) h.authToken = ReadStoredToken();
    return h.authToken;
}

void StickerLoadingData::SetAuthToken(std::string_view token) {
    held->authToken = std::string(token);
    WriteStoredToken(token);
}

std::string StickerLoadingData::ModelPath() {
    Held& h = held.get();
    // The held path is checked on each call because the file can vanish during the run; the
    // reloaded one is returned unchecked.
    if (h.modelPath.empty() || !engine::files::Exists(h.modelPath))
        h.modelPath = engine::Prefs::GetString(kModelPathKey);
    return h.modelPath;
}

void StickerLoadingData::SetModelPath(std::string_view path) {
    held->modelPath = std::string(path);
    engine::Prefs::SetString(kModelPathKey, path);
}

}  // namespace Sticker3D
