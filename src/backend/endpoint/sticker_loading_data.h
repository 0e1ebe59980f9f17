#pragma once
// The process-wide bearer token and the model path chosen for the 3D-sticker import.
//
// The token is kept in memory for the run and persisted under "LastToken" in its own file in the
// persistent data folder, readable only by the user and written atomically; it is never logged.
// The model path is kept under the stored key "FbxPath".

#include <filesystem>
#include <string>
#include <string_view>

namespace Sticker3D {

class StickerLoadingData {
public:
    static constexpr const char* kModelPathKey = "FbxPath";
    static constexpr const char* kTokenFileName = "session_token.json";

    // The in-memory token; while it is empty it is read again from the stored token on every call,
    // so a token stored by the account flows alone is seen by every client on its next read.
    static std::string AuthToken();
    // Keeps the token in memory and stores it (empty clears it).
    static void SetAuthToken(std::string_view token);

    // The in-memory model path; reloaded from "FbxPath" when empty or naming a missing file.
    static std::string ModelPath();
    static void SetModelPath(std::string_view path);

    // The stored token alone, shared with the account flows: empty when none is stored or the
    // file cannot be read.
    static std::string ReadStoredToken();
    static bool WriteStoredToken(std::string_view token);
    static std::filesystem::path TokenFilePath();
};

}  // namespace Sticker3D
