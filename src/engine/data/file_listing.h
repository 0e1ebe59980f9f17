#pragma once
// Folder listing and removal for the application, which never touches the file system directly.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine::files {

// Regular files directly inside folder (not in subfolders), sorted by name; empty when missing.
std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& folder);
// Subfolders directly inside folder, sorted by name.
std::vector<std::filesystem::path> ListFolders(const std::filesystem::path& folder);
bool Exists(const std::filesystem::path& path);
bool IsFolder(const std::filesystem::path& path);
// A regular file (or a link to one) is there.
bool IsFile(const std::filesystem::path& path);
// The size in bytes of a regular file; none when there is no such file.
std::optional<uintmax_t> FileSize(const std::filesystem::path& path);
// Removes a file; false with error when it exists and cannot be removed.
bool RemoveFile(const std::filesystem::path& path, std::string* error = nullptr);
// Removes a folder with its contents.
bool RemoveFolder(const std::filesystem::path& path, std::string* error = nullptr);
bool CreateFolders(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine::files
