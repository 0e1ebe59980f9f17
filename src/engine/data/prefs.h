#pragma once
// Persistent preferences: a key-value store of 32-bit integers, 32-bit floats and UTF-8 texts,
// kept in memory and stored as JSON in <persistentDataPath>/prefs.json.
//
// A key holds one type; reading it as another type gives the caller's default. Set* and Delete*
// mark the store dirty; the engine calls FlushIfDirty at the end of each frame and at quit, and
// Save writes at once. Writes are atomic (temporary file, then rename). A file that cannot be
// understood is reported, moved aside to prefs.json.corrupt-<n>, and the store starts empty.
//
// Guarded by a mutex, though callers are the main thread.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
public:
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetInt(std::string_view key, int32_t value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    // Keys and texts must be valid UTF-8; anything else is refused with an error in the log.
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the store now. False (and logged) when it cannot be written.
    static bool Save();
    // Saves when something changed since the last save.
    static bool FlushIfDirty();
    // Replaces the store with the file's contents (empty when there is no file). False when the
    // file could not be read or was corrupt (reported and set aside).
    static bool Load();
    // Drops the in-memory store without saving and loads from disk, as after a restart.
    static void ResetForRestart();

    // <persistentDataPath>/prefs.json, or empty when the folders are not configured.
    static std::filesystem::path filePath();
};

}  // namespace engine
