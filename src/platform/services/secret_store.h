#pragma once
// Small secrets (the sign-in token) kept in files that only the user can read: written to a
// temporary name with mode 0600, flushed and renamed into place, so a reader sees the old file or
// the new one. Contents never reach the log.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::services {

class SecretStore {
public:
    // False with `error` (which names the file, never its contents) when it cannot be written.
    // The folder must exist.
    static bool Write(const std::filesystem::path& path, std::string_view contents,
                      std::string* error = nullptr);
    // The contents, or nullopt when the file is missing or unreadable (`error` says which).
    static std::optional<std::string> Read(const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace platform::services
