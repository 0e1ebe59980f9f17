#pragma once
// Files other applications hand over by URI. The application never opens the path an intent names:
// a URI is resolved here and the file copied into <temporaryCache>/received/<guid><ext>.
//
//   file://<absolute path>           percent-decoded; only under the shared folder or the camera
//                                    hand-over folder <temporaryCache>/camera
//   content://<authority>/<relative> percent-decoded and joined under the shared folder (what other
//                                    applications offer), never climbing out of it
//
// The file must be a regular file (a link, at the end or on the way under the shared folder, is
// refused), at most maxBytes long, with an extension of the allow-list (compared lower-cased; the
// copy carries it lower-cased). Anything else gives none, with the reason logged. The copy is
// streamed into a ".part" file and moved into place once whole, so it is complete or absent.
//
// Copies are the application's to remove: once refused, once the edit they were opened for ends,
// and, for copies of earlier runs, at start-up.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform::android {

class ReceivedFiles {
public:
    static constexpr int64_t kDefaultMaxBytes = 512ll << 20;
    static constexpr const char* kExtensions[] = {".jpg", ".jpeg", ".png", ".heic", ".gif",
                                                  ".mp4", ".webm", ".webp", ".mov"};

    // The shared folder: a setting; unset (empty), the folder "shared" beside the persistent data folder.
    static void SetSharedRoot(std::filesystem::path root);
    static std::filesystem::path sharedRoot();
    // For this run.
    static void SetMaxBytes(int64_t bytes);

    // The copy's path, or none with `why` set.
    static std::optional<std::string> Receive(const std::string& uri, std::string* why = nullptr);
    // A local file (a picked medium) copied under the same rules.
    static std::optional<std::string> ReceivePath(const std::filesystem::path& path, std::string* why = nullptr);

    // <temporaryCache>/received.
    static std::filesystem::path folder();
    // Removes `path` when it is a copy made here (a file directly in folder()); any other path is
    // left alone. True when a copy was removed.
    static bool RemoveCopy(const std::string& path);
    // Removes every file in folder(): at start-up, before anything of this run is received.
    static void RemoveEarlierCopies();
};

}  // namespace platform::android
