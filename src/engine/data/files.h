#pragma once
// File helpers shared by the whole project: atomic writes, whole-file reads, and joining untrusted
// relative paths under a root without escaping it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::files {

// Writes to a temporary name in the same folder, flushes it to disk, then renames it over `path`,
// so readers see either the old file or the new one, never a partial one. The folder must exist.
// On failure the target is untouched, the temporary is removed and `error` says why.
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                     std::string* error = nullptr);
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);

// True for a file name of the temporaries the engine writes before renaming into place
// ("<name>.tmp-<pid>-<n>", "<name>.part-<pid>-<n>") whose process is not this one: what a process
// that was ended before its rename left behind.
bool IsLeftoverTemporary(const std::filesystem::path& path);
// Such a temporary name, whichever process writes it.
bool IsTemporaryName(const std::filesystem::path& path);

// Writes every byte to an open descriptor, retrying short and interrupted writes.
bool WriteAll(int fd, const char* data, size_t size);

// A new, empty folder beside `dest` (".<name>.staging-<unique>") to build its replacement in; none
// with `error` set when it cannot be made. The parent of `dest` is created when missing.
std::optional<std::filesystem::path> MakeStagingFolder(const std::filesystem::path& dest,
                                                       std::string* error = nullptr);
// Puts the finished folder `staging` at `dest`: renamed there when nothing is at `dest`, else
// exchanged with the old folder in one step (moved aside first where the file system cannot
// exchange), which is then removed. On failure `dest` is as it was and `staging` stays.
bool ReplaceFolder(const std::filesystem::path& staging, const std::filesystem::path& dest,
                   std::string* error = nullptr);

// Copies the folder `source` with every file and subfolder to `dest`, which must be missing or an
// empty folder: built in a staging folder beside `dest` and moved into place only when complete.
// A link or special file anywhere under `source` is refused. On failure `dest` is as it was and
// `error` says why.
bool CopyFolder(const std::filesystem::path& source, const std::filesystem::path& dest,
                std::string* error = nullptr);

// Copies the regular file `source` (never a link, FIFO or device) of at most maxBytes bytes to
// `dest` under a temporary name, then renames it into place. The size is checked before reading.
bool CopyRegularFile(const std::filesystem::path& source, const std::filesystem::path& dest,
                     uint64_t maxBytes, std::string* error = nullptr);
// Moves the file to `dest`, replacing a file there: a rename, or across file systems a copy then
// the removal of the source.
bool MoveFile(const std::filesystem::path& source, const std::filesystem::path& dest,
              std::string* error = nullptr);

// The whole file, or nullopt with `error` set (missing, unreadable, a folder).
std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path, std::string* error = nullptr);
std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string* error = nullptr);

// True when `path`, lexically normalised, is `root` or lies inside it. Purely lexical: symbolic
// links are not followed, and a relative path is never under an absolute root (or the reverse).
bool IsUnder(const std::filesystem::path& root, const std::filesystem::path& path);

// root / relative, lexically normalised, or nullopt when `relative` is absolute, contains a NUL,
// or climbs above root with ".." at any point (even "../root/x", which comes back in). An empty or
// "." relative gives root itself.
std::optional<std::filesystem::path> JoinUnder(const std::filesystem::path& root,
                                               const std::filesystem::path& relative);

}  // namespace engine::files
