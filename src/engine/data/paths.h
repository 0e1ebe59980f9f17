#pragma once
// The application's data folders, rooted where the device profile says at start-up.
//
//   persistentDataPath   survives restarts (preferences, saved documents)
//   temporaryCachePath   may be cleared by the system at any time
//   streamingAssetsPath  read-only package data
//   dataPath             the package's own data (its "Resources" folder holds built-in resources)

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

    // Set apart from the others; empty until set.
    static void SetDataPath(std::filesystem::path path);
    static std::filesystem::path dataPath();
};

}  // namespace engine
