#pragma once
// The application's data folders, rooted where the device profile says at start-up.
//
//   persistentDataPath   survives restarts (preferences, saved documents)
//   temporaryCachePath   may be cleared by the system at any time
//   streamingAssetsPath  read-only package data

#include <filesystem>
#include <string>

namespace engine {

class Paths {
public:
    // Sets the three folders, creating the persistent and cache folders when missing. On failure
    // nothing changes, the error is logged and returned in `error`.
    static bool Configure(std::filesystem::path persistent, std::filesystem::path cache,
                          std::filesystem::path streaming, std::string* error = nullptr);

    // Empty until configured.
    static std::filesystem::path persistentDataPath();
    static std::filesystem::path temporaryCachePath();
    static std::filesystem::path streamingAssetsPath();
};

}  // namespace engine
